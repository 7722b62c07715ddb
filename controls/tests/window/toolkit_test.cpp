/*
 * Shows a top-level wxFrame and checks that it reports itself shown.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>

TEST(Toolkit, ShowsAFrame)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toolkit");
    frame->Show();
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
}
