// The ROM browser.
#include "gui/load.hpp"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/gui2_draw.hpp"
#include "gui/window.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/input.hpp"
#include "platform/stricmp.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"

// Browses directories and starts the chosen game. A click in the file list fills the name field
// and the two info lines; a double click or "Load" joins config.rompath with that field and passes
// the result to loadrom. A double click in the directory list works out the new path, stores it in
// the configuration and in both lists, and refills them. Refills scan the files to the end before
// the directories, because the directory search is a single shared one.
static constexpr const char *endings[] = {".nes",    ".fds",    ".nsf",    ".unf",    ".unif",
                                          ".nes.gz", ".fds.gz", ".nsf.gz", ".unf.gz", ".unif.gz"};

int load_accepted(const char *name) {
    const size_t n = std::strlen(name);
    for (const char *e : endings) {
        const size_t k = std::strlen(e);
        // The length test comes first so that name + n - k cannot point before the start of a
        // short name.
        if (n >= k && striequal(name + n - k, e)) return 1;
    }
    return 0;
}

// Returns 1, so load_changedir can log and fail in one statement.
static int refused(const char *current, const char *entry) {
    log_message("load: path too long: '%s' + '%s'\n", current, entry);
    return 1;
}

// Joins entry to current, which is expected to end in a slash, and gives the result a trailing
// slash too. Returns 0 on success; on failure out is left untouched.
int load_changedir(const char *current, const char *entry, char *out, size_t size) {
    char p[4096];
    if (std::strcmp(entry, "..") == 0) {
        if (std::snprintf(p, sizeof(p), "%s", current) >= static_cast<int>(sizeof(p))) return refused(current, entry);
        // Two cuts, because the first only removes the trailing slash: "/roms/nes/" becomes
        // "/roms/nes", then "/roms". From "/" the second cut finds no slash and logs it, and the
        // result is "/" again.
        for (int i = 0; i < 2; i++) {
            char *slash = std::strrchr(p, '/');
            if (slash)
                *slash = 0;
            else
                log_message("cannot change to directory '%s' + '../'\n", p);
        }
    } else if (std::strlen(entry) == 4 && entry[0] == '[' && entry[2] == ':' && entry[3] == ']') {
        // A drive entry replaces the current path instead of extending it: "[C:]" becomes "/C:",
        // and "/C:/" once the slash is added.
        std::snprintf(p, sizeof(p), "/%c:", entry[1]);
    } else if (std::snprintf(p, sizeof(p), "%s%s", current, entry) >= static_cast<int>(sizeof(p))) {
        return refused(current, entry);
    }
    // Too long is refused whole: a cut path could name a different directory that exists.
    if (std::strlen(p) + 2 > size) return refused(current, entry);
    // Fits, since the check above allowed for two more bytes, the slash and the terminator.
    std::snprintf(out, size, "%s/", p);
    return 0;
}

// The source is a fixed 32-byte field that may fill its space with no terminator, so it goes
// through a buffer with one byte more.
static void field(char *dst, size_t size, const u8 *src) {
    char s[33];
    std::memcpy(s, src, 32);
    s[32] = 0;
    std::snprintf(dst, size, "%s", s);
}

// Fails only when the file cannot be opened; an unrecognised type still returns 0 with a text
// saying so. Both lines must hold size bytes.
int load_typeinfo(const char *path, char *line1, char *line2, size_t size) {
    int file = file_open(path, "rb");
    if (file < 0) return 1;
    // Zeroed so that a file shorter than the signature compares as unknown rather than against
    // leftover stack bytes.
    u8 h[128] = {};
    const int got = file_read(file, h, 16);
    (void)got;
    if (std::memcmp(h, "NES\x1A", 4) == 0) {
        // The mapper's low four bits are the high half of byte 6, its high four the high half of
        // byte 7: 0x41 and 0x10 give 0x14, mapper 20.
        std::snprintf(line1, size, "iNES ROM Image, Mapper %d", (h[7] & 0xF0) | (h[6] >> 4));
        std::snprintf(line2, size, "%d PRG Banks, %d CHR Banks", h[4], h[5]);
    } else if (std::memcmp(h, "FDS\x1A", 4) == 0) {
        std::snprintf(line1, size, "FDS Disk Image");
        std::snprintf(line2, size, "%d Disk Sides", h[4]);
    } else if (std::memcmp(h, "NESM\x1A", 5) == 0) {
        // Title and artist lie beyond the 16 bytes already read, so the header is read again in
        // full, into a cleared buffer in case the file is short.
        file_seek(file, 0, 0);
        std::memset(h, 0, sizeof(h));
        file_read(file, h, sizeof(h));
        std::snprintf(line1, size, "NES Sound File, %d Songs, %s", h[6], h[0x7A] ? "PAL" : "NTSC");
        char title[40], artist[40];
        field(title, sizeof(title), h + 0x0E);
        field(artist, sizeof(artist), h + 0x2E);
        // The comma appears only when there is an artist to follow it.
        std::snprintf(line2, size, "%s%s%s", title, artist[0] ? ", " : "", artist);
    } else if (std::memcmp(h, "UNIF", 4) == 0) {
        std::snprintf(line1, size, "UNIF ROM Image");
        std::snprintf(line2, size, "No additional info");
    } else {
        std::snprintf(line1, size, "unknown rom image type");
        line2[0] = 0;
    }
    file_close(file);
    return 0;
}

