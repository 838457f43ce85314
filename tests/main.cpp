// Every test process gets a fresh data directory, so nothing touches the real one or the working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "test_support.hpp"

namespace {
// A fresh data directory before every test, so tests also stay independent when run in one process.
struct FreshHome : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { test_fresh_home(); }
};
}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    test_fresh_home();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
