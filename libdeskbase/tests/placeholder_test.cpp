/*
 * Passes once the test program has built, linked and started; checks nothing else.
 */
#include <gtest/gtest.h>

TEST(DeskbasePlaceholder, Builds)
{
    SUCCEED();
}
