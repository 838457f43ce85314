; hle_fds.bin: vimbra's high-level disk BIOS, an 8 KB image at $E000-$FFFF.
;
; Games call the disk BIOS at fixed addresses, often with inline parameters after the JSR. Every routine
; that needs the disk (or is much quicker done natively) writes its call number to $4028 and any value to
; $4029 with the game's return address still on top of the stack; the native call reads the registers,
; the parameters and memory, does the work at once and moves the return address past the parameters.
; The rest are short 6502 routines here. Reset, NMI and IRQ dispatch through the game's vectors at
; $DFF6-$DFFF by the BIOS flags at $0100/$0101, and the boot loads the disk's boot files.

HLECMD    = $4028
HLERUN    = $4029
PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
OAMADDR   = $2003
PPUADDR   = $2006
PPUDATA   = $2007
OAMDMA    = $4014
JOY1      = $4016
FRAMECNT  = $4017
TIMERCTL  = $4022
IOENABLE  = $4023
DISKCTL   = $4025
DISKSTAT  = $4030
DISKDATA  = $4031
DRIVESTAT = $4032

NMIFLAG   = $0100
IRQFLAG   = $0101
RESETFLAG = $0102
RESETTYPE = $0103

VEC_NMI1  = $DFF6
VEC_NMI2  = $DFF8
VEC_NMI3  = $DFFA
VEC_RESET = $DFFC
VEC_IRQ   = $DFFE

CALL_LOADFILES   = $00
CALL_WRITEFILE   = $01
CALL_GETDISKINFO = $04
CALL_PPURESTORE  = $0C
CALL_PPUDATAPROC = $0D
CALL_MEMFILL     = $0E
CALL_VRAMFILL    = $0F
CALL_CPUTOPPUCPY = $11
CALL_READCTRLRS  = $12
CALL_INTRO       = $1F

.setcpu "6502"
.segment "CODE"
.org $E000

; Moves the code to a BIOS entry point; the assembly fails if the code before it ran past.
.macro at address
    .assert * <= address, error, "BIOS entry point overlapped"
    .res address - *, $EA
.endmacro

; A routine done natively; A reaches the call unchanged.
.macro native number
    pha
    lda #number
    sta HLECMD
    pla
    sta HLERUN
    rts
.endmacro

signature:
    .byte "VIMBRA HLE FDS", 0, 0

; ---- Entry points at the maker's addresses ----------------------------------------------------------

at $E149                ; Delay131
    jmp delay131
at $E153                ; Delayms
    jmp delayms
at $E161                ; DisPFObj
    jmp dispfobj
at $E16B                ; EnPFObj
    jmp enpfobj
at $E171                ; DisObj
    jmp disobj
at $E178                ; EnObj
    jmp enobj
at $E17E                ; DisPF
    jmp dispf
at $E185                ; EnPF
    jmp enpf
at $E1B2                ; VINTWait
    jmp vintwait
at $E1F8                ; LoadFiles: ptr disk id, ptr file id list
    native CALL_LOADFILES
at $E237                ; AppendFile: falls into WriteFile with file number $FF
    lda #$FF
at $E239                ; WriteFile: ptr disk id, ptr file header, A = file number
    tay
    native CALL_WRITEFILE
at $E2B7                ; CheckFileCount: ptr disk id, A = count
    jmp skip_one_param
at $E2BB                ; AdjustFileCount
    jmp skip_one_param
at $E301                ; SetFileCount1
    jmp skip_one_param
at $E305                ; SetFileCount
    jmp skip_one_param
at $E32A                ; GetDiskInfo: ptr destination
    native CALL_GETDISKINFO
at $E445                ; CheckDiskHeader
    jmp success
at $E484                ; GetNumFiles
    jmp success
at $E492                ; SetNumFiles
    jmp success
at $E4A0                ; FileMatchTest
    jmp success
at $E4DA                ; SkipFiles
    jmp success
at $E7BB                ; VRAMStructWrite: ptr structure
    native CALL_PPUDATAPROC
at $E844                ; FetchDirectPtr
    jmp fetchdirectptr
at $E86A                ; WriteVRAMBuffer
    jmp writevrambuffer
at $E8B3                ; ReadVRAMBuffer
    jmp justreturn
at $E8D2                ; PrepareVRAMString: ptr data
    jmp skip_one_param_full
at $E8E1                ; PrepareVRAMStrings: ptr data
    jmp skip_one_param_full
at $E94F                ; GetVRAMBufferByte
    jmp nobyte
