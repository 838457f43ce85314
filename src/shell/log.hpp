// Log to standard output and to vimbra.log in the data directory.
#pragma once
#include <cstdio>

void log_init();
void log_kill();
void log_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_print(const char *text);
// The last complete line that was not blank (cut at 255 characters), so the menu can say why something failed.
const char *log_lastline();
// Only where messages go besides the log file (a message that stays out of vimbra.log).
void log_console(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Where messages go besides the log file: stdout by default, stderr for the runner, none to silence.
void log_setstream(FILE *stream);
