// The settings record, its file and the recent-files list.
#pragma once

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

enum { CFG_INT = 1, CFG_STRING = 2 };

struct configvar_t {
    void *data;
    int type;  // 0 ends the table
    const char *name;
    const char *comment;
};

extern config_t config;
extern config_t defaults;
extern char path_config[1024];
extern const configvar_t configvars[];

void config_defaults();
int config_load();
int config_save();
void add_recent(const char *path);
