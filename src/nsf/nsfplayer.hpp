// The NSF player board: the music data laid out in the image's RAM buffer, the player program ("nsf_bios.bin")
// at $3000-$3FFF and on the CPU vectors, song starts and play calls from the host side, songs chosen on joypad 1.
#pragma once
#include "cart/mapper_ines.hpp"
#include "types.hpp"

extern const mapper_t mapperNSF_MAPPER;

void nsf_init(int hard);              // the board reset: memory layout, handlers, nothing playing, song 0
void nsf_line(int line, int cycles);  // play call at line 21, joypad: A plays, B stops, Left/Right choose

// What the host side holds, for the tests and the debug windows.
struct nsf_status_t {
    int currentsong;  // 0-based, offered to init at the next A
    int playing;
    int busy;     // an init or play routine has been entered and has not returned to $3100 yet
    u32 elapsed;  // frames since the song started
    u8 prg[8];    // 4 KB bank of each window $8000 ... $F000
};
nsf_status_t nsf_status();
