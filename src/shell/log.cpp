// Every message goes to standard output and, once open, to vimbra.log, flushed at once so a crash loses nothing.
#include "shell/log.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "shell/vimbra.hpp"

// Sends messages to up to two places, the stream and the log file, while log_print also feeds
// keepline, which remembers the last non-blank line for log_lastline. log_message, log_error and
// log_warning format into a fixed buffer and end in log_print; log_console writes to the stream
// alone. log_init needs curdir; before it and after log_kill, messages still reach the stream.
static char logfilename[1024];
static FILE *logfd;
static FILE *logstream = stdout;

static char lastline[256], line[256];
static size_t linelen;

void log_setstream(FILE *stream) { logstream = stream; }

const char *log_lastline() { return lastline; }

// Gathers text across calls until a newline arrives: "a" and then "b\n" give one line "ab".
// Characters past 255 are dropped.
static void keepline(const char *text) {
    for (; *text; text++) {
        if (*text != '\n') {
            if (linelen < sizeof(line) - 1) line[linelen++] = *text;
            continue;
        }
        line[linelen] = 0;
        // strspn stops at the terminator when the line is blank, so lastline then keeps its
        // earlier text.
        if (line[std::strspn(line, " \t\r")]) std::memcpy(lastline, line, linelen + 1);
        linelen = 0;
    }
}

void log_init() {
    std::snprintf(logfilename, sizeof(logfilename), "%s/vimbra.log", curdir);
    if (logfd) return;
    logfd = std::fopen(logfilename, "wt");
    if (!logfd && logstream) std::fputs("error opening log file\n", logstream);
}

void log_kill() {
    if (logfd) std::fclose(logfd);
    logfd = nullptr;
}

void log_print(const char *text) {
    keepline(text);
    if (logstream) {
        std::fputs(text, logstream);
        std::fflush(logstream);
    }
    if (logfd) {
        std::fputs(text, logfd);
        std::fflush(logfd);
    }
}

void log_message(const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    log_print(buffer);
}

void log_console(const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (logstream) {
        std::fputs(buffer, logstream);
        std::fflush(logstream);
    }
}

static void log_vprefixed(const char *format, va_list args) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    // Passed through %s so that a percent sign in the finished text is not read as a format again.
    log_message("error: %s", buffer);
}

void log_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    log_vprefixed(format, args);
    va_end(args);
}

void log_warning(const char *format, ...) {
    va_list args;
    va_start(args, format);
    log_vprefixed(format, args);
    va_end(args);
}
