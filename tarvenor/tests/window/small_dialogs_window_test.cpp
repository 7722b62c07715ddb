// The small popups as real windows, driven by clicks and keys through the
// display server: the column chooser, the time-of-day range picker, the
// business time dialog (also as the business-time chooser), the download
// progress window with a download that writes a file on a worker, and their
// screenshots.
#include "base/media_records.h"
#include "controls/base/system_time.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/list_ctrl.h"
#include "platform/code_page.h"
#include "controls/tests/window/real_input.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/fleet/device_pane/business_time_dialog_chooser.h"
#include "tarvenor/shell/dialogs/dlg_attribute.h"
#include "tarvenor/shell/dialogs/dlg_business_time.h"
#include "tarvenor/shell/dialogs/dlg_download.h"
#include "tarvenor/shell/dialogs/dlg_time_rangle.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timectrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace small_dialogs_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

// The folder is made first because the capture writes straight into it. The name is appended
// without a separator, so the folder string has to end in one.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

using window_test::ClickAt;
using window_test::PressKeys;

// Shows the dialog modeless and waits until it is on the screen.
void ShowAndWait(wxDialog* dialog)
{
    dialog->Show();
    // A fatal assertion leaves this helper only, and the calling test goes on, so the later checks
    // of a test still run against a dialog that did not appear in time.
    ASSERT_TRUE(WaitUntil([&] { return dialog->IsShownOnScreen(); }, 5000));
    // Real clicks land on whatever window is on top at that point of the screen, so the dialog is
    // raised and the events are pumped before a test starts clicking.
    dialog->Raise();
    Pump(120);
}

// ---------------------------------------------------------- column chooser

class ColumnChooserTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // The theme's list colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_frame = new wxFrame(nullptr, wxID_ANY, "alarm list", wxPoint(40, 40), wxSize(500, 300));
        // The list is a child of the frame and goes with it, so TearDown destroys the frame alone.
        m_target = new CListCtrl(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(480, 260));
        // Width 0 means hidden. The four columns cover a shown one, a hidden one with a heading, a
        // hidden one without, and a shown one after the gap, so row numbers and column numbers
        // differ: row 2 of the chooser is column 3.
        const std::pair<const char*, int> columns[] = {{"Vehicle", 120}, {"Driver", 0}, {"", 0}, {"Time", 60}};
        for (int c = 0; c < 4; ++c)
            m_target->InsertColumn(c, columns[c].first, LVCFMT_LEFT, columns[c].second);
        m_frame->Show();
        Pump(30);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Destroying a top-level window is put off until the event loop is idle. Pumping here lets
        // the frame and its children go before the base fixture takes its environment down.
        Pump(20);
        LoginEnvFixture::TearDown();
    }

    // The target is set before the dialog is shown, so the rows are there once this returns. A
    // null target is allowed and gives an empty chooser. The caller destroys the dialog.
    CDlgAttribute* Open(CListCtrl* target)
    {
        auto* dlg = new CDlgAttribute(m_frame);
        dlg->SetListCtrl(target);
        ShowAndWait(dlg);
        return dlg;
    }
    // Gives a point in the list's client coordinates, 60 pixels in from the row's left edge and
    // half way down its height, ready for ClickAt.
    static wxPoint RowPoint(CListCtrl* list, int row)
    {
        wxRect rect;
        list->GetItemRect(row, rect, LVIR_BOUNDS);
        return wxPoint(rect.x + 60, rect.y + rect.height / 2);
    }
    // Reads the widths from the target list and not from the dialog, so the result tells whether a
    // choice was really applied. The 4 must match the number of columns SetUp inserts.
    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (int c = 0; c < 4; ++c)
            widths.push_back(m_target->GetColumnWidth(c));
        return widths;
    }

    wxFrame* m_frame = nullptr;
    CListCtrl* m_target = nullptr;
};

