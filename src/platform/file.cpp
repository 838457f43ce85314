// Sixteen file slots over zlib's gzip layer (reads plain and compressed alike) or plain stdio ("u" prefix).
#include "platform/file.hpp"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {
// A slot is free while both gz and fp are null; once open, plain tells which of the two is in use.
struct slot_t {
    gzFile gz;
    FILE *fp;
    int plain;
    long limit;  // 0: none
    int limited;
};
slot_t files[FILE_MAX];
int numfiles;

slot_t *get(int handle) {
    if (handle < 0 || handle >= FILE_MAX) return nullptr;
    slot_t *s = &files[handle];
    return (s->gz || s->fp) ? s : nullptr;
}
}  // namespace

void file_init() {
    std::memset(files, 0, sizeof(files));
    numfiles = 0;
}

void file_kill() {}

int file_open(const char *path, const char *mode) {
    int plain = 0;
    // The prefix is removed before the library sees the mode: "urb" opens plain stdio with "rb",
    // while "rb" and "zrb" go through gzip.
    if (*mode == 'u') {
        plain = 1;
        mode++;
    }
    if (*mode == 'z') {
        plain = 0;
        mode++;
    }
    int handle = -1;
    for (int i = 0; i < FILE_MAX; i++) {
        if (!files[i].gz && !files[i].fp) {
            handle = i;
            break;
        }
    }
    if (handle < 0) return -1;
    slot_t &s = files[handle];
    if (plain) {
        s.fp = std::fopen(path, mode);
        // A failed open leaves the pointer null, so the slot stays free.
        if (!s.fp) return -1;
    } else {
        s.gz = gzopen(path, mode);
        if (!s.gz) return -1;
    }
    s.plain = plain;
    return handle;
}

int file_close(int handle) {
    slot_t *s = get(handle);
    if (!s) return -1;
    int r = s->plain ? std::fclose(s->fp) : gzclose(s->gz);
    // Clearing the slot frees it for reuse and drops its cap, so the next file starts without one.
    std::memset(s, 0, sizeof(*s));
    return r;
}

int file_read(int handle, void *buffer, int length) {
    slot_t *s = get(handle);
    if (!s || length <= 0) return 0;
    if (s->limit > 0) {
        // With a cap of 100 and the position at 90, a request for 20 bytes is cut to 10 and marked
        // as limited; a request for exactly 10 is not.
        long left = s->limit - file_tell(handle);
        if (left < length) {
            s->limited = 1;
            if (left <= 0) return 0;
            length = static_cast<int>(left);
        }
    }
    if (s->plain) return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(length), s->fp));
    int n = gzread(s->gz, buffer, static_cast<unsigned>(length));
    // A gzip read error is reported as 0 bytes, which callers cannot tell from the end of the
    // data.
    return n < 0 ? 0 : n;
}

int file_write(int handle, const void *buffer, int length) {
    slot_t *s = get(handle);
    if (!s || length <= 0) return 0;
    if (s->plain) return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(length), s->fp));
    return gzwrite(s->gz, buffer, static_cast<unsigned>(length));
}

int file_seek(int handle, long offset, int whence) {
    slot_t *s = get(handle);
    if (!s) return -1;
    // The gzip layer seeks forward by inflating everything in between, so the cap holds for seeks too.
    if (s->limit > 0 && whence != 0 && whence != 1) {
        s->limited = 1;
        return -1;
    }
    if (s->limit > 0) {
        long from = whence == 1 ? file_tell(handle) : 0;
        // Subtracting from the cap avoids overflow in from + offset. With a cap of 100 and the
        // position at 40, a relative seek of 60 is accepted and 61 is refused.
        if (offset > s->limit - from) {
            s->limited = 1;
            return -1;
        }
    }
    if (s->plain) return std::fseek(s->fp, offset, whence);
    // Success here is the new position, whereas the plain branch returns 0, so callers should test
    // for a negative result.
    return static_cast<int>(gzseek(s->gz, offset, whence));
}

int file_sync(int handle) {
    slot_t *s = get(handle);
    if (!s || !s->plain) return s ? 0 : -1;
    // fsync only covers what the system already holds, so stdio's own buffer has to be flushed
    // first.
    if (std::fflush(s->fp) != 0) return -1;
    return fsync(fileno(s->fp)) == 0 ? 0 : -1;
}

void file_setlimit(int handle, long bytes) {
    slot_t *s = get(handle);
    if (!s) return;
    s->limit = bytes > 0 ? bytes : 0;
    // Setting a cap, even the same one, also forgets earlier cuts.
    s->limited = 0;
}

int file_limited(int handle) {
    slot_t *s = get(handle);
    return s ? s->limited : 0;
}

long file_tell(int handle) {
    slot_t *s = get(handle);
    if (!s) return -1;
    if (s->plain) return std::ftell(s->fp);
    return static_cast<long>(gztell(s->gz));
}

int file_eof(int handle) {
    slot_t *s = get(handle);
    if (!s) return 1;
    if (s->plain) return std::feof(s->fp);
    return gzeof(s->gz);
}

void file_gets(int handle, char *buffer, int size) {
    int n = 0;
    char c;
    // Reading through file_read keeps the cap in force. A zero byte ends the line as a newline
    // does, and so does the end of the data.
    while (file_read(handle, &c, 1) == 1 && c != '\n' && c != 0) {
        // One place is kept for the terminator: with size 4, "abcdef" is stored as "abc" and the
        // rest is consumed.
        if (n < size - 1) buffer[n++] = c;
    }
    if (size > 0) buffer[n] = 0;
}
