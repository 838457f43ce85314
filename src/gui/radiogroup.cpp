// Radio groups.
#include "gui/radiogroup.hpp"

#include <array>
#include <cstring>
#include <utility>

// Keeps one of up to 16 radio buttons on and reports the choice. A click in the group is offered
// to each button in use; the one hit calls its selector, which stores the index and resets the
// marks, and then the changed callback gets the stored selection.
static void only(radiogroup_t *group, int index) {
    for (radio_t &r : group->radios) r.on = 0;
    group->radios[index].on = 1;
}

// A button's action is not told which option it belongs to, so the index is built into the
// function: select<3> always chooses option 3.
template <int I>
static void select(radiogroup_t *group, int) {
    group->selected = I;
    only(group, I);
}

// Expands to select<0>, select<1> and so on, so that selectors[n] chooses option n.
template <int... I>
static constexpr auto make_selectors(std::integer_sequence<int, I...>) {
    return std::array<void (*)(radiogroup_t *, int), sizeof...(I)>{select<I>...};
}
static constexpr auto selectors = make_selectors(std::make_integer_sequence<int, RADIOGROUP_OPTIONS>{});

void radiogroup_create(radiogroup_t *group, int x, int y, const char *title, int initial, const char *const *captions,
                       void (*changed)(void *user, int selected, int options)) {
    std::memset(group, 0, sizeof(*group));
    group->info.type = GUI_STATIC;
    group->info.x = x;
    group->info.y = y;
    group->info.draw = gui_draw_as<radiogroup_t, radiogroup_draw>;
    group->info.event = gui_event_as<radiogroup_t, radiogroup_event>;
    text_create(&group->title, x, y, title);
    int n = 0;
    // A null list gives a group without options. The list needs its closing null even at 16
    // entries, since the entry is read before the limit is tested.
    for (; captions && captions[n] && n < RADIOGROUP_OPTIONS; n++) {
        radio_create(&group->radios[n], x + 3, y + 8 + 8 * n, captions[n], n == initial, selectors[n]);
        // Must follow radio_create, which zeroes the button.
        group->radios[n].group = group;
    }
    group->info.w = 8 * static_cast<int>(std::strlen(group->title.text));
    // One row for the title and one per option: two options give 24.
    group->info.h = 8 * (n + 1);
    group->selected = initial;
    group->changed = changed;
}

int radiogroup_event(radiogroup_t *group, int code, u32 parameter) {
    if (code == GUI_EVENT_OPEN) {
        for (radio_t &r : group->radios)
            if (r.action) r.on = 0;
        group->radios[parameter & 15].on = 1;
        return 1;
    }
    if (code != GUI_EVENT_CLICK || !mouseinrange(&group->info, parameter)) return 0;
    // Buttons are 10 high but 8 apart, so a click at y + 16 falls in options 0 and 1; both run and
    // the later one wins.
    for (radio_t &r : group->radios)
        if (r.action) radio_event(&r, code, parameter);
    if (group->changed) group->changed(group->user, group->selected, RADIOGROUP_OPTIONS);
    return 1;
}

void radiogroup_draw(radiogroup_t *group) {
    text_draw(&group->title);
    for (radio_t &r : group->radios)
        if (r.action) radio_draw(&r);
}
