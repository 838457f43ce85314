// Widgets driven by tables of menu events, checked on their state and on small drawn regions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/button.hpp"
#include "gui/checkbox.hpp"
#include "gui/gui2_draw.hpp"
#include "gui/list.hpp"
#include "gui/menu.hpp"
#include "gui/radiogroup.hpp"
#include "gui/scrollbar.hpp"
#include "shell/vimbra.hpp"

namespace {
u32 at(int x, int y, int button = 1) { return static_cast<u32>(x) | static_cast<u32>(y) << 8 | button << 16; }

struct Screen {
    std::vector<u8> buf = std::vector<u8>(264 * 240, 0);
    Screen() {
        gui_draw_setscreen(buf.data(), 264);
        gui_draw_setscreensize(256, 240);
    }
    ~Screen() { gui_draw_setscreen(nesscr, NESSCR_PITCH); }
    u8 px(int x, int y) const { return buf[y * 264 + x]; }
    void clear() { std::fill(buf.begin(), buf.end(), 0); }
    bool any(int x, int y, int w, int h, u8 v) const {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                if (px(i, j) == v) return true;
        return false;
    }
};

int actions;
void *lastuser;
void count_action(void *user) {
    actions++;
    lastuser = user;
}
void count_item() { actions++; }
}  // namespace

TEST(Widgets, ButtonPressesInsideAndActsOnAnyReleaseInside) {
    button_t b;
    button_create(&b, "Load", 100, 50, count_action);  // 30 x 9
    int token;
    b.user = &token;
    EXPECT_EQ(b.info.w, 30);
    EXPECT_EQ(b.info.h, 9);
    struct step {
        int code;
        u32 where;
        int result, pressed, actions;
    };
    const step steps[] = {
        {GUI_EVENT_CLICK, at(100, 50), 1, 1, 0},     // press inside
        {GUI_EVENT_MOTION, at(10, 10), 0, 1, 0},     // motion does nothing
        {GUI_EVENT_RELEASE, at(130, 50), 0, 0, 0},   // released just outside: no action
        {GUI_EVENT_CLICK, at(99, 50), 0, 0, 0},      // press outside
        {GUI_EVENT_RELEASE, at(129, 58), 1, 0, 1},   // released inside: acts though pressed elsewhere
        {GUI_EVENT_DBLCLICK, at(110, 52), 0, 0, 1},  // a double press is not a press for buttons
    };
    actions = 0;
    for (const step &s : steps) {
        EXPECT_EQ(button_event(&b, s.code, s.where), s.result) << s.code;
        EXPECT_EQ(b.pressed, s.pressed) << s.code;
        EXPECT_EQ(actions, s.actions) << s.code;
    }
    EXPECT_EQ(lastuser, &token);

    Screen s;
    button_draw(&b);
    EXPECT_EQ(s.px(100, 50), 195);  // raised: light top-left edge
    EXPECT_EQ(s.px(130, 52), 193);
    s.clear();
    b.pressed = 1;
    button_draw(&b);
    EXPECT_EQ(s.px(100, 50), 193);  // sunken
    button_t never{};
    s.clear();
    button_draw(&never);
    EXPECT_FALSE(s.any(0, 0, 256, 240, 194));
}

namespace {
int opened_previous = -1;
void opencb(void *, int previous) { opened_previous = previous; }
}  // namespace

