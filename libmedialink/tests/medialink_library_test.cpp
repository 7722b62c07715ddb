#include "libmedialink/media_global.h"
#include "libmedialink/medialink.h"

#include <gtest/gtest.h>

TEST(MediaLinkLibrary, InitialiseOnceThenShutDownAndAgain)
{
    EXPECT_EQ(MEDIALINK_UnInitialize(), 0) << "not initialised: nothing to do";
    ASSERT_EQ(MEDIALINK_Initialize(7, 200000, 0, 500), 0);
    CGlobal& global = CGlobal::Instance();
    EXPECT_EQ(global.GetInitFlag(), 7);
    EXPECT_TRUE(global.IsInPool());
    EXPECT_NE(MEDIALINK_GetDecHandle(), nullptr);

    EXPECT_EQ(MEDIALINK_Initialize(9, 128, 2000, 2), 0);
    EXPECT_EQ(global.GetInitFlag(), 7) << "a second initialisation changes nothing";

    EXPECT_EQ(MEDIALINK_SetDirSvr("127.0.0.1", 6605), 0);
    EXPECT_EQ(MEDIALINK_SetSession("abc"), 0);
    EXPECT_EQ(global.GetSession(), "abc");

    EXPECT_EQ(MEDIALINK_UnInitialize(), 0);
    EXPECT_FALSE(global.IsInPool());
    EXPECT_EQ(MEDIALINK_Initialize(3, 128, 2000, 2), 0) << "may be initialised again";
    EXPECT_EQ(global.GetInitFlag(), 3);
    EXPECT_EQ(MEDIALINK_UnInitialize(), 0);
}
