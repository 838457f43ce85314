// One directory enumeration at a time, for the ROM browser.
#pragma once
#include "types.hpp"

enum { FI_FILE = 1, FI_DIRECTORY = 2 };

struct file_info_t {
    u8 kind;
    const char *name;
};

void filesystem_init();
void filesystem_kill();
file_info_t *filesystem_findfirst(const char *path);
file_info_t *filesystem_findnext();
void filesystem_findclose();
void filesystem_translate_path(const char *source, char *destination, int size);