// Clicks change only the check marks in the chooser; the target list gets its new widths when OK
// is pressed. The test checks both moments, before and after OK.
TEST_F(ColumnChooserTest, OffersShownAndNamedHiddenColumnsAndOkAppliesTheClicks)
{
    CDlgAttribute* dlg = Open(m_target);
    CAttributeChooserList* list = dlg->GetChooserList();
    EXPECT_EQ(dlg->GetLabel(), Text(84311));
    // Fatal, because the checks below index rows 0 to 2. The column without a heading is left out,
    // which makes three rows from four columns.
    ASSERT_EQ(list->GetItemCount(), 3);
    const std::vector<attribute_rules::ChooserRow> rows = list->Rows();
    EXPECT_EQ(rows[0].heading, L"Vehicle");
    EXPECT_EQ(rows[1].heading, L"Driver");
    EXPECT_EQ(rows[2].heading, L"Time");
    // Each row remembers its column in the target: leaving out column 2 makes the third row point
    // at column 3, and OK has to use that number and not the row's.
    EXPECT_EQ((std::vector<int>{rows[0].column, rows[1].column, rows[2].column}), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ((std::vector<bool>{rows[0].checked, rows[1].checked, rows[2].checked}),
              (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("column_chooser.png")));

    ClickAt(list, RowPoint(list, 1)); // shows the driver
    ClickAt(list, RowPoint(list, 0)); // hides the vehicle
    // Five pixels above the lower edge lies below the three rows, so this click hits no row and
    // must not toggle one.
    ClickAt(list, wxPoint(40, list->GetClientSize().y - 5)); // below the rows: nothing
    // The item data holds the check mark, 1 for shown and 0 for hidden. After the clicks it reads
    // 0, 1, 1.
    EXPECT_EQ(list->GetItemDataV(0), 0);
    EXPECT_EQ(list->GetItemDataV(1), 1);
    EXPECT_EQ(list->GetItemDataV(2), 1);
    EXPECT_EQ(Widths(), (std::vector<int>{120, 0, 0, 60})); // nothing before OK
    ClickAt(dlg->FindWindow(IDOK));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    // A column switched on from width 0 gets 80, one switched off gets 0, and the untouched ones
    // keep 0 and 60.
    EXPECT_EQ(Widths(), (std::vector<int>{0, 80, 0, 60}));
    dlg->Destroy();
    Pump(20);
}

// Both ways of giving up must drop clicks that were already made, and a chooser without a target
// list must still open and close with OK.
TEST_F(ColumnChooserTest, CancelAndEscChangeNothingAndNoTargetOffersNothing)
{
    for (const bool useEsc : {false, true}) {
        CDlgAttribute* dlg = Open(m_target);
        CAttributeChooserList* list = dlg->GetChooserList();
        ClickAt(list, RowPoint(list, 1));
        ClickAt(list, RowPoint(list, 2));
        // Proves that the clicks arrived. Without it the unchanged widths below could just as well
        // come from clicks that missed.
        EXPECT_EQ(list->GetItemDataV(1), 1);
        if (useEsc)
            PressKeys(list, {WXK_ESCAPE});
        else
            ClickAt(dlg->FindWindow(IDCANCEL));
        EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 3000)) << useEsc;
        EXPECT_EQ(dlg->GetReturnCode(), IDCANCEL);
        // Driver was ticked on and Time ticked off, which OK would have turned into other widths.
        // Both columns still have their first values.
        EXPECT_EQ(Widths(), (std::vector<int>{120, 0, 0, 60}));
        dlg->Destroy();
        Pump(40);
    }

    CDlgAttribute* empty = Open(nullptr);
    EXPECT_EQ(empty->GetChooserList()->GetItemCount(), 0);
    ClickAt(empty->FindWindow(IDOK));
    EXPECT_EQ(empty->GetReturnCode(), IDOK);
    empty->Destroy();
    Pump(20);
}