// One scan per list; each restarts when its list is refilled.
static int romfirst, dirfirst;

// Serves both lists' enumerators. Mode 1 only sets the flag, and the search opens on the first
// mode 0 call. Modes 2 and 3 return null, so the "[name]" scan is accepted and ends at once with
// no entries.
static const char *scan(list_t *list, int mode, int *first, bool directories) {
    if (mode == 1) {
        *first = 1;
        return nullptr;
    }
    if (mode != 0) return nullptr;
    file_info_t *fi;
    if (*first) {
        *first = 0;
        fi = filesystem_findfirst(list->path);
    } else {
        fi = filesystem_findnext();
    }
    for (; fi; fi = filesystem_findnext()) {
        if (directories) {
            // The list adds its own ".." entry, so the one from the file system is skipped.
            if (fi->kind == FI_DIRECTORY && std::strcmp(fi->name, ".") != 0 && std::strcmp(fi->name, "..") != 0)
                return fi->name;
        } else if (fi->kind == FI_FILE && load_accepted(fi->name)) {
            return fi->name;
        }
    }
    // Reached only when the results run out, so a caller must keep asking until it gets null, as
    // the list's fill does.
    filesystem_findclose();
    return nullptr;
}

static const char *refresh_rom(list_t *list, int mode) { return scan(list, mode, &romfirst, false); }
static const char *refresh_dir(list_t *list, int mode) { return scan(list, mode, &dirfirst, true); }

// Names that differ only in case compare equal at first; strcmp then gives them a fixed order,
// "A.nes" before "a.nes".
static int byname(const void *a, const void *b) {
    const char *x = static_cast<const char *>(a), *y = static_cast<const char *>(b);
    const int c = strcasecmp(x, y);
    return c ? c : std::strcmp(x, y);
}

// Sorted without regard to case, ".." staying first; the entry named keep (if any) is chosen and shown.
static void sortlist(list_t *list, int first, const char *keep) {
    // With first = 1 the sort starts after entry 0, which keeps ".." in place. The test also keeps
    // the unsigned length from wrapping.
    if (list->count > first)
        std::qsort(list->entries[first], static_cast<size_t>(list->count - first), LIST_ENTRY, byname);
    if (!keep || !*keep) return;
    // Searched after sorting, because sorting changes the indexes.
    for (int i = 0; i < list->count; i++) {
        if (std::strcmp(list->entries[i], keep) == 0) {
            list->selected = i;
            list_show(list, i);
            return;
        }
    }
}

// The parameter 0 or 1 decides whether the list begins with "..", and must match the first index
// given to sortlist.
static void refill(load_t *window, const char *keepdir) {
    list_event(&window->files, GUI_EVENT_OPEN, 0);
    sortlist(&window->files, 0, nullptr);
    list_event(&window->dirs, GUI_EVENT_OPEN, 1);
    sortlist(&window->dirs, 1, keepdir);
}

static void click_romlist(void *user, const char *name) {
    load_t *window = static_cast<load_t *>(user);
    // Null comes from a refill: the old name and info no longer belong to an entry.
    if (!name) {
        window->filename.text[0] = 0;
        window->info1.text[0] = 0;
        window->info2.text[0] = 0;
        return;
    }
    std::snprintf(window->filename.text, sizeof(window->filename.text), "%s", name);
    char path[1024];
    if (std::snprintf(path, sizeof(path), "%s%s", window->files.path, name) >= static_cast<int>(sizeof(path))) return;
    // Read into temporaries first, so a file that cannot be opened does not disturb the lines
    // shown.
    char l1[sizeof(window->info1.text)], l2[sizeof(window->info2.text)];
    if (load_typeinfo(path, l1, l2, sizeof(l1)) == 0) {
        text_set(&window->info1, l1);
        text_set(&window->info2, l2);
    }
}

static void click_load(void *user) {
    load_t *window = static_cast<load_t *>(user);
    char joined[2048], path[1024];
    // The larger buffer holds the joined text, while the limit tested is that of path; a longer
    // name is refused instead of being cut to some other file's name.
    const int n = std::snprintf(joined, sizeof(joined), "%s%s", config.rompath, window->filename.text);
    if (n >= static_cast<int>(sizeof(path))) {
        log_message("load: path too long: '%s' + '%s'\n", config.rompath, window->filename.text);
        return;
    }
    filesystem_translate_path(joined, path, sizeof(path));
    // On failure the window stays open for another choice.
    if (loadrom(path) != 0) return;
    // Marks the "Menu" hot key as held in the key snapshot, as if the user had pressed it. The
    // range test guards the array against a setting that is not a valid index.
    if (config.guikeys[0] >= 0 && config.guikeys[0] < JOYKEYS) joykeys[config.guikeys[0]] = 1;
    window->visible = 0;
}

