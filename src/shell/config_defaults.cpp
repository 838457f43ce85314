// Default settings, built once into `defaults` and copied into `config`.
#include <cstdio>
#include <cstring>

#include "shell/config.hpp"
#include "shell/vimbra.hpp"

// Builds the whole settings record in `defaults` from curdir and fixed values, then copies it byte
// for byte over `config`. curdir must be set first, since the settings file's path and the four
// directories are derived from it. Calling it again discards whatever `config` held.
config_t defaults;
char path_config[1024];

void config_defaults() {
    std::snprintf(path_config, sizeof(path_config), "%s/vimbra.cfg", curdir);
    config_t &d = defaults;
    // Fields given no value below, such as devices[1] and the recent list, stay zero or empty.
    std::memset(&d, 0, sizeof(d));
    std::snprintf(d.rompath, sizeof(d.rompath), "%s/", curdir);
    std::snprintf(d.statepath, sizeof(d.statepath), "%s/state/", curdir);
    std::snprintf(d.cheatpath, sizeof(d.cheatpath), "%s/cheat/", curdir);
    std::snprintf(d.shotpath, sizeof(d.shotpath), "%s/shots/", curdir);
    d.soundenabled = 1;
    d.soundchannels = 255;
    d.windowed = 0;
    d.fullscreen = 1;
    d.shotformat = 1;
    d.devices[0] = 1;
    d.expdevice = 0;
    d.palhue = -15;
    d.palsat = 45;
    d.cpumhz = 300;
    d.fdsbios = 1;
    d.limitfps = 1;
    d.showinfo = 1;
    static constexpr int guikeys[6] = {9, 289, 286, 282, 293, 49};
    for (int i = 0; i < 6; i++) d.guikeys[i] = guikeys[i];
    static constexpr int pad1[8] = {306, 308, 27, 13, 273, 274, 276, 275};
    static constexpr int pad2[8] = {104, 103, 116, 121, 105, 107, 106, 108};
    // Pads 3 and 4 keep the zeros from the clear above.
    for (int i = 0; i < 8; i++) {
        d.joypadkeys[0][i] = pad1[i];
        d.joypadkeys[1][i] = pad2[i];
    }
    static constexpr int powerpad[12] = {114, 116, 121, 117, 102, 103, 104, 106, 118, 98, 110, 109};
    for (int i = 0; i < 12; i++) d.powerpadkeys[i] = powerpad[i];
    std::memcpy(&config, &d, sizeof(config));
}
