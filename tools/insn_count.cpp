// qemu plugin: counts the guest instructions a program executes and writes "insns=N" at its exit, to the file
// given as out=FILE or else to qemu's log. Each translated block adds its instruction count inline, which costs
// little and does not change what the program does. Used by ./bench.sh --target.
extern "C" {
#include <qemu/qemu-plugin.h>
}

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;
}

namespace {
uint64_t insns;
std::string out_path;

void on_translate(qemu_plugin_id_t, qemu_plugin_tb *tb) {
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &insns, qemu_plugin_tb_n_insns(tb));
}

void on_exit(qemu_plugin_id_t, void *) {
    char line[64];
    std::snprintf(line, sizeof line, "insns=%" PRIu64 "\n", insns);
    if (out_path.empty()) {
        qemu_plugin_outs(line);
        return;
    }
    if (FILE *f = std::fopen(out_path.c_str(), "w")) {
        std::fputs(line, f);
        std::fclose(f);
    }
}
}  // namespace

extern "C" QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *, int argc, char **argv) {
    for (int i = 0; i < argc; i++) {
        if (std::strncmp(argv[i], "out=", 4) == 0) out_path = argv[i] + 4;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, on_exit, nullptr);
    return 0;
}