TEST(Widgets, MenuOpensOnItsTitleAndItsItemsActOnRelease) {
    static const menu_entry_t items[] = {{"Run", count_item}, {"", nullptr}, {"Off", nullptr}, {nullptr, nullptr}};
    menu_t m;
    menu_create(&m, "Game", 17, items);
    m.opencb = opencb;
    EXPECT_EQ(m.info.w, 27);
    EXPECT_EQ(m.items[0].info.x, 19);
    EXPECT_EQ(m.items[2].info.y, 34);
    EXPECT_EQ(m.items[3].info.x, 0);  // unused slot
    actions = 0;
    struct step {
        int code;
        u32 where;
        int result, open, actions;
    };
    const step steps[] = {
        {GUI_EVENT_CLICK, at(18, 4), 1, 1, 0},     // the title opens it
        {GUI_EVENT_DBLCLICK, at(18, 4), 0, 1, 0},  // a quick second press is a double press: stays open
        {GUI_EVENT_RELEASE, at(100, 100), 0, 1, 0},
        {GUI_EVENT_RELEASE, at(20, 19), 0, 0, 1},  // release on "Run": runs and closes
        {GUI_EVENT_RELEASE, at(20, 19), 0, 0, 1},  // closed: items see nothing
        {GUI_EVENT_CLICK, at(18, 4), 1, 1, 1},
        {GUI_EVENT_RELEASE, at(20, 35), 0, 0, 1},  // the disabled item closes the menu, doing nothing
        {GUI_EVENT_CLICK, at(18, 4), 1, 1, 1},
        {GUI_EVENT_CLICK, at(18, 4), 1, 0, 1},  // the title again closes it
    };
    for (const step &s : steps) {
        EXPECT_EQ(menu_event(&m, s.code, s.where), s.result) << s.code << " " << (s.where & 0xFFFF);
        EXPECT_EQ(m.open, s.open) << s.code;
        EXPECT_EQ(actions, s.actions) << s.code;
    }
    EXPECT_EQ(opened_previous, 1);

    // Hover: only an item with an action gets the highlight band; a disabled one is drawn in colour 1.
    Screen s;
    m.open = 1;
    menu_event(&m, GUI_EVENT_MOTION, at(21, 19));
    menu_event(&m, GUI_EVENT_MOTION, at(21, 35));
    EXPECT_EQ(m.items[0].hover, 0);
    EXPECT_EQ(m.items[2].hover, 1);
    menu_draw(&m);
    EXPECT_FALSE(s.any(19, 34, 17, 5, 195)) << "disabled items are never highlighted";
    EXPECT_TRUE(s.any(19, 34, 17, 5, 193));
    EXPECT_EQ(s.px(17, 3), 193);  // pressed title
    // The separator is an engraved line across the panel.
    EXPECT_EQ(s.px(19, 27), 193);
    EXPECT_EQ(s.px(19, 28), 195);
    s.clear();
    menu_event(&m, GUI_EVENT_MOTION, at(21, 19));
    menu_draw(&m);
    EXPECT_EQ(s.px(23, 18), 195);  // highlight band behind "Run", where the R has no ink
}

namespace {
std::vector<std::string> fake_names;
size_t fake_at;
int fake_dirs;  // also offer a second scan of "directories"
const char *fake_enum(list_t *, int mode) {
    static const char *const dirs[] = {"d1", "d2"};
    static size_t dir_at;
    switch (mode) {
        case 1:
            fake_at = 0;
            return nullptr;
        case 0:
            return fake_at < fake_names.size() ? fake_names[fake_at++].c_str() : nullptr;
        case 3:
            dir_at = 0;
            return fake_dirs ? nullptr : list_refused;
        case 2:
            return dir_at < 2 ? dirs[dir_at++] : nullptr;
        default:
            return nullptr;
    }
}
std::vector<std::string> clicks;
void onclick(void *, const char *e) { clicks.push_back(e ? e : "<none>"); }
void ondbl(void *, const char *e) { clicks.push_back(std::string("2:") + e); }

std::vector<std::string> names(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; i++) v.push_back("f" + std::to_string(i));
    return v;
}
}  // namespace

TEST(Widgets, ListFillsFromItsEnumerator) {
    static list_t l;
    list_create(&l, 11, 29, 160, 144, fake_enum);
    l.click = onclick;
    fake_names = {"a.nes", "b.nes"};
    fake_dirs = 1;
    clicks.clear();
    EXPECT_EQ(list_event(&l, GUI_EVENT_OPEN, 1), 1);
    ASSERT_EQ(l.count, 5);
    EXPECT_STREQ(l.entries[0], "..");
    EXPECT_STREQ(l.entries[1], "a.nes");
    EXPECT_STREQ(l.entries[3], "[d1]");
    EXPECT_EQ(l.bar.range, 5);
    EXPECT_EQ(clicks, std::vector<std::string>{"<none>"});  // refilled: the owner forgets its choice

    // Too many strings are dropped, a long one is cut.
    fake_dirs = 0;
    fake_names = names(LIST_ENTRIES + 3);
    fake_names[0] = std::string(600, 'x');
    list_event(&l, GUI_EVENT_OPEN, 0);
    EXPECT_EQ(l.count, LIST_ENTRIES);
    EXPECT_EQ(std::strlen(l.entries[0]), 511u);
}

