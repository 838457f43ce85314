// Command-line options of vimbra-headless and the small formatters behind its outputs.
#include <cstdlib>
#include <cstring>

#include "platform/headless/runner/runner.hpp"

namespace {
// The whole string must be a decimal number from 0 to 100000000, so "12x" and an empty string
// fail. That bound also makes the cast to int lossless, and value is untouched on failure.
bool parse_int(const char *s, int &value) {
    char *end;
    long v = std::strtol(s, &end, 10);
    if (end == s || *end || v < 0 || v > 100000000) return false;
    value = static_cast<int>(v);
    return true;
}

// Hex with or without "0x" or "$".
bool parse_hex(const char *s, u32 &value) {
    if (s[0] == '$')
        s++;
    else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s += 2;
    // A bare "$" or "0x" has no digits left; without this test strtoul would yield 0 and it would
    // pass as address 0.
    if (!*s) return false;
    char *end;
    unsigned long v = std::strtoul(s, &end, 16);
    if (*end || v > 0xFFFF) return false;
    value = static_cast<u32>(v);
    return true;
}

// Reads F[-G]:BUTTONS. For "10-12:AR", first is 10, last is 12 and buttons is 0x81, from bit 0 for
// A and bit 7 for R.
bool parse_press(const char *s, runner_press_t &press) {
    const char *colon = std::strchr(s, ':');
    if (!colon) return false;
    std::string range(s, colon);
    size_t dash = range.find('-');
    // With no dash, find gives npos and substr takes the whole range, so "5:A" covers frame 5
    // alone.
    if (!parse_int(range.substr(0, dash).c_str(), press.first)) return false;
    press.last = press.first;
    if (dash != std::string::npos && !parse_int(range.substr(dash + 1).c_str(), press.last)) return false;
    if (press.last < press.first) return false;
    press.buttons = 0;
    // F is no joypad button: the disk flip key, as the program's hot key presses it.
    static const char letters[] = "ABsSUDLRF";
    for (const char *c = colon + 1; *c; c++) {
        const char *at = std::strchr(letters, *c);
        if (!at) return false;
        // The letter's position is its bit, so the order of letters must match what the runner's
        // set_buttons expects: bits 0 to 7 for the joypad slots, bit 8 for the flip key. Case
        // matters, as s and S are different bits.
        press.buttons |= 1 << (at - letters);
    }
    return press.buttons != 0;
}

// The address is hexadecimal but the length is decimal: "$6000:16" means sixteen bytes from
// 0x6000. Without a length, one byte is read.
bool parse_peek(const char *s, runner_peek_t &peek) {
    std::string a(s);
    size_t colon = a.find(':');
    peek.length = 1;
    if (!parse_hex(a.substr(0, colon).c_str(), peek.address)) return false;
    if (colon != std::string::npos) {
        int n;
        if (!parse_int(a.substr(colon + 1).c_str(), n) || n < 1 || n > 0x10000) return false;
        peek.length = static_cast<u32>(n);
    }
    return true;
}
}  // namespace

// Returns 0, or 1 with error filled in; options parsed before the failure remain in o. Repeated
// --press and --peek add up, while for other options with a value the last one wins.
int runner_parse(int argc, char **argv, runner_options_t &o, std::string &error) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--frames" && more) {
            if (!parse_int(argv[++i], o.frames)) return error = "bad --frames '" + std::string(argv[i]) + "'", 1;
        } else if (a == "--press" && more) {
            runner_press_t p;
            if (!parse_press(argv[++i], p)) return error = "bad --press '" + std::string(argv[i]) + "'", 1;
            o.presses.push_back(p);
        } else if (a == "--peek" && more) {
            runner_peek_t p;
            if (!parse_peek(argv[++i], p)) return error = "bad --peek '" + std::string(argv[i]) + "'", 1;
            o.peeks.push_back(p);
        } else if (a == "--sound" && more) {
            const std::string v = argv[++i];
            const size_t dash = v.find('-');
            // Both ends are required here, unlike for --press: a single frame is written "5-5".
            if (dash == std::string::npos || !parse_int(v.substr(0, dash).c_str(), o.soundfrom) ||
                !parse_int(v.substr(dash + 1).c_str(), o.soundto) || o.soundfrom < 0 || o.soundto < o.soundfrom)
                return error = "bad --sound '" + v + "'", 1;
        } else if (a == "--screen" && more) {
            o.screen = argv[++i];
        } else if (a == "--wav" && more) {
            o.wav = argv[++i];
        } else if (a == "--load-state" && more) {
            o.loadstate = argv[++i];
        } else if (a == "--save-state" && more) {
            o.savestate = argv[++i];
        } else if (a == "--text") {
            o.text = true;
        } else if (a == "--hash") {
            o.hash = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            // An option that needs a value but comes last also lands here, because its own branch
            // requires a following argument.
            return error = "unknown or incomplete option '" + a + "'", 1;
        } else if (o.image.empty()) {
            o.image = a;
        } else {
            return error = "more than one image given", 1;
        }
    }
    if (o.image.empty()) return error = "no image given", 1;
    return 0;
}

// Both ends of a range count, and overlapping ranges combine: with 1-5:A and 5-9:B, frame 5 holds
// both buttons.
int runner_buttons(const runner_options_t &o, int frame) {
    int buttons = 0;
    for (const runner_press_t &p : o.presses)
        if (frame >= p.first && frame <= p.last) buttons |= p.buttons;
    return buttons;
}

// This is 64-bit FNV-1a: the xor comes before the multiplication, which wraps modulo 2^64.
// Changing either constant or the order changes every hash recorded so far.
u64 runner_hash(const u8 *data, size_t size) {
    u64 h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; i++) {
        h ^= data[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

// Tile numbers are taken as ASCII codes, so text is readable only where the image numbers its
// tiles that way; others become spaces. Only the first 960 bytes are read.
std::string runner_text(const u8 *nametable) {
    std::string out;
    for (int row = 0; row < 30; row++) {
        std::string line;
        for (int col = 0; col < 32; col++) {
            u8 t = nametable[row * 32 + col];
            line += (t >= 32 && t <= 126) ? static_cast<char>(t) : ' ';
        }
        // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the whole line
        // is erased and only the newline remains.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}
