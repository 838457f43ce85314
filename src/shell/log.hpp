// Log to standard output and to vimbra.log in the data directory.
#pragma once

void log_init();
void log_kill();
void log_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_print(const char *text);
