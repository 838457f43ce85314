; iNES 28, Action 53: every 16 KB bank starts with its own number and carries the same code, so the program
; runs whichever bank the outer register puts at $C000. It walks all 32 banks through the inner register in
; the UNROM-like mode with 256 KB games, then checks the one-screen switch of the AxROM-like games.
.include "common.inc"
.segment "CODE"
        .byte "NES", $1A, 32, 0, $C0, $10, 0, 0, 0, 0, 0, 0, 0, 0

select = $5000
value = $8000

.macro set_reg reg, v
        lda #reg
        sta select
        lda v
        sta value
.endmacro

.repeat 32, B
.scope
        .org $C000
        .byte B
reset:
        start_up
        set_reg $80, #$3E       ; 256 KB games, fixed $C000, vertical
        ldy #$07                ; outer bank 7: banks 0-15 at $8000
        jsr walk
        ldy #$FF                ; outer bank $FF: banks 16-31
        jsr walk

        set_reg $80, #$3C       ; one screen, lower
        ppu_at $2000
        lda #$55
        sta $2007
        set_reg $01, #$10       ; bit 4 of a bank write picks the upper screen
        ppu_at $2000
        lda #$AA
        sta $2007
        set_reg $01, #$00
        ppu_at $2C00
        lda $2007
        lda $2007
        expect $55
        set_reg $00, #$10
        ppu_at $2400
        lda $2007
        lda $2007
        expect $AA
        finish

; Y = outer bank; walks the 16 inner banks and checks each marker against the bank it should be.
walk:   lda #$81
        sta select
        sty value
        lda #$01
        sta select
        ldx #0
next:   stx value
        tya
        and #$10                ; outer $07 -> banks 0-15, $FF -> 16-31 (the image has 32)
        sta $00
        txa
        ora $00
        sta $01
        lda $8000
        sta $0300,x
        cmp $01
        beq :+
        inc fails
:       inx
        cpx #16
        bne next
        rts

nmi:    rti
        .res $FFFA - *, $FF
        .word nmi, reset, nmi
.endscope
.endrepeat