at $E97D                ; Pixel2NamConv
    jmp pixel2namconv
at $E997                ; Nam2PixelConv
    jmp nam2pixelconv
at $E9B1                ; Random
    jmp random
at $E9C8                ; SpriteDMA
    jmp spritedma
at $E9D3                ; CounterLogic
    jmp justreturn
at $E9EB                ; ReadPads
    native CALL_READCTRLRS
at $EA0D                ; OrPads
    jmp orpads
at $EA1A                ; ReadDownPads
    jmp readdownpads
at $EA1F                ; ReadOrDownPads
    jmp readordownpads
at $EA36                ; ReadDownVerifyPads
    jmp readdownpads
at $EA4C                ; ReadOrDownVerifyPads
    jmp readordownpads
at $EA68                ; ReadDownExpPads
    jmp readdownpads
at $EA84                ; VRAMFill: A = PPU address high, X = value, Y = rows or attribute value
    native CALL_VRAMFILL
at $EAD2                ; MemFill: A = value, X = first page, Y = last page
    native CALL_MEMFILL
at $EAEA                ; SetScroll
    native CALL_PPURESTORE
at $EAFD                ; JumpEngine: A = index into the pointer table after the JSR
    jmp jumpengine
at $EB13                ; ReadKeyboard: no keyboard
    lda #$00
    rts
at $EBAF                ; LoadTileset: ptr RAM; A, X, Y as the maker's
    native CALL_CPUTOPPUCPY
at $EC22                ; UploadObject
    jmp justreturn

; ---- Routines done here -------------------------------------------------------------------------------

justreturn:
    rts

success:
    lda #$00
    rts

nobyte:
    sec
    rts

; The file-count routines: the disk ID parameter is skipped, the disk left as it is.
skip_one_param:
    jsr skip_param
    lda #$00
    rts

skip_one_param_full:
    jsr skip_param
    lda #$FF
    rts

; Moves the return address of our caller's caller two bytes on (past one inline pointer).
skip_param:
    tsx
    lda $0103,x
    clc
    adc #2
    sta $0103,x
    bcc :+
    inc $0104,x
:   rts

; $00-$01 := the inline pointer after our caller's return address, which moves past it.
fetchdirectptr:
    tsx
    lda $0103,x
    sta $02
    lda $0104,x
    sta $03
    ldy #1
    lda ($02),y
    sta $00
    iny
    lda ($02),y
    sta $01
    jmp skip_param

delay131:
    pha
    txa
    pha
    ldx #21
:   dex
    bne :-
    pla
    tax
    pla
    rts

; Y milliseconds (0 = 256), 1790 cycles each.
delayms:
    pha
    txa
    pha
@ms:
    ldx #$B2
:   nop
    nop
    dex
    bne :-
    nop
    nop
    dey
    bne @ms
    pla
    tax
    pla
    rts

dispfobj:
    lda $FE
    and #$E7
    jmp setmask
enpfobj:
    lda $FE
    ora #$18
    jmp setmask
disobj:
    lda $FE
    and #$EF
    jmp setmask
enobj:
    lda $FE
    ora #$10
    jmp setmask
dispf:
    lda $FE
    and #$F7
    jmp setmask
enpf:
    lda $FE
    ora #$08
setmask:
    sta $FE
    sta PPUMASK
    rts

; Waits for the next NMI with the BIOS's own handler, then returns with NMI off.
vintwait:
    pha
    lda NMIFLAG
    pha
    lda #$00
    sta NMIFLAG
    lda $FF
    ora #$80
    sta $FF
    sta PPUCTRL
:   jmp :-

nmi_bios:
    pla                 ; the interrupt's status and return address
    pla
    pla
    lda $FF
    and #$7F
    sta $FF
    sta PPUCTRL
    lda PPUSTATUS
    pla
    sta NMIFLAG
    pla
    rts

; The VRAM buffer at $0300: entries of address high, address low, length and data, ended by a byte with
; bit 7 set where an address is expected.
writevrambuffer:
    ldx #$00
@entry:
    lda $0302,x
    bmi @done
    sta PPUADDR
    lda $0303,x
    sta PPUADDR
    ldy $0304,x
    inx
    inx
    inx
@byte:
    cpy #$00
    beq @entry
    lda $0302,x
    sta PPUDATA
    inx
    dey
    jmp @byte
@done:
    lda #$00
    sta $0301
    lda #$FF
    sta $0302
    rts

