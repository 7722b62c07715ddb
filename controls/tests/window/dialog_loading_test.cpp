// The loading window: shown and hidden around a task, deaf to Enter, Esc and
// closing, ended by PostClose, by its waiter's Signal and by the time-out.
#include "base/module_path.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/dialogs/loading_event.h"
#include "controls/dialogs/loading_waiter.h"
#include "controls/dialogs/picture_ex.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

namespace {

using window_test::Pump;

using window_test::WaitUntil;

// Loading windows on the screen now.
int ShownLoadingWindows()
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<CDlgLoadingBase*>(window) && window->IsShown())
            ++count;
    }
    return count;
}

void Key(wxWindow* window, int code)
{
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = code;
    press.SetEventObject(window);
    window->ProcessWindowEvent(press);
}

class DialogLoading : public testing::Test {
protected:
    void SetUp() override { SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/")); }
    void TearDown() override
    {
        // Whatever a failed test left open.
        for (wxWindow* window : wxTopLevelWindows) {
            if (dynamic_cast<CDlgLoadingBase*>(window))
                window->Destroy();
        }
        Pump(20);
        SetActiveTheme(nullptr);
    }
};

TEST_F(DialogLoading, ShownCentredOverAPaneAndHiddenAfterTheTask)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(50, 50), wxSize(600, 400));
    frame->Show();
    auto* loading = new CDlgLoading(frame);
    loading->ShowLoading(true, frame);
    Pump(50);
    EXPECT_TRUE(loading->IsShown());
    CPictureEx* picture = loading->GetPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetId(), CDlgLoadingBase::kPictureId);
    ASSERT_TRUE(picture->IsLoaded()); // the theme has loading.gif
    EXPECT_TRUE(picture->IsPlaying());
    EXPECT_EQ(loading->GetSize(), picture->GetPictureSize());
    const wxRect pane = frame->GetScreenRect();
    const wxRect box = loading->GetScreenRect();
    EXPECT_NEAR(box.x + box.width / 2, pane.x + pane.width / 2, 2);
    EXPECT_NEAR(box.y + box.height / 2, pane.y + pane.height / 2, 2);
    // The picture's white is see-through, the rest kept.
    EXPECT_FALSE(picture->OpaqueNonWhiteRegion().IsEmpty());

    // The task runs; Enter, Esc and closing leave the window up.
    Key(loading, WXK_RETURN);
    Key(loading, WXK_ESCAPE);
    loading->Close();
    Pump(50);
    EXPECT_TRUE(loading->IsShown());

    loading->ShowLoading(false, frame);
    EXPECT_FALSE(loading->IsShown());
    EXPECT_FALSE(picture->IsPlaying());
    loading->ShowLoading(true, frame);
    EXPECT_TRUE(picture->IsPlaying());
    loading->HideLoading();
    frame->Destroy();
    Pump(20);
}

TEST_F(DialogLoading, ModalWindowEndsAfterItsEventAndByPostClose)
{
    {
        // Signalled while it runs: IDOK at a timer tick, about a second later.
        auto event = std::make_shared<CLoadingEvent>();
        CDlgLoading loading(nullptr);
        loading.SetWaitEvent(event, 60000);
        wxTheApp->CallAfter([&] {
            Key(&loading, WXK_ESCAPE);
            loading.Close();
            event->Set();
        });
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loading.EndModal(-99); });
        guard.StartOnce(30000);
        EXPECT_EQ(RunModal(loading), IDOK);
        EXPECT_TRUE(loading.IsFinished());
    }
    {
        // Closed early by its owner; the watcher still waits on the event,
        // which the window no longer needs.
        auto event = std::make_shared<CLoadingEvent>();
        {
            CDlgLoading loading(nullptr);
            loading.SetWaitEvent(event, 60000);
            wxTheApp->CallAfter([&] { loading.PostClose(); });
            EXPECT_EQ(RunModal(loading), IDOK);
            EXPECT_FALSE(loading.IsFinished());
        }
        event->Set();
        EXPECT_TRUE(WaitUntil([&] { return !event->IsSet(); })); // the watcher took it
    }
}

