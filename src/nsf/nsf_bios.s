; nsf_bios.bin: vimbra's NSF player program, a 4 KB image seen at $3000-$3FFF and on the CPU vectors.
;
; The host side starts a song (A = song, X = 0, PC = init) and calls the play routine once a frame, each
; with a return address that leads to $3100; it reads the joypad itself. This program only shows what the
; host holds: the header's title, artist and copyright, "song N / M", whether it is playing and the
; elapsed time. Once a song runs, console RAM belongs to the music, so the display is redrawn from the
; host's registers in the NMI handler, which borrows four zero-page bytes and puts them back.
;
; Registers of the host side used here (reads):
;   $3004        command: 1 after every reset, then 0; read once the screen is set up
;   $3006        number of songs          $3007  chosen song, from 0
;   $3008        1 while playing          $3009  elapsed seconds   $300A  elapsed minutes (up to 99)
;   $3090-$30EF  header bytes $0E-$6D: title, artist, copyright, 32 bytes each

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
SNDCHN    = $4015

BIOSCMD   = $3004
RETURNED  = $3100
SONGS     = $3006
CHOSEN    = $3007
PLAYING   = $3008
SECONDS   = $3009
MINUTES   = $300A
TEXT      = $3090

ptr       = $00         ; 2 bytes
printed   = $02         ; a digit has been written, so zeros that follow are shown
divisor   = $03

TEXTWIDTH = 28          ; header text is cut to the screen's width less two columns each side

; Nametable address of column c of row r.
.define AT(r, c) ($2000 + (r) * 32 + (c))

.macro vram address
    lda #>(address)
    sta PPUADDR
    lda #<(address)
    sta PPUADDR
.endmacro

.macro print text
    lda #<(text)
    ldy #>(text)
    jsr print_string
.endmacro

.segment "CODE"

; An init or play routine returned here: tell the host (its read of $3100 marks the routine done, as the
; host fetches this code straight from memory), forget whatever the routine left on the stack and wait.
after_routine:
    bit RETURNED
    ldx #$FF
    txs
; The wait is a branch to itself: the host moves the program counter when the next routine is due.
idle:
    clv
@wait:
    bvc @wait
.assert after_routine = $3100, error, "routines return to $3100"

reset:
    sei
    cld
    ldx #$FF
    txs
    lda #0
    sta PPUCTRL
    sta PPUMASK
    bit PPUSTATUS
@vblank1:
    bit PPUSTATUS
    bpl @vblank1
@vblank2:
    bit PPUSTATUS
    bpl @vblank2

    jsr load_font
    jsr load_palette
    jsr clear_screen
    vram AT(2, 2)
    print s_player
    ldx #0
    vram AT(5, 2)
    jsr print_field
    ldx #32
    vram AT(7, 2)
    jsr print_field
    ldx #64
    vram AT(9, 2)
    jsr print_field
    vram AT(22, 2)
    print s_help1
    vram AT(24, 2)
    print s_help2
    jsr draw_status

@vblank3:
    bit PPUSTATUS
    bpl @vblank3
    jsr show
    lda #%00001010          ; background on, left column too
    sta PPUMASK
    ; Taking the reset command tells the host the screen is ready: songs start only from here on.
    lda BIOSCMD
    jmp idle

nmi:
    pha
    txa
    pha
    tya
    pha
    ldx #3
@save:
    lda ptr, x
    pha
    dex
    bpl @save

    bit PPUSTATUS
    jsr draw_status
    jsr show
    ; Stopped means silent, not a held note.
    lda PLAYING
    bne @restore
    sta SNDCHN

@restore:
    ldx #0
@load:
    pla
    sta ptr, x
    inx
    cpx #4
    bne @load
    pla
    tay
    pla
    tax
    pla
irq:
    rti

; Scroll at the top left and NMI on, after any VRAM writes.
show:
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #$80
    sta PPUCTRL
    rts

draw_status:
    vram AT(13, 2)
    print s_song
    lda CHOSEN
    clc
    adc #1
    jsr print_number
    print s_of
    lda SONGS
    jsr print_number
    print s_blank
    vram AT(15, 2)
    lda PLAYING
    beq @stopped
    print s_playing
    jmp @time
@stopped:
    print s_stopped
@time:
    vram AT(17, 2)
    lda MINUTES
    jsr print_two
    lda #':'
    sta PPUDATA
    lda SECONDS
    jmp print_two

; One header field from the register window: X = its offset. Stops at the first zero or at TEXTWIDTH
; characters; anything outside printable ASCII shows as '?'.
print_field:
    txa
    clc
    adc #TEXTWIDTH
    sta divisor
@next:
    lda TEXT, x
    beq @done
    cmp #' '
    bcc @odd
    cmp #$7F
    bcc @put
@odd:
    lda #'?'
@put:
    sta PPUDATA
    inx
    cpx divisor
    bne @next
@done:
    rts

; Zero-terminated text at A (low), Y (high).
print_string:
    sta ptr
    sty ptr + 1
    ldy #0
@next:
    lda (ptr), y
    beq @done
    sta PPUDATA
    iny
    bne @next
@done:
    rts

; A (0-255) in decimal without leading zeros.
print_number:
    ldx #0
    stx printed
    ldx #100
    jsr print_digit
    ldx #10
    jsr print_digit
    ora #'0'
    sta PPUDATA
    rts

; Writes A / X as a digit unless it is a leading zero; returns A mod X.
print_digit:
    stx divisor
    ldy #0
@count:
    cmp divisor
    bcc @have
    sbc divisor
    iny
    bne @count
@have:
    pha
    tya
    bne @show
    ldx printed
    beq @skip
@show:
    ora #'0'
    sta PPUDATA
    inc printed
@skip:
    pla
    rts

; A (0-99) as two digits.
print_two:
    ldx #0
@tens:
    cmp #10
    bcc @have
    sbc #10
    inx
    bne @tens
@have:
    pha
    txa
    ora #'0'
    sta PPUDATA
    pla
    ora #'0'
    sta PPUDATA
    rts

; The font goes to tiles $20-$7E, so a character's code is its tile; the second plane stays clear.
load_font:
    vram $0200
    lda #<font
    sta ptr
    lda #>font
    sta ptr + 1
    ldx #FONT_GLYPHS
@glyph:
    ldy #0
@row:
    lda (ptr), y
    sta PPUDATA
    iny
    cpy #8
    bne @row
    lda #0
    ldy #8
@plane1:
    sta PPUDATA
    dey
    bne @plane1
    lda ptr
    clc
    adc #8
    sta ptr
    bcc @same
    inc ptr + 1
@same:
    dex
    bne @glyph
    rts

load_palette:
    vram $3F00
    ldx #0
@next:
    lda palette, x
    sta PPUDATA
    inx
    cpx #4
    bne @next
    rts

; Nametable and attributes of the first screen, all zero: blank tiles in palette 0.
clear_screen:
    vram $2000
    lda #0
    ldx #4
    ldy #0
@fill:
    sta PPUDATA
    iny
    bne @fill
    dex
    bne @fill
    rts

.segment "RODATA"

palette:   .byte $02, $30, $10, $30     ; dark blue, white text
s_player:  .asciiz "vimbra nsf player"
s_song:    .asciiz "song "
s_of:      .asciiz " / "
s_blank:   .asciiz "   "
s_playing: .asciiz "playing"
s_stopped: .asciiz "stopped"
s_help1:   .asciiz "left/right: choose a song"
s_help2:   .asciiz "a: play   b: stop"

.include "nsf_bios_font.inc"

.segment "VECTORS"
    .word nmi, reset, irq
