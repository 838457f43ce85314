; iNES 30, UNROM 512 on a self-flashing one-screen board: walks all 32 banks (each starts with its own number),
; checks the one-screen bit, then programs a byte of bank 3 through the flash commands and reads it back
; (leaving at $F2 what that byte held before, so a run after a flash save shows the save came back).
.include "common.inc"
.segment "CODE"
        .byte "NES", $1A, 32, 0, $EA, $10, 0, 0, 0, 0, 0, 0, 0, 0

.repeat 31, B
        .org $8000
        .byte B
        .res $3FFF, $FF
.endrepeat

        .org $C000
        .byte 31
latch = $C000

.macro flash_cmd value
        lda #1
        sta latch
        lda #$AA
        sta $9555
        lda #0
        sta latch
        lda #$55
        sta $AAAA
        lda #1
        sta latch
        lda #value
        sta $9555
.endmacro

reset:
        start_up
        ldx #0
walk:   stx latch
        lda $8000
        sta $0300,x
        cpx $8000
        beq :+
        inc fails
:       inx
        cpx #32
        bne walk

        ; one screen: the same byte written on the lower screen reads back through every nametable
        lda #$00
        sta latch
        ppu_at $2000
        lda #$55
        sta $2007
        lda #$80
        sta latch
        ppu_at $2000
        lda #$AA
        sta $2007
        lda #$00
        sta latch
        ppu_at $2C00
        lda $2007
        lda $2007
        expect $55
        lda #$80
        sta latch
        ppu_at $2400
        lda $2007
        lda $2007
        expect $AA

        ; flash: program $42 at bank 3, $8005 (erased $FF), and read it until two reads agree. What the byte
        ; held before goes to $F2: $42 once the flash save has brought an earlier run's byte back.
        lda #3
        sta latch
        lda $8005
        sta $F2
        flash_cmd $A0
        lda #3
        sta latch
        lda #$42
        sta $8005
:       lda $8005
        cmp $8005
        bne :-
        expect $42
        finish

nmi:    rti
        .res $FFFA - *, $FF
        .word nmi, reset, nmi
