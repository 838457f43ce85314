// "Memory Viewer": CPU memory, PPU memory or sprite RAM as rows of 8 bytes, read without side effects.
#pragma once
#include "gui/button.hpp"
#include "gui/list.hpp"
#include "gui/radiogroup.hpp"

constexpr int MEMVIEW_ROWS = 20;
enum { MEMSOURCE_CPU, MEMSOURCE_PPU, MEMSOURCE_SPRRAM };

struct memory_viewer_t {
    gui_obj_t info;
    button_t close;  // "X"
    list_t rows;
    radiogroup_t source;  // "CPU", "PPU", "SPRRAM"
    int start;
    int visible;
};

void memory_viewer_create(memory_viewer_t *window);
int memory_viewer_event(memory_viewer_t *window, int code, u32 parameter);
void memory_viewer_draw(memory_viewer_t *window);
const char *refresh_mem(list_t *list, int mode);
int memory_viewer_max(int source);  // the highest start address of a source