// The limits are tried twice, by dragging the border with the mouse and by SetSize from code, and
// then the placement of the children is compared with the layout rule.
TEST_F(ColumnChooserTest, ResizingByTheBorderStaysWithinItsLimitsAndTheListFollows)
{
    CDlgAttribute* dlg = Open(m_target);
    // Moved to the upper left of the screen so that the corner has room to be dragged outwards.
    dlg->Move(10, 10);
    Pump(50);
    wxUIActionSimulator mouse;
    auto dragCorner = [&](wxPoint by) {
        const wxRect frame = dlg->GetScreenRect();
        // The bottom right point is the last pixel inside the frame; two pixels further in is
        // still on the border that resizes.
        const wxPoint corner = frame.GetBottomRight() - wxPoint(2, 2);
        mouse.MouseMove(corner);
        Pump(30);
        mouse.MouseDown();
        Pump(30);
        // The way is split into four moves with events pumped in between, so the drag is seen as a
        // movement. For (900, 700) the corner goes by (225, 175), (450, 350), (675, 525) and then
        // the full distance.
        for (int step = 1; step <= 4; ++step) {
            mouse.MouseMove(corner + wxPoint(by.x * step / 4, by.y * step / 4));
            Pump(30);
        }
        mouse.MouseUp();
        Pump(80);
    };
    // The distance is chosen larger than the limits allow, so the drag has to end at the maximum
    // size; the next one does the same towards the minimum.
    dragCorner(wxPoint(900, 700));
    EXPECT_TRUE(WaitUntil([&] { return dlg->GetSize() == attribute_rules::kMaxSize; }, 3000)) << dlg->GetSize().x
                                                                                               << "x" << dlg->GetSize().y;
    dragCorner(wxPoint(-700, -600));
    EXPECT_TRUE(WaitUntil([&] { return dlg->GetSize() == attribute_rules::kMinSize; }, 3000)) << dlg->GetSize().x
                                                                                               << "x" << dlg->GetSize().y;
    dlg->SetSize(wxSize(2000, 100));
    // Width and height are limited separately: 2000 comes down to 800 while 100 goes up to 300 in
    // the same call.
    EXPECT_EQ(dlg->GetSize(), wxSize(800, 300));
    dlg->SetSize(wxSize(500, 450));
    Pump(50);
    // The expected places come from the same rule function the layout is built on, applied to the
    // present client area, so the check holds whatever the window borders measure.
    const attribute_rules::ListPlace place = attribute_rules::PlaceList(wxRect(dlg->GetClientSize()), 30);
    EXPECT_EQ(dlg->GetChooserList()->GetRect(), place.list);
    EXPECT_EQ(dlg->GetChooserList()->GetColumnWidth(0), place.firstColumnWidth);
    const wxRect ok = dlg->FindWindow(IDOK)->GetRect();
    // GetBottom is the last row of pixels inside the button, so one is added to get its lower
    // edge. That edge keeps 12 pixels from the bottom of the client area.
    EXPECT_EQ(ok.GetBottom() + 1, dlg->GetClientSize().y - 12);
    dlg->Destroy();
    Pump(20);
}

// ------------------------------------------------------- time range picker

class TimeRangeTest : public LoginEnvFixture {
protected:
    // Both limits are seconds since midnight and are set before the dialog is shown. The dialog
    // has no parent, so each test has to destroy it itself.
    CDlgTimeRangle* Open(uint32_t start, uint32_t end)
    {
        auto* dlg = new CDlgTimeRangle(nullptr);
        dlg->SetRange(start, end);
        ShowAndWait(dlg);
        return dlg;
    }
    static wxString Label(wxWindow* dlg, int id) { return dlg->FindWindow(id)->GetLabel(); }
    // Turns the picker's fields into seconds since midnight, the unit of SetRange: 07:59:59 gives
    // 25200 + 3540 + 59 = 28799.
    static uint32_t PickerSeconds(const wxTimePickerCtrl* picker)
    {
        int h = 0, m = 0, s = 0;
        picker->GetTime(&h, &m, &s);
        return static_cast<uint32_t>(h * 3600 + m * 60 + s);
    }
    // Clicks the hour field of the picker and types arrows through it.
    static void Type(wxTimePickerCtrl* picker, std::initializer_list<int> keys)
    {
        // Eight pixels from the left edge is inside the hour field, so each call starts at the
        // hour whatever field was active before. A right arrow then moves on to the minutes and
        // the seconds.
        ClickAt(picker, wxPoint(8, picker->GetClientSize().y / 2));
        PressKeys(picker, keys);
    }
};

