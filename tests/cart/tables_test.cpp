// The two selection tables, the board listing, and every corpus image whose board is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/mapper_unif.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "nsf/nsfplayer.hpp"
#include "platform/stricmp.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

// The full board-name order of the listing; the table holds the names that have a board, in this order.
static const char *const listing_order[] = {
    "KONAMI-VRC-1",     "KONAMI-VRC-2",       "KONAMI-VRC-2A",      "KONAMI-VRC-2B",       "KONAMI-VRC-3",
    "KONAMI-VRC-4",     "KONAMI-VRC-4A",      "KONAMI-VRC-4B",      "KONAMI-VRC-4C",       "KONAMI-VRC-4D",
    "KONAMI-VRC-4E",    "KONAMI-VRC-6",       "KONAMI-VRC-6A",      "KONAMI-VRC-6B",       "KONAMI-VRC-7",
    "KONAMI-VRC-7A",    "KONAMI-VRC-7B",      "HVC-UN1ROM",         "NES-NROM-128",        "NES-NROM-256",
    "NES-AMROM",        "NES-ANROM",          "NES-AN1ROM",         "NES-AOROM",           "NES-BNROM",
    "IREM-BNROM",       "NES-CNROM",          "TAITO-CNROM",        "KONAMI-CNROM",        "NES-FJROM",
    "NES-FKROM",        "NES-JLROM",          "NES-JSROM",          "NES-PNROM",           "NES-PEEOROM",
    "NES-SAROM",        "NES-SBROM",          "NES-SCROM",          "NES-SEROM",           "NES-SFROM",
    "NES-SGROM",        "NES-SHROM",          "NES-SJROM",          "NES-SKROM",           "NES-SLROM",
    "NES-SNROM",        "NES-SOROM",          "NES-SUROM",          "NES-SXROM",           "NES-TEROM",
    "NES-TBROM",        "NES-TFROM",          "NES-TGROM",          "NES-TKROM",           "NES-TKSROM",
    "NES-TLROM",        "NES-TL1ROM",         "NES-TL2ROM",         "NES-TLSROM",          "NES-TNROM",
    "NES-TR1ROM",       "NES-TSROM",          "NES-TVROM",          "NES-TQROM",           "NES-UNROM",
    "HVC-UNROM",        "KONAMI-UNROM",       "NES-UOROM",          "HVC-UOROM",           "JALECO-UOROM",
    "SUNSOFT-FME-7",    "NAMCO-106",          "NAMCO-108",          "NAMCO-109",           "NAMCO-118",
    "MLT-Caltron6in1",  "BTL-BioMiracleA",    "BTL-TEK2A",          "UNL-22211",           "UNL-H2288",
    "UNL-SA-NROM",      "UNL-603-5052",       "COLORDREAMS-74*377", "BTL-MARIO1-MALEE2",   "BMC-FK23C",
    "BMC-Generic42in1", "BMC-Super24in1SC03", "UNL-KOF97",          "UNL-Sachen-74LS374N", "UNL-Sachen-8259A",
    "UNL-Sachen-8259B", "UNL-Sachen-8259C",   "UNL-Sachen-8259D",   "UNL-SA-0036",         "UNL-SA-72007",
    "UNL-SA-72008",     "BMC-70in1",          "BMC-70in1A",         "BMC-70in1B",
};

TEST(BoardTables, IdsAreUniqueAndDescriptorsComplete) {
    std::set<int> numbers;
    // Numbers must rise strictly, and starting from -1 lets the first entry be number 0. A
    // duplicate fails both this check and the set, while a mere swap, such as 5 before 4, fails
    // only this one.
    int last = -1;
    for (const mapper_t *m : mapper_ines_table()) {
        EXPECT_TRUE(numbers.insert(m->number).second) << "iNES " << m->number << " twice";
        EXPECT_GT(m->number, last) << "iNES table out of number order";
        last = m->number;
        EXPECT_NE(m->reset, nullptr) << m->number;
        EXPECT_EQ(mapper_init_ines(m->number), m);
    }
    std::vector<const char *> names;
    for (const unif_board_t *b : mapper_unif_table()) {
        // The lookup ignores case, so names are compared without case too: nes-unrom beside
        // NES-UNROM would be a duplicate.
        for (const char *n : names) EXPECT_FALSE(striequal(n, b->name)) << b->name << " twice";
        names.push_back(b->name);
        EXPECT_EQ(b->mapper.number, -1) << b->name;
        EXPECT_NE(b->mapper.reset, nullptr) << b->name;
        EXPECT_EQ(mapper_init_unif(b->name), b);
    }
}

TEST(BoardTables, BoardNamesFollowTheListingOrder) {
    // This index never goes back, so listed names without a board are skipped and a name out of
    // order runs it to the end. With NES-CNROM ahead of NES-BNROM, it is already past NES-BNROM
    // and finds nothing. It stays on a match, so a name repeated in a row passes here and is left
    // to the uniqueness test.
    size_t at = 0;
    for (const unif_board_t *b : mapper_unif_table()) {
        while (at < std::size(listing_order) && std::string(listing_order[at]) != b->name) at++;
        ASSERT_LT(at, std::size(listing_order)) << b->name << " is unknown or out of order";
    }
}

