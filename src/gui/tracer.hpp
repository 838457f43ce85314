// "Tracer": disassembly around the program counter, the CPU and PPU registers, and single steps.
#pragma once
#include "gui/button.hpp"
#include "gui/list.hpp"
#include "gui/text.hpp"

constexpr int TRACER_ROWS = 29;
constexpr int TRACER_LINES = 32;
constexpr int TRACER_STEPLINE = 113;  // CPU steps of "Step Line"

struct tracer_t {
    gui_obj_t info;
    button_t close;  // "X"
    list_t disasm;
    text_t lines[TRACER_LINES];  // the register lines; 18 are used
    button_t step;
    button_t stepline;
    int start;  // address of the first listed instruction
    int visible;
};

void tracer_create(tracer_t *window);
int tracer_event(tracer_t *window, int code, u32 parameter);
void tracer_draw(tracer_t *window);
// The enumerator of the disassembly list: mode 1 writes the register lines and starts at `start`; mode 0
// gives "$%04X: %s" for the next of 29 instructions, selecting the one at the program counter.
const char *refresh_disasm(list_t *list, int mode);
// "Step" (1) and "Step Line" (113): machine steps of one instruction and the events it reaches, then the
// listing starts 20 bytes before the program counter. 1 when the CPU met an unimplemented opcode.
int tracer_step(tracer_t *window, int steps);
