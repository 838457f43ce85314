; A mid-screen split timed from a sprite-0 hit. Sprite 0 (an opaque tile) sits over an opaque background
; tile at X 40 on lines 96-103; the main loop waits for the hit flag to clear and to set again, then counts
; a fixed number of cycles and writes $2006/$2005/$2005/$2006 so the last write lands on line 100 at about
; PPU cycle 296 (even frames) or 152 (odd frames), give or take the polling loop's 7 CPU cycles. The frame
; counter at $10 tells which. No NMI: the loop polls $2002 through the vertical blank, and a read as the
; flag rises takes that frame's NMI away. The split shows the nametable at $2800: tile 1 everywhere, its
; row 0 in colour 3 and rows 1-7 in colour 1. The write at 296 lands in the horizontal blank (line 101 shows row 0), the one
; at 152 before the line's vertical step (line 101 shows row 1).
.include "common.inc"
.segment "CODE"
        .byte "NES", $1A, 1, 0, $00, $00, 0, 0, 0, 0, 0, 0, 0, 0

frame = $10
ptr = $12

        .org $C000
reset:
        start_up
        ; tile 1: row 0 both planes set (colour 3), rows 1-7 plane 0 only (colour 1); tile 2 all colour 3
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
        lda #$FF
        ldx #16
:       sta $2007
        dex
        bne :-
        ; nametable $2000 empty but tile 2 at row 12, column 5; $2800 all tile 1 with attributes 0
        ppu_at $2000
        lda #0
        ldy #4
        ldx #0
:       sta $2007
        dex
        bne :-
        dey
        bne :-
        ppu_at $2185
        lda #2
        sta $2007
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
        ; palette 0: black, blue, -, white; sprite palette 0 colour 3 red
        ppu_at $3F00
        lda #$0F
        sta $2007
        lda #$21
        sta $2007
        sta $2007
        lda #$30
        sta $2007
        ppu_at $3F13
        lda #$16
        sta $2007
        ; sprite 0 at Y 95 (lines 96-103), tile 2, X 40; the others below the picture
        lda #0
        sta $2003
        lda #95
        sta $2004
        lda #2
        sta $2004
        lda #0
        sta $2004
        lda #40
        sta $2004
        lda #$FF
        ldx #252
:       sta $2004
        dex
        bne :-
        lda #0
        sta frame
        sta $2005
        sta $2005
        lda #$1E
        sta $2001
main:
:       bit $2002               ; the flag clears at the pre-render line
        bvs :-
        lda #0                  ; the top of the next frame shows $2000 at 0, 0 (copied at cycle 280)
        sta $2000
        sta $2005
        sta $2005
:       bit $2002               ; the hit is read on this instruction's 4th cycle
        bvc :-                  ; 2
        lda frame               ; 3
        and #1                  ; 2
        tax                     ; 2
        inc frame               ; 5
        lda entries_lo,x        ; 4
        sta ptr                 ; 3
        lda entries_hi,x        ; 4
        sta ptr+1               ; 3: 28 cycles from the read
        ldy #1                  ; 2 + (5 * 80 + 6) - 1 = 407 cycles
@outer: ldx #80
@inner: dex
        bne @inner
        dey
        bne @outer
        jmp (ptr)               ; 5
sled:
        .repeat 40
        nop
        .endrepeat
        lda #$08                ; nametable $2800, coarse and fine Y 0, X 0
        sta $2006
        lda #0
        sta $2005
        sta $2005
        sta $2006               ; the write that moves the address: 20 cycles from the lda
        jmp main

nmi:
        rti

; 38 and 14 NOPs: the write 536 and 488 CPU cycles after the read that saw the hit (at about PPU cycle 52
; of line 96), which is PPU cycle 296 and 152 of line 100.
entries_lo:
        .byte <(sled + 40 - 38), <(sled + 40 - 14)
entries_hi:
        .byte >(sled + 40 - 38), >(sled + 40 - 14)

        .res $FFFA - *, $FF
        .word nmi, reset, reset
