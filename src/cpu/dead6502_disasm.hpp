// One line of upper-case assembly for the instruction at an address.
#pragma once
#include "types.hpp"

// Writes the line into text (at least 32 characters) and returns the next instruction's address.
u16 dead6502_disassembleopcode(char *text, u32 address);
