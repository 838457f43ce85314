; iNES 111, GTROM: sixteen 32 KB banks, each starting with its own number and carrying the same code (the
; board has no fixed bank). Walks the banks, then checks the two nametable pages and their four screens.
.include "common.inc"
.segment "CODE"
        .byte "NES", $1A, 32, 0, $F0, $60, 0, 0, 0, 0, 0, 0, 0, 0

reg = $5000

.repeat 16, B
.scope
        .org $8000
        .byte B
        .res $4000 - 1, $FF
        .org $C000
reset:
        start_up
        ldx #0
walk:   stx reg
        lda $8000
        sta $0300,x
        cpx $8000
        beq :+
        inc fails
:       inx
        cpx #16
        bne walk
        lda #0
        sta reg

        ppu_at $2000            ; nametable page 0, first screen
        lda #$11
        sta $2007
        ppu_at $2400            ; its second screen is other memory
        lda #$22
        sta $2007
        lda #$20                ; nametable page 1
        sta reg
        ppu_at $2000
        lda #$33
        sta $2007
        lda #$00
        sta reg
        ppu_at $2000
        lda $2007
        lda $2007
        expect $11
        ppu_at $2400
        lda $2007
        lda $2007
        expect $22
        lda #$20
        sta reg
        ppu_at $2000
        lda $2007
        lda $2007
        expect $33
        lda #0
        sta reg
        finish

nmi:    rti
        .res $FFFA - *, $FF
        .word nmi, reset, nmi
.endscope
.endrepeat
