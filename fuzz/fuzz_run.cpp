/*
 * The libFuzzer entry point: runs each input as an image through fuzz_run.
 */
#include "fuzz/fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const u8 *data, size_t size) { return fuzz_run(data, size); }
