; iNES 218 wired through A12 (header byte 6 = $A8): the pattern table at $0000 is the same 1 KB as the
; one screen of nametables, and $1000 is the other 1 KB.
.include "common.inc"
.segment "CODE"
        .byte "NES", $1A, 2, 0, $A8, $D0, 0, 0, 0, 0, 0, 0, 0, 0

        .org $8000
reset:
        start_up
        ppu_at $2005            ; the nametable byte is tile data at $0005
        lda #$33
        sta $2007
        ppu_at $1005
        lda #$44
        sta $2007
        ppu_at $0005
        lda $2007
        lda $2007
        expect $33
        ppu_at $2C05            ; one screen: every nametable is the first 1 KB
        lda $2007
        lda $2007
        expect $33
        ppu_at $1005
        lda $2007
        lda $2007
        expect $44
        finish

nmi:    rti
        .res $FFFA - *, $FF
        .word nmi, reset, nmi
