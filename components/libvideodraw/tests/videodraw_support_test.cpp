// The drawing surface's answers, called directly and through the built library.
#include "components/libvideodraw/videodraw.h"
#include "platform/dyn_lib.h"

#include <gtest/gtest.h>

TEST(VideoDrawSupport, TheSurfaceRotates)
{
    EXPECT_EQ(VIDEODRAW_IsSupport(), 1);
}

// The mode outlives the call that sets it, and ending the library puts it back to 0.
TEST(VideoDrawSupport, StartEndAndTheForcedModeKept)
{
    ASSERT_EQ(VIDEODRAW_Initialize(), 0);
    EXPECT_EQ(VIDEODRAW_GetDdrawMode(), 0);
    EXPECT_EQ(VIDEODRAW_SetDdrawMode(1), 0);
    EXPECT_EQ(VIDEODRAW_GetDdrawMode(), 1);
    EXPECT_EQ(VIDEODRAW_IsSupport(), 1) << "the forced mode turns pictures too";
    EXPECT_EQ(VIDEODRAW_SetDdrawMode(0), 0);
    EXPECT_EQ(VIDEODRAW_GetDdrawMode(), 0);
    // Set to 1 again just before the end, so that the 0 read afterwards proves a reset and not a
    // value left over.
    EXPECT_EQ(VIDEODRAW_SetDdrawMode(1), 0);
    EXPECT_EQ(VIDEODRAW_UnInitialize(), 0);
    EXPECT_EQ(VIDEODRAW_GetDdrawMode(), 0);
}

// Opening yields null, and the other calls must answer 1 for that null handle; here 1 means
// refusal, unlike the 1 from VIDEODRAW_IsSupport.
TEST(VideoDrawSupport, TheDesktopDrawSurfaceIsNotAvailable)
{
    VIDEODRAW_HANDLE draw = VIDEODRAW_DWOpenDraw();
    EXPECT_EQ(draw, nullptr);
    int window = 0;
    EXPECT_EQ(VIDEODRAW_DWSetHwnd(draw, &window), 1);
    EXPECT_EQ(VIDEODRAW_DWInitDraw(draw, 16, 16, 0), 1);
    EXPECT_EQ(VIDEODRAW_DWFreeDraw(draw), 1);
    EXPECT_EQ(VIDEODRAW_DWCloseDraw(draw), 1);
}

TEST(VideoDrawSupport, TheLibraryExportsTheEntryPoints)
{
    platform::DynLib library;
    // An assertion, since the lookups below need a loaded library.
    ASSERT_TRUE(library.Open(VIDEODRAW_LIBRARY_PATH)) << library.LastError();
    using IsSupportFn = int (*)();
    const auto isSupport = library.Function<IsSupportFn>("VIDEODRAW_IsSupport");
    ASSERT_NE(isSupport, nullptr) << library.LastError();
    EXPECT_EQ(isSupport(), 1);
    using OpenDrawFn = void* (*)();
    const auto openDraw = library.Function<OpenDrawFn>("VIDEODRAW_DWOpenDraw");
    ASSERT_NE(openDraw, nullptr) << library.LastError();
    EXPECT_EQ(openDraw(), nullptr);
    // Looked up by plain name and only checked for presence. The shared function type doesn't
    // match their real signatures, so these pointers must not be called.
    for (const char* name : {"VIDEODRAW_Initialize", "VIDEODRAW_UnInitialize", "VIDEODRAW_SetDdrawMode",
                             "VIDEODRAW_DWSetHwnd", "VIDEODRAW_DWInitDraw", "VIDEODRAW_DWFreeDraw",
                             "VIDEODRAW_DWCloseDraw", "VIDEODRAW_CanvasRect", "VIDEODRAW_CanvasText",
                             "VIDEODRAW_CanvasTextSize", "VIDEODRAW_CanvasSize"})
        EXPECT_NE(library.Function<void (*)()>(name), nullptr) << name;
}
