// The configuration file: "name = value" lines, written gzip-compressed, read plain or compressed.
#include "shell/config.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/dingoo_cpu.hpp"
#include "platform/file.hpp"
#include "platform/input.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"

// Keeps the program's settings in one global structure and moves them to and from a text file. The
// table `configvars` ties each name in the file to a field, a type and a range, and both
// config_save and config_parseline walk it up to the entry of type 0. config_load sets the
// defaults first and lets the lines override them, then creates directories and sets the processor
// clock. Paths are absolute in memory but stored relative to the data directory where they lie
// inside it. add_recent reorders the recent list and saves at once.
config_t config;
// Non-zero makes config_save return success without touching the file; loading is not affected.
int config_nowrite;

// The field must be an int, since loading and saving reach it through an int pointer.
#define CV_INT(field, name, comment, min, max) \
    { &config.field, CFG_INT, name, comment, min, max }
#define CV_KEY(field, name, comment) CV_INT(field, name, comment, 0, JOYKEYS - 1)
// The field is a char array and decays to a pointer, so there is no address operator. The zero
// range is unused: only CFG_INT values are clamped.
#define CV_STR(field, name, comment) \
    { config.field, CFG_STRING, name, comment, 0, 0 }
// Unlike CFG_STRING, the value passes through config_storepath on saving and config_resolvepath on
// loading.
#define CV_PATH(field, name, comment) \
    { config.field, CFG_PATH, name, comment, 0, 0 }