TEST(BoardTables, Lookups) {
    const int served[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 30, 33, 34, 39, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 57, 58, 60, 61, 62, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 75, 79, 85, 87, 90, 92, 94, 105, 107, 108, 111, 112, 113, 115, 118, 119, 132, 133, 137, 140, 143, 164, 165, 170, 172, 173, 180, 184, 185, 189, 191, 192, 193, 194, 197, 200, 201, 203, 209, 210, 212, 214, 218, 225, 230, 231, 232, 234, 240, 242, 245, 246, 249, 254};
    std::set<int> want(std::begin(served), std::end(served));
    // Checks both directions: a listed number must give a record, any other must give null. The
    // range starts below zero to cover -1, the number that named boards carry and that must find
    // nothing here.
    for (int n = -2; n < 4096; n++) EXPECT_EQ(mapper_init_ines(n) != nullptr, want.count(n) == 1) << n;
    EXPECT_EQ(mapper_init_ines(NSF_MAPPER), &mapperNSF_MAPPER);
    ASSERT_NE(mapper_init_unif("nes-sxrom"), nullptr);
    EXPECT_STREQ(mapper_init_unif("nes-sxrom")->name, "NES-SXROM");
    EXPECT_STREQ(mapper_init_unif("Namco-118")->name, "NAMCO-118");
    EXPECT_EQ(mapper_init_unif("NES-HKROM"), nullptr);
    EXPECT_EQ(mapper_init_unif("NES-NROM"), nullptr);       // a prefix is not a name
    EXPECT_EQ(mapper_init_unif("NES-NROM-128X"), nullptr);  // nor is a longer string
    EXPECT_EQ(mapper_init_unif(""), nullptr);
}

TEST(BoardTables, EnumerationWalksTheTableThenStopsUntilANamedCall) {
    auto table = mapper_unif_table();
    // A null name steps a position that the lookup keeps from call to call. Other tests may have
    // moved it, so a named call first puts it back to the start.
    mapper_init_unif("NES-UNROM");
    for (size_t i = 0; i < table.size(); i++) EXPECT_EQ(mapper_init_unif(nullptr), table[i]) << i;
    EXPECT_EQ(mapper_init_unif(nullptr), nullptr);
    // A second call past the end must still give null; the walk doesn't wrap round to the first
    // board.
    EXPECT_EQ(mapper_init_unif(nullptr), nullptr);
    // A name that isn't found rewinds the walk just as a found one does.
    mapper_init_unif("no such board");
    EXPECT_EQ(mapper_init_unif(nullptr), table[0]);
}

TEST(BoardTables, ShowmappersListsTheTables) {
    // Number 0 is part of the opening text because no comma comes before it; the loop skips it and
    // puts a comma before each other number.
    std::string expected = "supported ines mappers: 0";
    int ines = 0;
    for (const mapper_t *m : mapper_ines_table())
        if (m->number != 0) {
            expected += ", " + std::to_string(m->number);
            ines++;
        }
    expected += "\nsupported unif mappers:\n";
    for (const unif_board_t *b : mapper_unif_table()) expected += std::string("   ") + b->name + "\n";
    expected += "\n" + std::to_string(ines) + " ines mappers, " + std::to_string(mapper_unif_table().size()) +
                " unif mappers\n";
    log_capture cap;
    showmappers();
    EXPECT_EQ(cap.text(), expected);
    // The printed count leaves out number 0, so it is one less than the table size. This also
    // proves that the table holds exactly one entry for 0.
    EXPECT_EQ(ines + 1, static_cast<int>(mapper_ines_table().size()));
}

// Every corpus image whose board is built must load and get the descriptor its header (or board) names.
TEST(BoardTables, CorpusImagesSelectTheirBoard) {
    std::ifstream catalog(shared_path("roms/CATALOG.md"));
    ASSERT_TRUE(catalog) << "corpus catalog missing";
    std::string line, section;
    int checked = 0;
    while (std::getline(catalog, line)) {
        // Takes the folder from a heading: in "### nes/x" the slash is at 7, so 3 characters from
        // position 4 give nes. It holds for the rows below until the next heading.
        if (line.rfind("### ", 0) == 0) section = line.substr(4, line.find('/') - 4);
        if (line.rfind("| `", 0) != 0 || (section != "nes" && section != "unif")) continue;
        std::vector<std::string> cols;
        // The row starts with a bar, so cols[0] is the empty text before it and the file name is
        // in cols[1].
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '|')) cols.push_back(col);
        // Strips blanks and backquotes from both ends. If the cell holds nothing else, the first
        // erase empties it and the second starts at npos + 1, which is 0, and removes nothing.
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(" `"));
            s.erase(s.find_last_not_of(" `") + 1);
            return s;
        };
        std::string file = trim(cols[1]), format = trim(cols[2]), board = trim(cols[3]);
        const mapper_t *want = nullptr;
        if (format == "UNIF") {
            // Drops the first word of the cell and looks up the rest. Without a blank, npos + 1
            // wraps to 0 and the whole cell is the name.
            const unif_board_t *b = mapper_init_unif(board.substr(board.find(' ') + 1).c_str());
            want = b ? &b->mapper : nullptr;
        } else if (format.rfind("iNES", 0) == 0) {
            want = mapper_init_ines(std::stoi(board));
        }
        if (!want) continue;
        SCOPED_TRACE(file);
        rom_t *r = attach(shared_path("roms/" + section + "/" + file));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(nes->mapper, want);
        EXPECT_NE(nes->cpu.readpages[15], nullptr);  // the vectors are mapped after reset
        detach(r);
        checked++;
    }
    // Guards against an empty pass: rows that no longer parse, or lookups that find nothing, are
    // skipped in silence above, and only this count would show it.
    EXPECT_GT(checked, 120);
}
