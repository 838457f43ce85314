// Every test process gets a fresh data directory, so nothing touches the real one or the working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "test_support.hpp"

namespace {
// A fresh data directory before every test, so tests also stay independent when run in one process.
struct FreshHome : ::testing::EmptyTestEventListener {
    std::string home;
    void OnTestStart(const ::testing::TestInfo &) override { home = test_fresh_home(); }
    void OnTestEnd(const ::testing::TestInfo &) override {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};
}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string first = test_fresh_home();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(first, ignored);
    return result;
}