// Takes the same route as the "Load" button, through the name field. The list calls this only with
// an entry, so name is not null.
static void click2_romlist(void *user, const char *name) {
    load_t *window = static_cast<load_t *>(user);
    std::snprintf(window->filename.text, sizeof(window->filename.text), "%s", name);
    click_load(window);
}

static void click2_dirlist(void *user, const char *name) {
    if (!name) return;
    load_t *window = static_cast<load_t *>(user);
    char next[sizeof(config.rompath)];
    // The new path is worked out in next, so a refusal leaves configuration and lists as they
    // were.
    if (load_changedir(config.rompath, name, next, sizeof(next)) != 0) return;
    // Going up chooses the directory we came from, so a long list shows where we were.
    char from[LIST_ENTRY] = "";
    if (std::strcmp(name, "..") == 0) {
        // Must run before config.rompath is overwritten. From "/roms/nes/" to "/roms/", 10 - 1 - 6
        // = 3 characters are taken from offset 6: "nes". At the root the path does not get shorter
        // and nothing is chosen.
        const size_t n = std::strlen(config.rompath);
        if (n > std::strlen(next) && n - 1 < sizeof(from)) {
            std::snprintf(from, sizeof(from), "%.*s", static_cast<int>(n - 1 - std::strlen(next)),
                          config.rompath + std::strlen(next));
        }
    }
    // The three copies must agree: loading uses the configuration's, the info lines use the file
    // list's, and each scan uses its own list's.
    std::snprintf(config.rompath, sizeof(config.rompath), "%s", next);
    std::snprintf(window->files.path, sizeof(window->files.path), "%s", next);
    std::snprintf(window->dirs.path, sizeof(window->dirs.path), "%s", next);
    text_set(&window->path, next);
    // Overwrites the entries that name points into, so name must not be used after this.
    refill(window, from);
}

// Does nothing on an edit, since click_load reads the field's text when it is needed.
static void change_filename(void *) {}

void load_create(load_t *window) {
    window->info.type = GUI_WINDOW;
    window->info.x = 8;
    window->info.y = 16;
    window->info.w = 240;
    window->info.h = 199;
    window->info.draw = gui_draw_as<load_t, load_draw>;
    window->info.event = gui_event_as<load_t, load_event>;
    button_create(&window->close, "X", 238, 16, nullptr);
    button_create(&window->load, "Load", 211, 202, click_load);
    window->load.user = window;
    text_create(&window->path, 11, 177, config.rompath);
    text_create(&window->info1, 11, 199, "");
    text_create(&window->info2, 11, 207, "");
    list_create(&window->files, 11, 29, 160, 144, refresh_rom);
    window->files.click = click_romlist;
    window->files.dblclick = click2_romlist;
    window->files.user = window;
    list_create(&window->dirs, 173, 29, 72, 144, refresh_dir);
    window->dirs.dblclick = click2_dirlist;
    window->dirs.user = window;
    edit_create(&window->filename, 11, 185, 234, 0, change_filename);
    // Comes last because it already calls click_romlist, which writes to the name field and info
    // lines; creating those afterwards would reset them.
    refill(window, nullptr);
}

int load_event(load_t *window, int code, u32 parameter) {
    if (!window->visible) return 0;
    switch (code) {
        case GUI_EVENT_DBLCLICK:
        case GUI_EVENT_CLICK:
        case GUI_EVENT_MOTION:
            if (!mouseinrange(&window->info, parameter)) return 0;
            button_event(&window->close, code, parameter);
            break;
        case GUI_EVENT_RELEASE:
            // Closing does not end the handling: the release still goes on to the "Load" button
            // and the lists.
            if (button_event(&window->close, code, parameter) > 0) window->visible = 0;
            break;
        default:
            return 0;
    }
    button_event(&window->load, code, parameter);
    int taken = list_event(&window->files, code, parameter);
    // The directory list sees the event only if the file list did not take it.
    if (!taken) taken = list_event(&window->dirs, code, parameter);
    return taken ? 1 : 0;
}

void load_draw(load_t *window) {
    if (!window->visible) return;
    // The frame goes first, since the controls are painted on top of it.
    window_drawframe(&window->info, "Load ROM", 1);
    button_draw(&window->close);
    button_draw(&window->load);
    list_draw(&window->files);
    list_draw(&window->dirs);
    edit_draw(&window->filename);
    text_draw(&window->path);
    text_draw(&window->info1);
    text_draw(&window->info2);
}
