// GoogleTest main for window-free tests.
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::TestEnvironment env;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