TEST(Widgets, ListPressesSelectRowsAndCallBack) {
    static list_t l;
    list_create(&l, 11, 29, 160, 144, fake_enum);
    l.click = onclick;
    l.dblclick = ondbl;
    fake_dirs = 0;

    fake_names = {};
    list_event(&l, GUI_EVENT_OPEN, 0);
    clicks.clear();
    EXPECT_EQ(list_event(&l, GUI_EVENT_CLICK, at(20, 40)), 1);
    EXPECT_EQ(l.selected, -1);
    EXPECT_TRUE(clicks.empty()) << "an empty list calls nobody";

    fake_names = names(3);
    list_event(&l, GUI_EVENT_OPEN, 0);
    clicks.clear();
    struct step {
        int code;
        int y;
        int selected;
        const char *call;
    };
    const step steps[] = {
        {GUI_EVENT_CLICK, 30, 0, "f0"},  // (30 - 29 - 1) / 6 = row 0
        {GUI_EVENT_CLICK, 36, 1, "f1"},  // row 1 starts 6 lower
        {GUI_EVENT_DBLCLICK, 42, 2, "2:f2"},
        {GUI_EVENT_CLICK, 150, 2, "f2"},  // below the last entry: the last one
    };
    for (const step &s : steps) {
        EXPECT_EQ(list_event(&l, s.code, at(20, s.y)), 1);
        EXPECT_EQ(l.selected, s.selected) << s.y;
        ASSERT_FALSE(clicks.empty());
        EXPECT_EQ(clicks.back(), s.call);
    }
    EXPECT_EQ(list_event(&l, GUI_EVENT_CLICK, at(5, 40)), 0);
    EXPECT_EQ(list_event(&l, GUI_EVENT_MOTION, at(20, 40)), 0);

    // Fewer entries than rows: forward scrolling keeps the top at 0.
    EXPECT_EQ(list_event(&l, GUI_EVENT_CLICK, at(165, 170)), 1);
    EXPECT_EQ(l.top, 0);

    // The chosen entry is highlighted: band colour 3 over the text's row.
    Screen s;
    l.selected = 1;
    list_draw(&l);
    EXPECT_EQ(s.px(31, 37), 195);  // the band runs past the text
    EXPECT_EQ(s.px(31, 31), 192);
    EXPECT_EQ(s.px(11, 29), 193);  // sunken frame
}

TEST(Widgets, ScrollBarZonesMoveTheListTop) {
    static list_t l;
    list_create(&l, 11, 29, 160, 144, fake_enum);  // 24 rows; bar at (163, 29), 8 x 144
    fake_dirs = 0;
    fake_names = names(100);
    list_event(&l, GUI_EVENT_OPEN, 0);
    ASSERT_EQ(l.bar.range, 100);
    // Thumb offset t = 124 * top / 100; the forward page zone starts at screen row t + 24.
    struct step {
        int starttop;
        u32 where;
        int top;
        const char *why;
    };
    const step steps[] = {
        {10, at(165, 172), 11, "down arrow"},
        {10, at(165, 29), 9, "up arrow"},
        {0, at(165, 29), 0, "up arrow at the top"},
        {50, at(165, 60, 3), 47, "wheel up"},
        {50, at(165, 60, 4), 53, "wheel down"},
        {75, at(165, 172), 76, "down arrow to the limit"},
        {76, at(165, 172), 76, "the limit is count - rows"},
        {76, at(165, 60, 4), 76, "wheel down at the limit"},
        {50, at(165, 60), 30, "page back above the thumb (t = 62, rows 29..98)"},
        {50, at(165, 100), 70, "page forward from the thumb's top (t + 24 = 86)"},
        {0, at(165, 40), 20, "page forward at the top (t = 0)"},
        {30, at(165, 37), 10, "page back just below the up arrow"},
    };
    for (const step &s : steps) {
        l.top = s.starttop;
        l.bar.position = s.starttop;
        EXPECT_EQ(list_event(&l, GUI_EVENT_CLICK, s.where), 1) << s.why;
        EXPECT_EQ(l.top, s.top) << s.why;
        EXPECT_EQ(l.bar.position, s.top) << s.why;
    }
    // A horizontal bar lays its arrow zones along y too: any press inside steps back.
    int direction = -1;
    scrollbar_t h;
    scrollbar_create(&h, 4, 215, 241, 1, [](void *user, int d, int, int) {
        *static_cast<int *>(user) = d;
        return 7;
    });
    h.user = &direction;
    EXPECT_EQ(scrollbar_event(&h, GUI_EVENT_CLICK, at(200, 218)), 1);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(h.position, 7);
    EXPECT_EQ(scrollbar_event(&h, GUI_EVENT_RELEASE, at(200, 218)), 0);
}

