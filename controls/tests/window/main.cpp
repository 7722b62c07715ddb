// Window tests of every module: the toolkit starts only when tests run
// (listing needs no display), on the main thread, and stays up for every test.
#include "controls/window/main_thread.h"
#include "controls/window/messaging.h"
#include "controls/skin/img_gdiplus.h"
#include "testsupport/case_watchdog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>


// Outside an anonymous namespace: the macro defines wxGetApp() for it.
class WindowTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(WindowTestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing needs no toolkit (GoogleTest took the flag out of argv).
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    test_support::InstallCaseWatchdog();
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "window tests: the toolkit did not start (no display?)\n");
        return 1;
    }
    // The image handlers the program registers at start-up.
    GdiplusStartupImages();
    // A window call off the main thread fails the running test (tests that
    // check the rule install their own handler).
    wnd::SetMainThreadFaultHandler([](const char* what, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "window call off the main thread: " << what;
    });
    // A toolkit assertion fails the running test instead of opening a
    // dialog that would wait for a click nobody makes.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str().data(), line)
            << "toolkit assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
            << msg.utf8_str().data();
    });
    const int result = RUN_ALL_TESTS();
    wnd::ShutdownMessaging();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
