// Case-insensitive string comparison.
#pragma once

// -1/1 at the first differing character; 0 when the strings are equal ignoring case.
int stricmp(const char *a, const char *b);
// True when a and b are equal ignoring case (whole strings).
bool striequal(const char *a, const char *b);
