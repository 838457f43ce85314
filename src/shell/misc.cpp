// BIOS images: fixed-size files in the data directory, plain or with ".gz" appended.
#include "shell/misc.hpp"

#include <sys/stat.h>
#include <unistd.h>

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

// The directory of the running program, from the kernel's link, else from argv[0]; empty when unknown.
static void program_dir(char *dir, size_t size) {
    dir[0] = 0;
    ssize_t n = readlink("/proc/self/exe", dir, size - 1);
    if (n > 0) {
        dir[n] = 0;
    } else if (argv0 && *argv0) {
        std::snprintf(dir, size, "%s", argv0);
    }
    char *slash = std::strrchr(dir, '/');
    if (slash)
        *slash = 0;
    else
        dir[0] = 0;
}

int install_bios(const char *name) {
    char target[2100], gz[2100], source[2100], dir[1024];
    std::snprintf(target, sizeof(target), "%s/%s", curdir, name);
    std::snprintf(gz, sizeof(gz), "%s.gz", target);
    struct stat st;
    if (stat(target, &st) == 0 || stat(gz, &st) == 0) return 0;
    program_dir(dir, sizeof(dir));
    if (!dir[0]) return 1;
    std::snprintf(source, sizeof(source), "%s/%s", dir, name);
    if (stat(source, &st) != 0) return 1;
    int in = file_open(source, "urb");
    if (in < 0) return 1;
    // Written under a temporary name, so an interrupted copy never passes for the image.
    char tmp[2200];
    std::snprintf(tmp, sizeof(tmp), "%s.tmp", target);
    int out = file_open(tmp, "uwb");
    if (out < 0) {
        file_close(in);
        log_message("install_bios: cannot create '%s'\n", tmp);
        return 1;
    }
    u8 buffer[4096];
    int bad = 0;
    for (int n; (n = file_read(in, buffer, sizeof(buffer))) > 0;)
        if (file_write(out, buffer, n) != n) bad = 1;
    file_close(in);
    if (file_close(out) != 0) bad = 1;
    if (bad || std::rename(tmp, target) != 0) {
        std::remove(tmp);
        log_message("install_bios: cannot copy '%s' to '%s'\n", source, target);
        return 1;
    }
    log_message("install_bios: copied '%s' into the data directory\n", source);
    return 0;
}
