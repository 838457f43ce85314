// One directory enumeration at a time.
#include "platform/filesystem.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "shell/log.hpp"

static DIR *dir;
static char host_path[4096];
static file_info_t file_info;

void filesystem_init() {}
void filesystem_kill() {}

file_info_t *filesystem_findfirst(const char *path) {
    std::snprintf(host_path, sizeof(host_path), "%s", path);
    if (dir) {
        closedir(dir);
        dir = nullptr;
        log_console("directory not closed from last time used!");
    }
    dir = opendir(host_path);
    if (!dir) {
        log_console("error: directory '%s' couldnt be opened\n", path);
        return nullptr;
    }
    return filesystem_findnext();
}

file_info_t *filesystem_findnext() {
    if (!dir) return nullptr;
    // An entry whose status cannot be read (a dangling link, a path that does not fit) is passed over:
    // the entries after it are still listed.
    for (struct dirent *entry = readdir(dir); entry; entry = readdir(dir)) {
        char full[1024];
        int n = std::snprintf(full, sizeof(full), "%s%s", host_path, entry->d_name);
        struct stat st;
        if (n < 0 || n >= static_cast<int>(sizeof(full)) || stat(full, &st) != 0) continue;
        file_info.kind = S_ISDIR(st.st_mode) ? FI_DIRECTORY : FI_FILE;
        file_info.name = entry->d_name;
        return &file_info;
    }
    return nullptr;
}

void filesystem_findclose() {
    if (dir) closedir(dir);
    dir = nullptr;
}

void filesystem_translate_path(const char *source, char *destination, int size) {
    if (size <= 0) return;
    std::strncpy(destination, source, static_cast<size_t>(size));
    destination[size - 1] = 0;
}
