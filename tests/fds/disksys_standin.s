; A stand-in for the maker's disk BIOS in the tests of the real-BIOS path: 8 KB at $E000 that reads the
; first 58 bytes of the side in the drive (the disk information and file count blocks) into $0300 through
; the byte-transfer interrupt, then sets $F0 to $AA.

.setcpu "6502"
.segment "CODE"
.org $E000

count = $10
done  = $F0

reset:
    sei
    cld
    ldx #$FF
    txs
    lda #$40            ; no frame interrupt: the sound unit's flag would hold the IRQ line
    sta $4017
    lda #$00
    sta count
    sta done
    sta $4023
    lda #$83
    sta $4023
    lda #$26            ; head to the start of the side, motor on
    sta $4025
    lda #$A5            ; read, byte-transfer interrupt on
    sta $4025
    cli
wait:
    lda done
    beq wait
idle:
    jmp idle

irq:
    pha
    txa
    pha
    ldx count
    lda $4031
    sta $0300,x
    inx
    stx count
    cpx #58
    bne :+
    lda #$26            ; transfer interrupt off
    sta $4025
    lda #$AA
    sta done
:   pla
    tax
    pla
nmi:
    rti

.res $FFFA - *, $00
    .word nmi, reset, irq
