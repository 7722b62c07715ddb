// The drawing surface's answers, called directly and through the built library.
#include "components/libvideodraw/videodraw.h"
#include "platform/dyn_lib.h"

#include <gtest/gtest.h>

TEST(VideoDrawSupport, TheSurfaceRotates)
{
    EXPECT_EQ(VIDEODRAW_IsSupport(), 1);
}

TEST(VideoDrawSupport, TheLibraryExportsTheEntryPoint)
{
    platform::DynLib library;
    ASSERT_TRUE(library.Open(VIDEODRAW_LIBRARY_PATH)) << library.LastError();
    using IsSupportFn = int (*)();
    const auto isSupport = library.Function<IsSupportFn>("VIDEODRAW_IsSupport");
    ASSERT_NE(isSupport, nullptr) << library.LastError();
    EXPECT_EQ(isSupport(), 1);
}