TEST(Widgets, ListShowKeepsAnEntryInView) {
    static list_t l;
    list_create(&l, 11, 29, 160, 144, fake_enum);
    fake_names = names(100);
    list_event(&l, GUI_EVENT_OPEN, 0);
    list_show(&l, 60);
    EXPECT_EQ(l.top, 37);
    list_show(&l, 40);
    EXPECT_EQ(l.top, 37);
    list_show(&l, 5);
    EXPECT_EQ(l.top, 5);
    EXPECT_EQ(l.bar.position, 5);
}

namespace {
int changed_to = -1;
void changed(void *, int selected, int options) {
    changed_to = selected;
    EXPECT_EQ(options, 16);
}
}  // namespace

TEST(Widgets, RadioGroupAndCheckBox) {
    static const char *const captions[] = {"One", "Two", "Three", nullptr};
    radiogroup_t g;
    radiogroup_create(&g, 29, 52, "Video Mode", 0, captions, changed);
    EXPECT_EQ(g.info.h, 32);
    EXPECT_EQ(g.radios[2].info.y, 76);
    EXPECT_EQ(g.radios[0].on, 1);
    // A press on "Three" selects it and tells the owner; a press inside hitting no option still tells.
    EXPECT_EQ(radiogroup_event(&g, GUI_EVENT_CLICK, at(33, 79)), 1);
    EXPECT_EQ(g.selected, 2);
    EXPECT_EQ(changed_to, 2);
    EXPECT_EQ(g.radios[0].on + g.radios[1].on + g.radios[2].on, 1);
    changed_to = -1;
    EXPECT_EQ(radiogroup_event(&g, GUI_EVENT_CLICK, at(29, 52)), 1);
    EXPECT_EQ(changed_to, 2);
    EXPECT_EQ(radiogroup_event(&g, GUI_EVENT_CLICK, at(29, 90)), 0);
    // Opening with 17 turns option 1 on and leaves the selection alone.
    changed_to = -1;
    EXPECT_EQ(radiogroup_event(&g, GUI_EVENT_OPEN, 17), 1);
    EXPECT_EQ(g.radios[1].on, 1);
    EXPECT_EQ(g.radios[2].on, 0);
    EXPECT_EQ(g.selected, 2);
    EXPECT_EQ(changed_to, -1);
    Screen s;
    radio_draw(&g.radios[1]);
    EXPECT_EQ(s.px(34, 70), 193);  // the pressed mark's centre
    EXPECT_EQ(s.px(34, 68), 194);  // its frame

    checkbox_t c;
    static int toggles, last;
    toggles = 0;
    checkbox_create(&c, 55, 65, "Enabled", 5, [](void *, int on) {
        toggles++;
        last = on;
    });
    EXPECT_EQ(c.on, 1);
    EXPECT_EQ(checkbox_event(&c, GUI_EVENT_RELEASE, at(56, 66)), 0);
    EXPECT_EQ(checkbox_event(&c, GUI_EVENT_CLICK, at(56, 66)), 1);  // toggles on the press
    EXPECT_EQ(c.on, 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(toggles, 1);
    s.clear();
    checkbox_draw(&c);
    EXPECT_EQ(s.px(55, 67), 195);
    EXPECT_EQ(s.px(61, 65), 0);
    c.on = 1;
    checkbox_draw(&c);
    EXPECT_EQ(s.px(61, 65), 200);  // the tick in colour 8
}
