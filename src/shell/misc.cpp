// BIOS images: fixed-size files in the data directory, plain or with ".gz" appended.
#include "shell/misc.hpp"

#include <cstdio>
#include <cstring>

#include "platform/file.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"

int load_bios(char *name, u8 *buffer, int size) {
    char path[2100];
    std::snprintf(path, sizeof(path), "%s/%s", curdir, name);
    int h = file_open(path, "rb");
    if (h < 0) {
        // The caller's name buffer (1024 bytes) changes to the ".gz" form, as the messages show it.
        size_t len = std::strlen(name);
        if (len + 3 < 1024) std::memcpy(name + len, ".gz", 4);
        std::snprintf(path, sizeof(path), "%s/%s", curdir, name);
        h = file_open(path, "rb");
        if (h < 0) {
            log_message("failed to load bios '%s'\n", name);
            return 1;
        }
    }
    if (file_read(h, buffer, size) != size) {
        log_message("failed to load '%s', rom is too small\n", name);
        file_close(h);
        return 2;
    }
    file_close(h);
    log_message("found '%s'\n", name);
    return 0;
}