// One dialog goes through three refusals and then an accepted range. Each refusal adds one
// message, and the growing message count shows that a check fired exactly once.
TEST_F(TimeRangeTest, NotesShowTheRangeAndEachCheckKeepsTheDialogOpen)
{
    CDlgTimeRangle* dlg = Open(8 * 3600, 10 * 3600);
    EXPECT_EQ(Label(dlg, CDlgTimeRangle::IDC_NOTE_START), "(>=08:00:00)");
    EXPECT_EQ(Label(dlg, CDlgTimeRangle::IDC_NOTE_END), "(=<10:00:00)");
    EXPECT_EQ(Label(dlg, CDlgTimeRangle::IDC_LABEL_START), Text(84000));
    EXPECT_EQ(PickerSeconds(dlg->GetStartPicker()), 8u * 3600);
    EXPECT_EQ(PickerSeconds(dlg->GetEndPicker()), 10u * 3600);
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("time_range.png")));

    // 08:00:00 one second down: hour, minute and second each stepped down.
    Type(dlg->GetStartPicker(), {WXK_DOWN, WXK_RIGHT, WXK_DOWN, WXK_RIGHT, WXK_DOWN});
    // 07:59:59 is the latest start that is still too early for a range beginning at 08:00:00, so
    // the check is tried right at its edge.
    ASSERT_EQ(PickerSeconds(dlg->GetStartPicker()), 7u * 3600 + 59 * 60 + 59);
    ClickAt(dlg->FindWindow(CDlgTimeRangle::IDC_OK));
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], Text(80201) + L"08:00:00");
    EXPECT_TRUE(dlg->IsShown());

    // Both at 09:00:00.
    Type(dlg->GetStartPicker(), {WXK_UP, WXK_UP, WXK_RIGHT, WXK_UP, WXK_RIGHT, WXK_UP});
    Type(dlg->GetEndPicker(), {WXK_DOWN});
    // From 07:59:59, two ups bring the hour to 9, and one up each turns minute and second from 59
    // to 0 without carrying into the field before. That is 09:00:00 exactly.
    ASSERT_EQ(PickerSeconds(dlg->GetStartPicker()), 9u * 3600);
    ASSERT_EQ(PickerSeconds(dlg->GetEndPicker()), 9u * 3600);
    ClickAt(dlg->FindWindow(CDlgTimeRangle::IDC_OK));
    ASSERT_EQ(m_messages.texts.size(), 2u);
    // Start and end are both inside the range here, so this message is about their order alone: an
    // end equal to the start is refused.
    EXPECT_EQ(m_messages.texts[1], Text(80203));

    // The end past 10:00:00.
    Type(dlg->GetEndPicker(), {WXK_UP, WXK_UP});
    ClickAt(dlg->FindWindow(CDlgTimeRangle::IDC_OK));
    ASSERT_EQ(m_messages.texts.size(), 3u);
    // The end stands at 11:00:00 after two ups from 9. The message names the limit of the range,
    // not the time that was entered.
    EXPECT_EQ(m_messages.texts[2], Text(80202) + L"10:00:00");
    EXPECT_TRUE(dlg->IsShown());
    // A refused entry must not leak out: the getters still give the range that was set until an
    // entry is accepted.
    EXPECT_EQ(dlg->GetBeginTime(), 8u * 3600);
    EXPECT_EQ(dlg->GetEndTime(), 10u * 3600);

    // 09:00:00 to 10:00:00 is taken, by Enter as by the button.
    Type(dlg->GetEndPicker(), {WXK_DOWN});
    // The end is back at 10:00:00, which is the limit itself, so the limit counts as allowed.
    // Enter is pressed inside the picker to show that it reaches the same checks as the button.
    PressKeys(dlg->GetEndPicker(), {WXK_RETURN});
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 3000));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(dlg->GetBeginTime(), 9u * 3600);
    EXPECT_EQ(dlg->GetEndTime(), 10u * 3600);
    EXPECT_EQ(m_messages.texts.size(), 3u);
    dlg->Destroy();
    Pump(20);
}

// With a single possible time there is nothing to choose, so the modal run has to end by itself;
// the test sends no input to the first two dialogs.
TEST_F(TimeRangeTest, OneTimeOfDayClosesAtOnceWithOkAndLateValuesShowAsTheLastSecond)
{
    // In the second pair 90000 lies past the last second of the day, 86399. Limited to that second
    // it equals the start, so this pair also counts as one time of day.
    for (const auto& [start, end] : {std::pair<uint32_t, uint32_t>{3600, 3600}, {86399, 90000}}) {
        CDlgTimeRangle dlg(nullptr);
        dlg.SetRange(start, end);
        EXPECT_EQ(RunModal(dlg), IDOK) << start;
        EXPECT_EQ(dlg.GetBeginTime(), start);
        // The getter gives 90000 back as it was set; the limit to 23:59:59 concerns what is shown
        // and compared.
        EXPECT_EQ(dlg.GetEndTime(), end);
    }

    CDlgTimeRangle* dlg = Open(3600, 90000);
    EXPECT_EQ(Label(dlg, CDlgTimeRangle::IDC_NOTE_END), "(=<23:59:59)");
    EXPECT_EQ(PickerSeconds(dlg->GetEndPicker()), 86399u);
    // Leaving with Esc keeps the range as given, including the 90000 that the picker could show
    // only as 23:59:59.
    PressKeys(dlg->GetStartPicker(), {WXK_ESCAPE});
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 3000));
    EXPECT_EQ(dlg->GetReturnCode(), IDCANCEL);
    EXPECT_EQ(dlg->GetBeginTime(), 3600u);
    EXPECT_EQ(dlg->GetEndTime(), 90000u);
    dlg->Destroy();
    Pump(20);
}

