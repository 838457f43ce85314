// One entry per kind of file a user can hand the program; shared by the fuzzers and the regression tests.
#pragma once
#include <cstddef>

#include "types.hpp"

void fuzz_setup();  // fresh data directory, quiet log
int fuzz_rom(const u8 *data, size_t size);     // any image through rom_load
int fuzz_state(const u8 *data, size_t size);   // a state or disk-change file into a running machine
int fuzz_config(const u8 *data, size_t size);  // the configuration reader
int fuzz_run(const u8 *data, size_t size);     // an image that loads is run for a few frames