// `n` must be a literal digit because it is also pasted into the names. It counts from 1 there and
// from 0 in the array: CV_PAD(1) ties "Joypad 1 Key A" to joypadkeys[0][0].
#define CV_PAD(n)                                                                                      \
    CV_KEY(joypadkeys[n - 1][0], "Joypad " #n " Key A", "Joypad " #n " Key - Button A"),               \
        CV_KEY(joypadkeys[n - 1][1], "Joypad " #n " Key B", "Joypad " #n " Key - Button B"),           \
        CV_KEY(joypadkeys[n - 1][2], "Joypad " #n " Key Select", "Joypad " #n " Key - Button Select"), \
        CV_KEY(joypadkeys[n - 1][3], "Joypad " #n " Key Start", "Joypad " #n " Key - Button Start"),   \
        CV_KEY(joypadkeys[n - 1][4], "Joypad " #n " Key Up", "Joypad " #n " Key - Button Up"),         \
        CV_KEY(joypadkeys[n - 1][5], "Joypad " #n " Key Down", "Joypad " #n " Key - Button Down"),     \
        CV_KEY(joypadkeys[n - 1][6], "Joypad " #n " Key Left", "Joypad " #n " Key - Button Left"),     \
        CV_KEY(joypadkeys[n - 1][7], "Joypad " #n " Key Right", "Joypad " #n " Key - Button Right")
#define CV_RECENT(n) CV_STR(recent[n], "Recent File " #n, "Recent File " #n)

// Ranges: what each consumer can take. Hue is in degrees and saturation far past any useful picture; key
// codes index the key snapshot. The clock is not clamped: the clock control leaves the processor alone for a
// value it does not accept, and a clamp would turn such a value into a real clock change.
const configvar_t configvars[] = {
    CV_PATH(rompath, "ROM Path", "Current path to ROM images"),
    CV_PATH(statepath, "State Path", "Path to state saves"),
    CV_PATH(cheatpath, "Cheat Path", "Path to cheat data files"),
    CV_PATH(shotpath, "Screenshot Path", "Path to screenshots"),
    CV_INT(fullscreen, "Fullscreen", "Fullscreen video mode (1=320x240)", 0, 1),
    CV_INT(windowed, "Windowed", "Windowed mode flag (1=windowed,0=fullscreen)", 0, 1),
    CV_INT(cpumhz, "Cpu Frequency", "Dingoo CPU operating frequency (Mhz)", INT_MIN, INT_MAX),
    CV_INT(fdsbios, "FDS BIOS", "FDS BIOS to use (0=Nintendo,1=HLE)", 0, 1),
    CV_INT(showinfo, "Show Info", "Show ROM Name and FPS at top of screen during gameplay", 0, 1),
    CV_INT(limitfps, "Limit FPS", "Limit frames per second during gameplay (60 fps)", 0, 1),
    CV_INT(devices[0], "Device0", "Controller Port 1 Input Device", 0, 5),
    CV_INT(devices[1], "Device1", "Controller Port 2 Input Device", 0, 5),
    CV_INT(expdevice, "Expansion Device", "Famicom Expansion Port Input Device", 0, 5),
    CV_INT(soundenabled, "Sound Enabled", "Sound enabled", 0, 1),
    CV_INT(soundchannels, "Sound Channels", "NES Sound channels enabled (bit mask)", 0, 255),
    CV_INT(palhue, "Palette Hue", "Palette generator hue", -360, 360),
    CV_INT(palsat, "Palette Saturation", "Palette generator saturation", 0, 200),
    CV_INT(shotformat, "Screenshot Format", "Screenshot Image Format (0=pcx,1=png)", 0, 1),
    CV_KEY(guikeys[0], "GUI Key Menu", "GUI Key - Menu"),
    CV_KEY(guikeys[1], "GUI Key Load State", "GUI Key - Load State"),
    CV_KEY(guikeys[2], "GUI Key Save State", "GUI Key - Save State"),
    CV_KEY(guikeys[3], "GUI Key Disk Flip", "GUI Key - Disk Flip"),
    CV_KEY(guikeys[4], "GUI Key Screenshot", "GUI Key - Screenshot"),
    CV_KEY(guikeys[5], "GUI Key Fast Forward", "GUI Key - Fast Forward"),
    CV_PAD(1),
    CV_PAD(2),
    CV_PAD(3),
    CV_PAD(4),
    CV_RECENT(0),
    CV_RECENT(1),
    CV_RECENT(2),
    CV_RECENT(3),
    CV_RECENT(4),
    CV_RECENT(5),
    CV_RECENT(6),
    CV_RECENT(7),
    CV_RECENT(8),
    CV_RECENT(9),
    {nullptr, 0, nullptr, nullptr, 0, 0},
};

// Four paths, 14 numbers, 6 menu keys, 4 pads of 8 keys and 10 recent files make 66. Adding or
// removing a setting means changing the number here.
static_assert(std::size(configvars) == 67, "66 settings and the terminator");

// Returns 0 when the whole text was written and 1 otherwise, so that callers can OR the results
// together.
static int writes(int h, const char *text) {
    int n = static_cast<int>(std::strlen(text));
    return file_write(h, text, n) == n ? 0 : 1;
}

int config_save() {
    if (config_nowrite) {
        log_message("config: this run keeps its settings in memory, '%s' stays as it is\n", path_config);
        return 0;
    }
    log_message("saving config (%s)...\n", path_config);
    // Written beside the old file and renamed over it, so a crash or a full disk never leaves half a file.
    char tmppath[1100];
    // The temporary name only adds a suffix, which keeps both files in one directory, where a
    // rename can replace the old one in a single step.
    std::snprintf(tmppath, sizeof(tmppath), "%s.tmp", path_config);
    int h = file_open(tmppath, "wb");
    if (h < 0) {
        log_error("cannot open/create config file\n");
        return 1;
    }
    // A failed write does not stop the loop; `bad` remembers it and the decision falls once, after
    // the close.
    int bad = writes(h, "; vimbra v0.2.3 configuration file\n");
    bad |= writes(h, "; WARNING: the variable names are CASE SENSITIVE! (for now)\n");
    char line[1400];
    for (const configvar_t *v = configvars; v->type != 0; v++) {
        std::snprintf(line, sizeof(line), "\n; %s\n", v->comment);
        bad |= writes(h, line);
        if (v->type == CFG_INT)
            std::snprintf(line, sizeof(line), "%s = %d\n", v->name, *static_cast<int *>(v->data));
        else if (v->type == CFG_STRING)
            std::snprintf(line, sizeof(line), "%s = %s\n", v->name, static_cast<char *>(v->data));
        else if (v->type == CFG_PATH)
            std::snprintf(line, sizeof(line), "%s = %s\n", v->name, config_storepath(static_cast<char *>(v->data)));
        else {
            log_error("bad config value type, skipping\n");
            continue;
        }
        bad |= writes(h, line);
    }
    // A failing close counts as a failed write, so the old file is not replaced.
    if (file_close(h) != 0) bad = 1;
    // The rename is tried only if nothing failed before it. Otherwise the temporary file is
    // removed and the previous settings stay on disk.
    if (bad || std::rename(tmppath, path_config) != 0) {
        std::remove(tmppath);
        log_error("cannot open/create config file\n");
        return 1;
    }
    return 0;
}

// The data directory without trailing separators, the form paths inside it are compared with.
static size_t datadir_length() {
    // "/mnt/game//" gives 9, the length of "/mnt/game"; a lone "/" keeps its one character.
    size_t n = std::strlen(curdir);
    while (n > 1 && curdir[n - 1] == '/') n--;
    return n;
}

// Returns a pointer into `path` or to a literal, so the result lives no longer than the argument
// and must not be freed.
const char *config_storepath(const char *path) {
    size_t n = datadir_length();
    // The character after the prefix must end a path component. With the data directory
    // "/mnt/game", "/mnt/game/states/" is stored as "states/", but "/mnt/game2/states/" stays
    // whole.
    if (n == 0 || std::strncmp(path, curdir, n) != 0 || (path[n] != '/' && path[n] != 0)) return path;
    const char *rest = path + n;
    while (*rest == '/') rest++;
    // The data directory itself becomes "./", which config_resolvepath turns back into the full
    // path.
    return *rest ? rest : "./";
}

// The reverse of config_storepath: an absolute value is copied, and anything else is placed under
// the data directory after its leading "./" is dropped. With "/mnt/game", "states" becomes
// "/mnt/game/states/".
void config_resolvepath(const char *value, char *dst, size_t size) {
    if (value[0] == '/') {
        std::snprintf(dst, size, "%s", value);
    } else {
        while (value[0] == '.' && value[1] == '/') value += 2;
        std::snprintf(dst, size, "%.*s/%s", static_cast<int>(datadir_length()), curdir, value);
    }
    // Every user of a directory setting appends a file name to it.
    size_t len = std::strlen(dst);
    // The slash needs room for itself and the terminator, so a path that fills the buffer goes
    // without one.
    if (len > 0 && dst[len - 1] != '/' && len + 1 < size) {
        dst[len] = '/';
        dst[len + 1] = 0;
    }
}

// Adds a slash only if the directory lacks one; an empty directory gives the bare name, not a path
// from the root.
void config_joinpath(char *dst, size_t size, const char *dir, const char *name) {
    size_t len = std::strlen(dir);
    std::snprintf(dst, size, "%s%s%s", dir, len > 0 && dir[len - 1] != '/' ? "/" : "", name);
}

static bool isblank_(char c) { return c == ' ' || c == '\t'; }

// The value's leading decimal number with an optional sign; no digits gives 0, overflow saturates.
static int parse_int(const char *s) {
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long v = 0;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        // Capping after each digit keeps the next multiplication within range however long the
        // number is. The cap is one above INT_MAX so that a negative number can still reach
        // INT_MIN; a positive one is lowered below. So 3000000000 gives 2147483647.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

// Values past a setting's range would reach arithmetic that overflows (the palette generator) or index tables.
static int clamp_setting(const configvar_t *cv, int v) {
    // A palette hue of 400 becomes 360, with a warning; a value within range passes silently.
    int clamped = v < cv->min ? cv->min : v > cv->max ? cv->max : v;
    if (clamped != v) log_warning("config: '%s' = %d is out of range, using %d\n", cv->name, v, clamped);
    return clamped;
}

// Splits at the first '=', so a value may contain more of them. For "Palette Hue = 30" the sign is
// at index 12, trimming leaves the 11-character key, and the value starts after the blank.
static void config_parseline(const char *line) {
    while (isblank_(*line)) line++;
    // Comment signs count only at the start of a line; later in a line they belong to the value.
    if (*line == 0 || *line == ';' || *line == '#') return;
    const char *eq = std::strchr(line, '=');
    if (!eq) {
        log_warning("malformed configuration line, skipping\n");
        return;
    }
    char key[256], value[256];
    size_t keylen = static_cast<size_t>(eq - line);
    while (keylen > 0 && isblank_(line[keylen - 1])) keylen--;
    if (keylen > 255) keylen = 255;
    std::memcpy(key, line, keylen);
    key[keylen] = 0;
    const char *v = eq + 1;
    while (isblank_(*v)) v++;
    std::snprintf(value, sizeof(value), "%s", v);
    for (const configvar_t *cv = configvars; cv->type != 0; cv++) {
        // Names must match exactly, including case. An unknown name changes nothing and is not
        // reported, and when a name appears twice the later line wins.
        if (std::strcmp(cv->name, key) != 0) continue;
        if (cv->type == CFG_INT)
            *static_cast<int *>(cv->data) = clamp_setting(cv, parse_int(value));
        else if (cv->type == CFG_STRING)
            // every string field holds at least 512 bytes; values are cut at 255
            std::snprintf(static_cast<char *>(cv->data), 512, "%s", value);
        else if (cv->type == CFG_PATH)
            config_resolvepath(value, static_cast<char *>(cv->data), 512);
    }
}

// Returns 1 if the file cannot be opened: the defaults are then in place, but no directories are
// made and the clock is left alone.
int config_load() {
    config_defaults();
    int h = file_open(path_config, "r");
    if (h < 0) {
        log_warning("cannot open config file '%s'\n", path_config);
        return 1;
    }
    char line[512];
    while (!file_eof(h)) {
        file_gets(h, line, sizeof(line));
        config_parseline(line);
    }
    file_close(h);
    log_message("creating directories\n");
    // The results are ignored because a directory that already exists makes mkdir fail as well.
    mkdir(config.statepath, 0755);
    mkdir(config.cheatpath, 0755);
    mkdir(config.shotpath, 0755);
    set_dingoo_cpu(config.cpumhz);
    return 0;
}

void add_recent(const char *path) {
    if (config.flags & 1) return;
    char copy[1024];
    // `path` may point into the recent list itself, and the shift below would overwrite it, hence
    // the copy.
    std::snprintf(copy, sizeof(copy), "%s", path);
    // A path already listed moves to the top instead of pushing the others out.
    int from = 9;
    // `from` is the slot to be overwritten. It stays 9 when the path is not listed, which drops
    // the oldest entry.
    for (int i = 0; i < 10; i++) {
        if (std::strcmp(config.recent[i], copy) == 0) {
            from = i;
            break;
        }
    }
    // Already on top, so the order stays and the file is not rewritten.
    if (from == 0) return;
    // Runs from the bottom up so that no entry is overwritten before it has moved. If the path was
    // at 3, entries 2, 1 and 0 move to 3, 2 and 1, and 4 to 9 stay.
    for (int i = from - 1; i >= 0; i--) std::memcpy(config.recent[i + 1], config.recent[i], sizeof(config.recent[i]));
    // Copies the full 1024 bytes of the buffer, so a list entry must be at least that large.
    std::memcpy(config.recent[0], copy, sizeof(copy));
    config_save();
}
