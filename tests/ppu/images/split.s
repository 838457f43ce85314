; A mid-screen split through $2006/$2005/$2005/$2006 at known CPU cycles. The NMI handler waits a counted
; number of cycles from the vertical blank so the last $2006 write lands on line 100 at PPU cycle 200, 270,
; 300 or 330 (one of them per frame, in turn); the frame counter at $10 tells which was shown last. The top
; of the screen is the empty nametable at $2000, the split shows the one at $2800 (horizontal mirroring):
; tile 1 everywhere, its row 0 in colour 3 and rows 1-7 in colour 1, so the first line below the split tells
; which tile row the console shows there. On the console the write at 200 comes before the line's vertical
; step (the next line shows row 1); the others land in the horizontal blank (the next line shows row 0).
.include "common.inc"
.segment "CODE"
        .byte "NES", $1A, 1, 0, $00, $00, 0, 0, 0, 0, 0, 0, 0, 0

frame = $10
ptr = $12

        .org $C000
reset:
        start_up
        ; tile 1: row 0 both planes set (colour 3), rows 1-7 plane 0 only (colour 1)
        ppu_at $0010
        lda #$FF
        ldx #8
:       sta $2007
        dex
        bne :-
        sta $2007
        lda #0
        ldx #7
:       sta $2007
        dex
        bne :-
        ; nametable $2000 empty, $2800 all tile 1 with attributes 0
        ppu_at $2000
        lda #0
        ldy #4
        ldx #0
:       sta $2007
        dex
        bne :-
        dey
        bne :-
        ppu_at $2800
        lda #1
        ldy #3
        ldx #192
:       sta $2007
        dex
        bne :-
        dey
        bne :-
        lda #0
        ldx #64
:       sta $2007
        dex
        bne :-
        ; palette 0: black, blue, -, white
        ppu_at $3F00
        lda #$0F
        sta $2007
        lda #$21
        sta $2007
        sta $2007
        lda #$30
        sta $2007
        lda #0
        sta frame
        sta $2005
        sta $2005
        lda #$0A
        sta $2001
        lda #$80
        sta $2000
forever:
        jmp forever

nmi:
        lda frame               ; 3
        and #3                  ; 2
        tax                     ; 2
        inc frame               ; 5
        bit $2002               ; 4
        lda #0                  ; 2
        sta $2005               ; 4
        sta $2005               ; 4
        lda #$80                ; 2
        sta $2000               ; 4: the top of the next frame shows $2000 at 0, 0
        lda entries_lo,x        ; 4
        sta ptr                 ; 3
        lda entries_hi,x        ; 4
        sta ptr+1               ; 3: 46 cycles so far
        ldy #11                 ; 1 + 11 * (5 * 248 + 6) = 13707 cycles
@outer: ldx #248
@inner: dex
        bne @inner
        dey
        bne @outer
        jmp (ptr)               ; 5
sled:
        .repeat 41
        nop
        .endrepeat
        lda #$08                ; nametable $2800, coarse and fine Y 0, X 0
        sta $2006
        lda #0
        sta $2005
        sta $2005
        sta $2006               ; the write that moves the address: 20 cycles from the lda
        rti

; 16, 28, 33 and 38 NOPs: the write at about 13820, 13844, 13854 and 13864 CPU cycles after the vertical
; blank flag, which is PPU cycle 200, 270, 300 and 330 of line 100 (7161 + 100 * 341 + cycle PPU cycles).
entries_lo:
        .byte <(sled + 41 - 16), <(sled + 41 - 28), <(sled + 41 - 33), <(sled + 41 - 38)
entries_hi:
        .byte >(sled + 41 - 16), >(sled + 41 - 28), >(sled + 41 - 33), >(sled + 41 - 38)

        .res $FFFA - *, $FF
        .word nmi, reset, reset