TEST_F(DialogLoading, WaiterWindowClosesOnSignalFromAnotherThread)
{
    CLoadingWaiter waiter;
    waiter.SetTimeoutMs(60000);
    std::thread worker([&] { waiter.Show(); });
    worker.join();
    ASSERT_TRUE(WaitUntil([] { return ShownLoadingWindows() == 1; }));
    // The main thread stays free: it shows and animates the window.
    Pump(200);
    EXPECT_EQ(ShownLoadingWindows(), 1);
    std::thread signaller([&] { waiter.Signal(); });
    signaller.join();
    EXPECT_TRUE(WaitUntil([] { return ShownLoadingWindows() == 0; }));
}

TEST_F(DialogLoading, WaiterSignalledBeforeTheWindowStartsStillClosesIt)
{
    CLoadingWaiter waiter;
    waiter.SetTimeoutMs(60000);
    std::thread worker([&] {
        waiter.Show();
        waiter.Signal();
    });
    worker.join();
    ASSERT_TRUE(WaitUntil([] { return ShownLoadingWindows() == 1; }));
    EXPECT_TRUE(WaitUntil([] { return ShownLoadingWindows() == 0; }));
}

TEST_F(DialogLoading, WaiterWindowClosesAfterTheTimeOut)
{
    CLoadingWaiter waiter;
    EXPECT_EQ(waiter.GetTimeoutMs(), 20000u);
    waiter.SetTimeoutMs(300);
    ASSERT_TRUE(waiter.Show());
    EXPECT_EQ(ShownLoadingWindows(), 1);
    EXPECT_TRUE(WaitUntil([] { return ShownLoadingWindows() == 0; }));
}

TEST_F(DialogLoading, OneSignalClosesOneOfTwoWindows)
{
    CLoadingWaiter waiter;
    waiter.SetTimeoutMs(60000);
    waiter.Show();
    waiter.Show();
    ASSERT_EQ(ShownLoadingWindows(), 2);
    waiter.Signal();
    ASSERT_TRUE(WaitUntil([] { return ShownLoadingWindows() == 1; }));
    // Two more ticks: the other window is still waiting.
    Pump(2500);
    EXPECT_EQ(ShownLoadingWindows(), 1);
    waiter.Signal();
    EXPECT_TRUE(WaitUntil([] { return ShownLoadingWindows() == 0; }));
}

// Shown and hidden before the display server answered, as around a quick
// query: the window stays hidden after the late answer, and the next show
// puts it on the screen.
TEST_F(DialogLoading, HiddenAtOnceItStaysHiddenAndShowsAgainLater)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(50, 50), wxSize(600, 400));
    frame->Show();
    auto* loading = new CDlgLoading(frame);
    loading->ShowLoading(true, frame);
    loading->ShowLoading(false, frame);
    CPictureEx* picture = loading->GetPicture();
    ASSERT_NE(picture, nullptr);
    int paints = 0;
    picture->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });

    // The server answers in order: a window shown after is painted once the
    // answers about the loading window were handled.
    auto* later = new wxFrame(nullptr, wxID_ANY, "later", wxPoint(700, 50), wxSize(200, 100));
    bool laterPainted = false;
    later->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        laterPainted = true;
        event.Skip();
    });
    later->Show();
    ASSERT_TRUE(WaitUntil([&] { return laterPainted; }));
    EXPECT_FALSE(loading->IsShown());
    EXPECT_EQ(ShownLoadingWindows(), 0);

    loading->ShowLoading(true, frame);
    EXPECT_TRUE(WaitUntil([&] { return paints > 0; })) << "the loading window never reached the screen";
    loading->HideLoading();
    later->Destroy();
    frame->Destroy();
    Pump(20);
}

} // namespace