// ---------------------------------------------------- business time dialog

class BusinessTimeTest : public LoginEnvFixture {
protected:
    static SYSTEMTIME Today(int hour)
    {
        const SYSTEMTIME now = platform::GetLocalTime();
        // The structure starts zeroed, so the fields not set here compare as zero. Same compares
        // all bytes, which means the dialog has to leave those fields at zero too.
        SYSTEMTIME out{};
        out.wYear = now.wYear;
        out.wMonth = now.wMonth;
        out.wDay = now.wDay;
        out.wHour = static_cast<uint16_t>(hour);
        return out;
    }
    static bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(BusinessTimeTest, OpensOnTodayFromMidnightToElevenAndConfirmsThat)
{
    // A day that turns over while the test runs would mismatch: none does
    // within a second of midnight's reading.
    auto* dlg = new CDlgBusinessTime(nullptr);
    ShowAndWait(dlg);
    const SYSTEMTIME begin = Today(0);
    const SYSTEMTIME end = Today(23);
    // Started at -1, which no time field can hold, so a call that filled in nothing would not pass
    // for midnight.
    int h = -1, m = -1, s = -1;
    dlg->GetBeginTimePicker()->GetTime(&h, &m, &s);
    EXPECT_EQ(h * 3600 + m * 60 + s, 0);
    dlg->GetEndTimePicker()->GetTime(&h, &m, &s);
    EXPECT_EQ(h * 3600 + m * 60 + s, 23 * 3600);
    EXPECT_EQ(dlg->GetBeginDatePicker()->GetValue().GetDay(), begin.wDay);
    EXPECT_EQ(dynamic_cast<wxButton*>(dlg->FindWindow(CDlgBusinessTime::IDC_CONFIRM))->GetLabel(), L"确认");
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("business_time.png")));

    ClickAt(dlg->FindWindow(CDlgBusinessTime::IDC_CONFIRM));
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 3000));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    // The dialog was confirmed untouched, so its results are the values it opened with: today from
    // 00:00:00 to 23:00:00, equal in every field.
    EXPECT_TRUE(Same(dlg->GetBeginTime(), begin));
    EXPECT_TRUE(Same(dlg->GetEndTime(), end));
    EXPECT_TRUE(m_messages.texts.empty());
    dlg->Destroy();
    Pump(20);
}

TEST_F(BusinessTimeTest, AnEndNotAfterTheBeginIsRefusedByButtonAndByEnter)
{
    auto* dlg = new CDlgBusinessTime(nullptr);
    ShowAndWait(dlg);
    // The end time down to 00:00:00: equal to the begin.
    ClickAt(dlg->GetEndTimePicker(), wxPoint(8, dlg->GetEndTimePicker()->GetClientSize().y / 2));
    // Up from hour 23 wraps round to 0 and leaves the date alone, so begin and end are now the
    // same moment.
    PressKeys(dlg->GetEndTimePicker(), {WXK_UP});
    int h = -1, m = -1, s = -1;
    dlg->GetEndTimePicker()->GetTime(&h, &m, &s);
    ASSERT_EQ(h, 0);
    ClickAt(dlg->FindWindow(CDlgBusinessTime::IDC_CONFIRM));
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], Text(27029));
    EXPECT_TRUE(dlg->IsShown());
    // Enter in the picker has to run the same check as the button: a second message, and the
    // dialog stays open.
    PressKeys(dlg->GetEndTimePicker(), {WXK_RETURN});
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_TRUE(dlg->IsShown());
    // One second later is enough.
    ClickAt(dlg->GetEndTimePicker(), wxPoint(8, dlg->GetEndTimePicker()->GetClientSize().y / 2));
    // Two right arrows go from the hour over the minutes to the seconds, and one up makes the end
    // 00:00:01.
    PressKeys(dlg->GetEndTimePicker(), {WXK_RIGHT, WXK_RIGHT, WXK_UP});
    ClickAt(dlg->FindWindow(CDlgBusinessTime::IDC_CONFIRM));
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 3000));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(DiffSystemTimeSeconds(dlg->GetEndTime(), dlg->GetBeginTime()), 1);
    dlg->Destroy();
    Pump(20);
}

