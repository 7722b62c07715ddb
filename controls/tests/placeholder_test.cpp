/*
 * Holds one test that passes without checking any controls code.
 */
#include <gtest/gtest.h>

TEST(ControlsPlaceholder, Builds)
{
    SUCCEED();
}