; $00-$01 := the nametable address of the pixel at Y = $02, X = $03.
pixel2namconv:
    lda $02
    and #$F8
    sta $01
    lda #$00
    asl $01
    rol a
    asl $01
    rol a
    ora #$20
    sta $00
    lda $03
    lsr a
    lsr a
    lsr a
    ora $01
    sta $01
    ; high byte in $00, low byte in $01, as the maker's returns them
    rts

nam2pixelconv:
    lda $01
    and #$1F
    asl a
    asl a
    asl a
    sta $03
    lda $00
    and #$03
    sta $02
    lda $01
    lsr $02
    ror a
    lsr $02
    ror a
    and #$F8
    sta $02
    rts

; Shifts the Y bytes from zero page X right as one register, feeding in bit 1 of the first two XORed.
random:
    lda $00,x
    and #$02
    sta $00
    lda $01,x
    and #$02
    eor $00
    clc
    beq :+
    sec
:   ror $00,x
    inx
    dey
    bne :-
    rts

spritedma:
    lda #$00
    sta OAMADDR
    lda #$02
    sta OAMDMA
    rts

orpads:
    lda $00
    ora $F5
    sta $F5
    lda $01
    ora $F6
    sta $F6
    rts

readdownpads:
    jsr $E9EB
    jmp downpads
readordownpads:
    jsr $E9EB
    jsr orpads
; $F5/$F6 := buttons newly down since the last call, $F7/$F8 := buttons held now.
downpads:
    ldx #$01
:   lda $F5,x
    tay
    eor $F7,x
    and $F5,x
    sta $F5,x
    sty $F7,x
    dex
    bpl :-
    rts

jumpengine:
    asl a
    tay
    pla
    sta $00
    pla
    sta $01
    iny
    lda ($00),y
    tax
    iny
    lda ($00),y
    sta $01
    stx $00
    jmp ($0000)

; ---- Reset, boot, interrupts --------------------------------------------------------------------------

reset:
    sei
    cld
    ldx #$FF
    txs
    lda #$C0
    sta FRAMECNT
    lda #$00
    sta PPUCTRL
    sta PPUMASK
    sta TIMERCTL
    sta IOENABLE
    lda #$83
    sta IOENABLE
    lda #$2E
    sta DISKCTL
    sta $FA
    ; The PPU answers writes only after its warm-up: two vertical blanks.
    bit PPUSTATUS
:   bit PPUSTATUS
    bpl :-
:   bit PPUSTATUS
    bpl :-
    lda #$FF
    sta $F9
    lda #$00
    sta $FB
    sta $FC
    sta $FD
    lda #$06
    sta $FE
    lda #$10
    sta $FF
    ; A game already in RAM starts again at once.
    lda RESETFLAG
    cmp #$35
    bne cold
    lda RESETTYPE
    cmp #$AC
    beq warm
    cmp #$53
    bne cold
warm:
    lda #$53
    sta RESETTYPE
    jmp start_game

cold:
    lda #$C0
    sta NMIFLAG
    lda #$80
    sta IRQFLAG
intro:
    lda #CALL_INTRO
    sta HLECMD
    sta HLERUN
    pla
    bne insert
    jsr waitvblank
    jmp intro
    ; Until a side is in the drive.
insert:
    lda DRIVESTAT
    and #$01
    beq boot
    jsr waitvblank
    jmp insert
boot:
    jsr $E1F8
    .word bootdiskid, bootfiles
    lda #$35
    sta RESETFLAG
    lda #$AC
    sta RESETTYPE
start_game:
    lda $FF
    and #$7F
    sta PPUCTRL
    cli
    jmp (VEC_RESET)

waitvblank:
    bit PPUSTATUS
:   bit PPUSTATUS
    bpl :-
    rts

bootdiskid:
    .byte $FF, $FF, $FF, $FF, $FF, $FF, $00, $00, $FF, $FF
bootfiles:
    .byte $FF

nmi:
    bit NMIFLAG
    bpl @low
    bvc @two
    jmp (VEC_NMI3)
@two:
    jmp (VEC_NMI2)
@low:
    bvc @bios
    jmp (VEC_NMI1)
@bios:
    jmp nmi_bios

irq:
    bit IRQFLAG
    bpl @disk
    bvc @ack
    jmp (VEC_IRQ)
@ack:
    pha
    lda DISKSTAT
    pla
    rti
@disk:
    pha
    lda DISKDATA
    pla
    rti

at $FFFA
    .word nmi, reset, irq