// ChooseBusinessTime blocks until its dialog closes, so the clicks have to come from a timer that
// fires inside the modal loop.
TEST_F(BusinessTimeTest, TheChooserGivesBothTimesOnConfirmAndNothingOnCancel)
{
    CBusinessTimeDialogChooser chooser(nullptr);
    IBusinessTimeChooser& asChooser = chooser;
    // While the chooser's dialog runs modally, one real click on its button.
    int button = CDlgBusinessTime::IDC_CANCEL;
    bool clicked = false;
    wxTimer script;
    script.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The chooser does not hand out its dialog, so it is looked up among the top-level windows
        // by its type.
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<CDlgBusinessTime*>(top);
            if (clicked || dlg == nullptr || !dlg->IsShownOnScreen())
                continue;
            // Set before the click so that later ticks, every 50 ms, do not click a second time
            // while the dialog is closing.
            clicked = true;
            const wxWindow* target = dlg->FindWindow(button);
            wxUIActionSimulator mouse;
            mouse.MouseMove(target->GetScreenRect().GetPosition() + target->GetSize() / 2);
            mouse.MouseClick();
        }
    });
    script.Start(50);
    SYSTEMTIME begin{}, end{};
    EXPECT_FALSE(asChooser.ChooseBusinessTime(begin, end));
    EXPECT_TRUE(clicked);
    // On cancel the two times must stay as the caller passed them, here all zero.
    EXPECT_EQ(begin.wYear, 0);
    EXPECT_EQ(end.wYear, 0);

    // The handler holds the button by reference, so the same running timer now presses Confirm.
    // Clearing the flag lets it click once more.
    button = CDlgBusinessTime::IDC_CONFIRM;
    clicked = false;
    EXPECT_TRUE(asChooser.ChooseBusinessTime(begin, end));
    script.Stop();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(Same(begin, Today(0)));
    EXPECT_TRUE(Same(end, Today(23)));
}

// ------------------------------------------------------ download progress

// A download that writes the file on a worker in pieces and posts its
// states to the notify window, as the record download does.
class CTestDownload : public IDownFile {
public:
    // Destroying a std::thread that is still joinable ends the program, so the worker is stopped
    // and joined here. This also adds one to the stop count.
    ~CTestDownload() { Stop(); }
    // Has to come before Start, because the worker reads the window and the message without the
    // lock.
    void SetNotifyWnd(wnd::TargetId window, uint32_t message) override
    {
        m_window = window;
        m_message = message;
    }
    void SetMessageCallback(void*, MessageCallback) override {}
    // Returns 1 when the worker runs and 0 when it refuses, and counts the attempt either way. A
    // worker still running must be stopped before the next start, since a joinable thread cannot
    // be assigned over.
    int Start(const _tagGPSFile* file, const std::wstring& localPath) override
    {
        ++starts;
        if (!canStart || file == nullptr)
            return 0;
        m_path = platform::WideToUtf8(localPath);
        m_stop = false;
        m_worker = std::thread([this] { Run(); });
        return 1;
    }
    // Returns 1 when there was a worker to join and 0 otherwise, and counts each call, so repeated
    // stops are harmless but visible.
    int Stop() override
    {
        ++stops;
        if (!m_worker.joinable())
            return 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
            m_wake.notify_all();
        }
        // The lock is released before the join: the worker needs it to wake from its wait, and
        // joining with it held would block both threads for good.
        m_worker.join();
        return 1;
    }
    // Lets the worker write its pieces and end (3) or fail (1, error).
    void Finish(int state, int error = 0)
    {
        // The end state is set under the lock and tested in the worker's wait condition, so it is
        // not lost when this runs before the worker has begun to wait.
        std::lock_guard<std::mutex> guard(m_lock);
        m_endState = state;
        m_endError = error;
        m_wake.notify_all();
    }

    bool canStart = true;
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    // Written by the worker and read by the test, hence atomic. It stays 0 when the download is
    // stopped first.
    std::atomic<int> piecesWritten{0};

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Nothing is written until the test decides how the download ends, which keeps the
        // progress window open for as long as a test needs it. When a stop and an end are both
        // set, the stop wins: no file and no message.
        m_wake.wait(lock, [this] { return m_stop || m_endState != 0; });
        if (m_stop)
            return;
        std::ofstream out(m_path, std::ios::binary);
        for (int piece = 0; piece < 4; ++piece) {
            // Four pieces of 1024 bytes, filled with a, b, c and d, make a file of 4096 bytes.
            out << std::string(1024, static_cast<char>('a' + piece));
            ++piecesWritten;
        }
        // Closed before the state is posted, so the file is complete on disk when the window hears
        // of the end.
        out.close();
        wnd::Post(m_window, m_message, static_cast<WPARAM>(m_endState), static_cast<LPARAM>(m_endError));
    }

    wnd::TargetId m_window = wnd::kNoTarget;
    uint32_t m_message = 0;
    std::string m_path;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    // 0 means not ended yet and keeps the worker waiting, so Finish has to be given another value.
    int m_endState = 0;
    int m_endError = 0;
    std::thread m_worker;
};

