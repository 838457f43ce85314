// Every test process gets a fresh data directory, so nothing touches the real one or the working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "test_support.hpp"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    test_fresh_home();
    return RUN_ALL_TESTS();
}
