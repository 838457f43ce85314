// Handle-based files over zlib's gzip layer ("u" prefix: plain stdio).
#pragma once
#include "types.hpp"

constexpr int FILE_MAX = 16;

void file_init();
void file_kill();
int file_open(const char *path, const char *mode);  // handle 0-15, or -1
int file_close(int handle);
int file_read(int handle, void *buffer, int length);
int file_write(int handle, const void *buffer, int length);
int file_seek(int handle, long offset, int whence);
long file_tell(int handle);
int file_eof(int handle);
// Reads one line (newline dropped); at most size - 1 characters are kept, the rest of the line is skipped.
void file_gets(int handle, char *buffer, int size);