// A download task; its states are posted by the test.
class CTestTask : public CDownloadTask {
public:
    int Start() override { return ++starts; }
    int Stop() override { return ++stops; }
    int starts = 0;
    int stops = 0;
};

using MainTarget = wnd::CMessageWindowT<wxFrame>;

// A plain frame plays the main window and records the codes the dialog relays to it. The dialogs
// hold pointers to the fixture's file record, path and download, so each test destroys its dialog
// before the fixture goes.
class DownloadTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_main = new MainTarget(nullptr, wxID_ANY, "main");
        m_main->OnMessage(mainmsg::UM_DOWNLOAD_ENDED, [this](WPARAM code, LPARAM, wnd::MessagePayload&) {
            m_ended.push_back(static_cast<int>(code));
            return LRESULT(0);
        });
        m_file.iYear = 2024;
    }
    void TearDown() override
    {
        m_main->Destroy();
        Pump(20);
        LoginEnvFixture::TearDown();
    }
    CDlgDownload* Open(IDownFile* download)
    {
        auto* dlg = new CDlgDownload(nullptr);
        // Set before the dialog is shown, because showing it is what starts the download. With a
        // null download nothing starts and the window waits for a task.
        dlg->SetDownFile(download, &m_file, &m_path);
        dlg->SetMainWindowTarget(m_main->GetTargetId());
        ShowAndWait(dlg);
        return dlg;
    }

    MainTarget* m_main = nullptr;
    std::vector<int> m_ended;
    _tagGPSFile m_file{};
    TempFolder m_folder{"tarvenor-download"};
    // Built from the folder above, so it has to stay declared after it.
    std::wstring m_path = platform::Utf8ToWide(m_folder.File("alarm.jpg"));
    // Declared after the folder and therefore destroyed before it: the worker is joined while its
    // target folder still exists.
    CTestDownload m_download;
};

TEST_F(DownloadTest, ACompletedDownloadClosesTheWindowWithOk)
{
    CDlgDownload* dlg = Open(&m_download);
    EXPECT_EQ(m_download.starts.load(), 1);
    EXPECT_EQ(dlg->GetStatusText(), Text(24005));
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("download_progress.png")));
    m_download.Finish(download_state::kCompleted);
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(m_download.piecesWritten.load(), 4);
    EXPECT_EQ(std::filesystem::file_size(m_folder.File("alarm.jpg")), 4096u);
    // The window also stops a download that ended by itself, which joins the finished worker. The
    // exact number of stops is left open.
    EXPECT_GE(m_download.stops.load(), 1);
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_TRUE(m_ended.empty()); // no task, no relay
    dlg->Destroy();
    Pump(20);
}

