// The settings record, its file and the recent-files list.
#pragma once
#include <cstddef>

struct config_t {
    char rompath[512];
    char statepath[512];
    char cheatpath[512];
    char shotpath[512];
    int soundenabled;
    int soundchannels;
    int windowed;
    int fullscreen;
    int shotformat;
    int devices[4];
    int expdevice;
    int palhue;
    int palsat;
    int cpumhz;
    int fdsbios;
    int limitfps;
    int showinfo;
    int guikeys[16];        // slots 1-6 used: menu, load, save, disk flip, screenshot, fast forward
    int joypadkeys[4][10];  // A, B, Select, Start, Up, Down, Left, Right
    int powerpadkeys[16];
    char recent[10][1024];
    int flags;              // bit 0: freeze data
};

enum { CFG_INT = 1, CFG_STRING = 2, CFG_PATH = 3 };

struct configvar_t {
    void *data;
    int type;  // 0 ends the table
    const char *name;
    const char *comment;
    int min, max;  // integers: the range a value read from the file is clamped to
};

extern config_t config;
extern config_t defaults;
extern char path_config[1024];
extern const configvar_t configvars[];
// Set by tools that run the machine with settings of their own (vimbra-headless): config_save writes nothing,
// so the user's file never learns them.
extern int config_nowrite;

void config_defaults();
int config_load();
int config_save();
void add_recent(const char *path);

// Directory settings travel with the data directory: a path inside it is stored relative to it
// (the data directory itself as "./"), anything else as it is.
const char *config_storepath(const char *path);
// A stored path made whole: relative ones below the current data directory; always ends in a separator.
void config_resolvepath(const char *value, char *dst, size_t size);
// dst := dir + name, with a separator between them when dir has none at its end.
void config_joinpath(char *dst, size_t size, const char *dir, const char *name);
