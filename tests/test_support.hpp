// Helpers shared by the tests.
#pragma once
#include <string>
#include <vector>

#include "types.hpp"

struct mapper_t;
struct rom_t;

// Creates a new temporary directory, points VIMBRA_HOME and the data directory at it, and returns it.
std::string test_fresh_home();
// Path of a file below ../shared (the test corpus).
std::string shared_path(const std::string &relative);
// Shell words that start one of our own programs (its path quoted): on a cross-build, through the emulator that
// runs the build's programs here, since the shell cannot execute them itself.
std::string program_command(const std::string &program);
// Whole file as bytes; empty when it cannot be read.
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &data);
// An MMC1 image with 8 KB of battery RAM whose program counts frames there: every NMI increments the 24-bit
// number at $6000 (low byte first). After n frames from power-up it holds n - 1.
std::string frame_counter_image();
// Unloads the image and undoes vimbra_startup_headless: the machine, the screen and the program's own state.
void test_stop_program();
// Builds a fresh machine around a program ROM held by the caller, attaches it with `board` and hard-resets.
void attach_prg(rom_t &rom, std::vector<u8> &prg, const mapper_t *board);
