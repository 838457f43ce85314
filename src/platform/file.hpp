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
// Pushes a plain file's data to the disk (not only to the system's cache); 0 on success. Gzip files: no effect.
int file_sync(int handle);
// Caps the position that reads and seeks may reach, in bytes from the start of the (uncompressed) data, so a
// hostile file cannot make us inflate or skip without end; reads past it come back short. 0 removes the cap.
void file_setlimit(int handle, long bytes);
int file_limited(int handle);  // non-zero once the cap has cut a read or refused a seek
// Reads one line (newline dropped); at most size - 1 characters are kept, the rest of the line is skipped.
void file_gets(int handle, char *buffer, int size);
