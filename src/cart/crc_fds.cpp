// Disk database, keyed by the CRC32 of all disk sides. Rows are added as disks are verified.
#include "cart/crc.hpp"

const romdb_entry_t fds_crcs[] = {
    {nullptr, 0, 0, nullptr, 0},
};