TEST_F(DownloadTest, AFailedOrUnstartableDownloadShowsWhyAndEndsWithCancel)
{
    CDlgDownload* dlg = Open(&m_download);
    m_download.Finish(download_state::kFailed, 3);
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
    EXPECT_EQ(dlg->GetReturnCode(), IDCANCEL);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    // The error number 3 came with the posted state, and the message shown is the text looked up
    // for that number.
    EXPECT_EQ(m_messages.texts[0], IDIRErrorString(3));
    dlg->Destroy();
    Pump(20);

    CTestDownload refusing;
    refusing.canStart = false;
    auto* refused = new CDlgDownload(nullptr);
    refused->SetDownFile(&refusing, &m_file, &m_path);
    // Run modally without any input: when Start returns 0 the dialog has to report it and end by
    // itself.
    EXPECT_EQ(RunModal(*refused), IDCANCEL);
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_EQ(m_messages.texts[1], Text(24004));
    refused->Destroy();
    Pump(20);
}

TEST_F(DownloadTest, StopByTheButtonOrEscStopsTheDownloadAndEnterDoesNothing)
{
    for (const bool useEsc : {false, true}) {
        // A new download for each pass, so the counts start at 0. It lives until the end of the
        // pass, after the dialog that uses it has been destroyed.
        CTestDownload download;
        CDlgDownload* dlg = Open(&download);
        PressKeys(dlg, {WXK_RETURN});
        EXPECT_TRUE(dlg->IsShown());
        if (useEsc)
            PressKeys(dlg, {WXK_ESCAPE});
        else
            ClickAt(dlg->FindWindow(CDlgDownload::IDC_STOP));
        EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 3000)) << useEsc;
        EXPECT_EQ(dlg->GetReturnCode(), IDCANCEL);
        EXPECT_GE(download.stops.load(), 1);
        // The worker was still waiting when the stop came, so it left without writing a piece.
        EXPECT_EQ(download.piecesWritten.load(), 0);
        dlg->Destroy();
        Pump(20);
    }
}

TEST_F(DownloadTest, AnAttachedTaskIsStartedAndItsEndIsRelayedWithoutClosingTheWindow)
{
    // Opened without a download of its own; its work arrives later as a posted task.
    CDlgDownload* dlg = Open(nullptr);
    CTestTask task;
    task.m_nDevID = 987654; // no such vehicle: its names are empty
    task.m_nChannel = 2;
    ASSERT_TRUE(wnd::Post(dlg->GetTargetId(), CDlgDownload::UM_DOWNLOAD_ATTACH_TASK, 0, 0)); // no task: nothing
    // The task travels as a bare pointer and stays in use by the window, so it has to live until
    // the dialog has been destroyed and the events pumped below.
    ASSERT_TRUE(wnd::Post(dlg->GetTargetId(), CDlgDownload::UM_DOWNLOAD_ATTACH_TASK, 0,
                          reinterpret_cast<LPARAM>(&task)));
    ASSERT_TRUE(WaitUntil([&] { return task.starts == 1; }, 3000));
    EXPECT_EQ(task.m_notifyWindow, dlg->GetTargetId());
    EXPECT_EQ(task.m_notifyMessage, 0x1400u);

    // Were this state relayed, the first recorded code would be 2 and not the 1 expected below.
    ASSERT_TRUE(wnd::Post(task.m_notifyWindow, task.m_notifyMessage, 2, 0)); // not a final state
    ASSERT_TRUE(wnd::Post(task.m_notifyWindow, task.m_notifyMessage, download_state::kFailed, 5));
    ASSERT_TRUE(WaitUntil([&] { return m_ended.size() == 1; }, 3000));
    EXPECT_EQ(m_ended[0], 1);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    // The brackets would hold the vehicle's names; for an unknown vehicle both are empty and just
    // the comma is left.
    EXPECT_EQ(m_messages.texts[0], L"(,) " + Text(24009) + L" \r\n\r\n" + IDIRErrorString(5));
    EXPECT_EQ(task.stops, 1);
    EXPECT_TRUE(dlg->IsShown());

    // The window is still open after the failure and has to accept a further final state from the
    // same task, relaying it as a second code.
    ASSERT_TRUE(wnd::Post(task.m_notifyWindow, task.m_notifyMessage, download_state::kCompleted, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_ended.size() == 2; }, 3000));
    EXPECT_EQ(m_ended[1], 3);
    EXPECT_TRUE(dlg->IsShown());
    dlg->Destroy();
    Pump(20);
    // One stop for the failure, one for the completion and one when the window was destroyed.
    EXPECT_EQ(task.stops, 3); // and once more as the window went
}

} // namespace small_dialogs_window_test
