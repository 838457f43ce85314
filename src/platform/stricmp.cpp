#include "platform/stricmp.hpp"

// Characters compare as signed bytes after folding A-Z, as the C locale's tolower does.
static int lower(char c) {
    int v = static_cast<signed char>(c);
    return (v >= 'A' && v <= 'Z') ? v + ('a' - 'A') : v;
}

// A string that ends first orders before the longer one: a prefix is never "equal",
// so "KONAMI-VRC-4E" cannot resolve to the "KONAMI-VRC-4" board nor "" to the first.
int stricmp(const char *a, const char *b) {
    for (;; a++, b++) {
        int ca = lower(*a), cb = lower(*b);
        if (ca != cb) return ca > cb ? 1 : -1;
        if (ca == 0) return 0;
    }
}

bool striequal(const char *a, const char *b) { return stricmp(a, b) == 0; }
