// The alarm windows as real windows: the picture window over the loopback
// server's web side (the pictures of a type-38 alarm fetched into its private
// folder and stepped through with real clicks), and the handling window over
// an alarm list fed by the store.
#include "base/status_records.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/layout_checks.h"
#include "controls/pictures/pic_zoom_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/global_font.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/messaging.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/picture/dlg_alarm_pic.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/alarm_test_support.h"
#include "tools/platform-sim/http_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace alarm_windows_window_test {

using window_test::WaitUntil;

// Tests two alarm windows with real clicks, each in its own fixture. The picture tests serve
// generated PNG files from the simulated server, hand the dialog a record whose text lists the
// paths, and compare the fetched files byte for byte and the requests by count. The handling tests
// put three alarms into a store and link store and dialog both ways: the dialog reads its row from
// the store, and the store finds the dialog through DealLinks to report changes. Window updates
// arrive through the event loop, so checks after a click or a post wait for a visible state first.
std::string PngOf(int width, int height, unsigned char red)
{
    wxImage image(width, height);
    // Green and blue are fixed; the size and the red value make the two test pictures differ, so a
    // mixed-up file shows in the byte comparison.
    image.SetRGB(wxRect(0, 0, width, height), red, 90, 40);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string Shot(const char* name)
{
    // The folder is created before the path is handed out, so a capture can write to it straight
    // away.
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

std::string ReadAll(const std::wstring& path)
{
    // Binary mode keeps the bytes as they are for the comparison. A file that cannot be opened
    // gives an empty string, which fails against a real picture.
    std::ifstream in(platform::WideToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AlarmPicWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server has to run before its port is read below; login and web requests both use
        // that one port.
        ASSERT_TRUE(sim.Start());
        CMgrAppInfo& info = *CStaticObject<CMgrAppInfo>::GetInstance();
        info.SetLoginInfo(L"127.0.0.1", sim.DirectoryPort(), L"c", L"ops", nullptr, L"fleet");
        _tagGPSAppInfo app{};
        app.nWebPort = sim.DirectoryPort();
        info.SetAppInfo(app);
        // The language is chosen before the dialog is built, so that its captions come from the
        // English files.
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        dialog = new CDlgAlarmPic(nullptr);
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp() stopped at a failed start of the server.
        if (dialog)
            dialog->Destroy();
        // Lets the deferred deletion of the dialog run while the server, a member of the fixture,
        // still exists.
        window_test::Pump(50);
    }

    int Requests(const std::string& target)
    {
        int count = 0;
        // The comparison yields 0 or 1, so the sum is the number of requests for exactly this
        // target.
        for (const sim::HttpRequestRecord& request : sim.Http().Requests())
            count += request.target == target;
        return count;
    }
    bool Settled(int index)
    {
        // The index is compared first, and the download state of the picture is read only once the
        // dialog stands on it. The index must lie within the picture list.
        return dialog->GetIndex() == index && !dialog->IsDownloading() &&
               dialog->GetPictures()[static_cast<size_t>(index)].downloaded;
    }
    void Click(int id)
    {
        CCxTextButton* button = dialog->GetButton(id);
        ASSERT_TRUE(button);
        // A click on a hidden or disabled button would be lost, so the helper waits for both
        // states. A failed ASSERT leaves just this helper; the test goes on and fails at its next
        // wait.
        ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }, 10000)) << id;
        window_test::ClickAt(button);
    }

    sim::PlatformSim sim;
    CDlgAlarmPic* dialog = nullptr;
};

TEST_F(AlarmPicWindowTest, TwoPicturesAreFetchedIntoAPrivateFolderAndSteppedThroughByClicks)
{
    const std::string first = PngOf(320, 200, 200);
    const std::string second = PngOf(200, 320, 30);
    sim::HttpAnswer one;
    one.body = first;
    one.contentType = "image/png";
    sim::HttpAnswer two;
    two.body = second;
    two.contentType = "image/png";
    sim.Http().SetRoute("/up/2026/first.png", one);
    sim.Http().SetRoute("/up/2027/first.png", two); // the same last name

    _tagGPSVehicleAlarm record{};
    std::strcpy(record.szDevIDNO, "D1");
    record.sAlarmType = 38;
    // Three entries parted by semicolons. The middle one has no folder in its path and is left
    // out, so two pictures remain. The other two share their last name, which tests that the local
    // files do not overwrite each other.
    std::strcpy(record.szText, "up/2026/first.png;no-folder.png;up/2027/first.png");
    dialog->Show(true);
    dialog->SetAlarmRecord(record);
    ASSERT_EQ(dialog->GetPictures().size(), 2u);

    // The first picture arrives and is shown; both lie in one private folder.
    ASSERT_TRUE(WaitUntil([&] { return Settled(0); }, 20000));
    const std::wstring firstFile = dialog->GetPictures()[0].file;
    const std::filesystem::path folder = std::filesystem::path(platform::WideToUtf8(firstFile)).parent_path();
    EXPECT_EQ(std::filesystem::path(platform::WideToUtf8(firstFile)).filename(), "0_first.png");
    // The second picture has its path in the same folder before it is stepped to.
    EXPECT_EQ(std::filesystem::path(platform::WideToUtf8(dialog->GetPictures()[1].file)).parent_path(), folder);
    // rfind() with start 0 can match only at the beginning, so a result of 0 means that the folder
    // name has this prefix.
    EXPECT_EQ(folder.filename().string().rfind("tarvenor-alarmpic-", 0), 0u);
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
    EXPECT_EQ(ReadAll(firstFile), first);
    EXPECT_EQ(dialog->GetText(CDlgAlarmPic::IDC_INDEX)->GetLabel(), "1/2");
    EXPECT_EQ(dialog->GetPicturesShown(), 1);
    EXPECT_FALSE(dialog->GetPictureCtrl()->GetFitRect().IsEmpty());
    EXPECT_TRUE(CaptureWindowPng(dialog, Shot("alarm_picture_window.png")));

    // Next: the second picture is fetched and shown.
    Click(CDlgAlarmPic::IDC_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return Settled(1); }, 20000));
    EXPECT_EQ(ReadAll(dialog->GetPictures()[1].file), second);
    EXPECT_EQ(dialog->GetText(CDlgAlarmPic::IDC_INDEX)->GetLabel(), "2/2");
    EXPECT_EQ(dialog->GetPicturesShown(), 2);

    // Next from the last wraps to the first, shown from its file.
    Click(CDlgAlarmPic::IDC_NEXT);
    // Picture 0 was downloaded earlier, so its download state says nothing about this step. The
    // third showing proves that it was drawn again.
    ASSERT_TRUE(WaitUntil([&] { return dialog->GetIndex() == 0 && dialog->GetPicturesShown() == 3; }, 10000));
    EXPECT_EQ(dialog->GetText(CDlgAlarmPic::IDC_INDEX)->GetLabel(), "1/2");
    EXPECT_EQ(ReadAll(firstFile), first);
    // Previous from the first wraps to the last.
    Click(CDlgAlarmPic::IDC_PREVIOUS);
    ASSERT_TRUE(WaitUntil([&] { return dialog->GetIndex() == 1 && dialog->GetPicturesShown() == 4; }, 10000));
    // Four showings, but one request for each picture: stepping back to a fetched picture uses its
    // file.
    EXPECT_EQ(Requests("/up/2026/first.png"), 1);
    EXPECT_EQ(Requests("/up/2027/first.png"), 1);

    // Cancel hides the window.
    Click(CDlgAlarmPic::IDC_CANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !dialog->IsShown(); }, 10000));
}

TEST_F(AlarmPicWindowTest, OnePictureLeavesStepping)
{
    sim::HttpAnswer missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.body = "gone";
    sim.Http().SetRoute("/up/only.png", missing);
    _tagGPSVehicleAlarm record{};
    record.sAlarmType = 38;
    std::strcpy(record.szText, "up/only.png");
    dialog->Show(true);
    dialog->SetAlarmRecord(record);
    // Both conditions are needed: before the request goes out the dialog may not be downloading
    // either, so the count shows that the attempt was really made.
    ASSERT_TRUE(WaitUntil([&] { return Requests("/up/only.png") == 1 && !dialog->IsDownloading(); }, 20000));
    // A failed download keeps the buttons for another try; stepping stays off.
    EXPECT_FALSE(dialog->GetPictures()[0].downloaded);
    EXPECT_FALSE(dialog->GetButton(CDlgAlarmPic::IDC_NEXT)->IsEnabled());
    EXPECT_FALSE(dialog->GetButton(CDlgAlarmPic::IDC_PREVIOUS)->IsEnabled());
    EXPECT_TRUE(dialog->GetButton(CDlgAlarmPic::IDC_REFRESH)->IsEnabled());
    // Refresh asks the server again after the failure, which the count of 2 below confirms.
    Click(CDlgAlarmPic::IDC_REFRESH);
    ASSERT_TRUE(WaitUntil([&] { return Requests("/up/only.png") == 2 && !dialog->IsDownloading(); }, 20000));
}

// The store tells the handling window about a mark that changed on its row.
struct DealLinks : CNoAlarmStoreLinks {
    CDlgAlarmDeal* deal = nullptr;
    bool GetAlarmDealWindow(wnd::TargetId& target, int& index) override
    {
        // Without a window the store gets false, and target and index stay as they were.
        // TearDown() relies on this when it clears the pointer.
        if (!deal)
            return false;
        target = deal->GetTargetId();
        index = deal->GetAlarmIndex();
        return true;
    }
};

class AlarmDealWindowTest : public alarm_test_support::AlarmSettingsFixture {
protected:
    void SetUp() override
    {
        AlarmSettingsFixture::SetUp();
        SetGeneration(7);
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        store.SetLinks(&links);
        frame = new wxFrame(nullptr, wxID_ANY, "alarms", wxPoint(30, 30), wxSize(600, 200));
        list = new CXListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(580, 160), LVS_REPORT | LVS_OWNERDATA);
        // Of the generation-7 columns only the marks (10) and the vehicle (0) are shown.
        for (int i = 0; i <= 10; ++i)
            list->InsertColumnEx(i, i == 10 ? L"Marks" : (i == 0 ? L"Vehicle" : L"Hidden"), LVCFMT_LEFT,
                                 i == 10 ? 150 : (i == 0 ? 80 : 0));
        // A new alarm goes to the top of the store, so adding them in this order puts "first" at
        // row 0, "second" at row 1 and "third" at row 2.
        for (const char* id : {"third", "second", "first"}) {
            const _tagGPSVehicleAlarm record = alarm_test_support::MakeAlarm("D9", id, 11);
            store.AddAlarm(&record, nullptr);
        }
        // The list is virtual (LVS_OWNERDATA) and holds no rows itself, so its count must be set
        // again after each change to the store.
        list->SetItemCount(store.GetAlarmCount());
        frame->Show();
        deal = new CDlgAlarmDeal(frame, &store);
        links.deal = deal;
        deal->SetAlarmList(list);
    }
    void TearDown() override
    {
        // The store is cut off from the window before the window goes, so it cannot be led to a
        // destroyed dialog.
        links.deal = nullptr;
        store.SetLinks(nullptr);
        // The list and the dialog are children of the frame and are destroyed with it.
        frame->Destroy();
        window_test::Pump(50);
        AlarmSettingsFixture::TearDown();
    }
    std::wstring Text() const { return deal->GetAlarmTextCtrl()->GetValue().ToStdWstring(); }
    void Click(int id)
    {
        CCxTextButton* button = deal->GetButton(id);
        ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }, 10000)) << id;
        window_test::ClickAt(button);
    }

    CAlarmPluginMgr plugins;
    // The store and the classes refer to each other. The store comes first because the classes
    // need its Types() at construction; the store in turn receives the address of an object not
    // yet built, which its constructor may keep but not use.
    CAlarmDataManager store{&plugins, &classes};
    CAlarmClassifyManager classes{&store.Types()};
    DealLinks links;
    wxFrame* frame = nullptr;
    CXListCtrl* list = nullptr;
    CDlgAlarmDeal* deal = nullptr;
};

// The caption font is a setting: in a larger one the longer captions take
// the room the shorter ones leave, instead of being cut at an even share.
TEST_F(AlarmDealWindowTest, ButtonsKeepTheirCaptionsWholeInALargerFont)
{
    // Puts the font height back to -11 when the test is left, also through a failed ASSERT, so
    // that later tests do not run with the larger font.
    struct FontBack {
        ~FontBack() { CGlobalFont::GetInstance()->ResetFont(0, -11, 0, wxString()); }
    } back;
    // The dialog exists already, but it gets the larger font setting before it is first shown.
    CGlobalFont::GetInstance()->ResetFont(0, -14, 0, wxString());
    deal->SetAlarmIndex(0);
    deal->Show(true);
    CCxTextButton* confirm = deal->GetButton(CDlgAlarmDeal::IDC_CONFIRM);
    ASSERT_TRUE(WaitUntil(
        [&] { return confirm->IsShownOnScreen() && confirm->GetLabel() == "Confirm the alarm"; }, 10000));
    EXPECT_TRUE(layout_checks::LaidOutCleanly(deal));
    EXPECT_TRUE(CaptureWindowPng(deal, Shot("alarm_deal_window_large_font.png")));
}

TEST_F(AlarmDealWindowTest, ShowsTheRowsVisibleColumnsStepsAndFollowsTheConfirmedMark)
{
    deal->SetAlarmIndex(0);
    deal->Show(true);
    // Just the two columns with a width give a line; the zero-width ones are skipped. The vehicle
    // line has no value after its colon.
    const std::wstring firstRow = L"Vehicle:\r\nMarks:Not handled,Not confirmed\r\n";
    EXPECT_EQ(Text(), firstRow);
    // The label counts from 1: row 0 of three alarms reads 1/3.
    EXPECT_EQ(deal->GetCountCtrl()->GetLabel(), "Alarms waiting:1/3");
    EXPECT_FALSE(deal->GetButton(CDlgAlarmDeal::IDC_PREVIOUS)->IsEnabled());
    EXPECT_TRUE(deal->GetButton(CDlgAlarmDeal::IDC_CONFIRM)->IsEnabled());
    // Every caption whole ("Confirm the alarm" was cut).
    EXPECT_TRUE(layout_checks::LaidOutCleanly(deal));

    Click(CDlgAlarmDeal::IDC_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return deal->GetCountCtrl()->GetLabel() == "Alarms waiting:2/3"; }, 10000));
    EXPECT_TRUE(deal->GetButton(CDlgAlarmDeal::IDC_PREVIOUS)->IsEnabled());

    // A row beyond the list selects the last one.
    wnd::Post(deal->GetTargetId(), CDlgAlarmDeal::UM_ALARM_RELOAD, 9, 0);
    ASSERT_TRUE(WaitUntil([&] { return deal->GetCountCtrl()->GetLabel() == "Alarms waiting:3/3"; }, 10000));
    EXPECT_FALSE(deal->GetButton(CDlgAlarmDeal::IDC_NEXT)->IsEnabled());

    // The shown alarm confirmed: the store reloads the window's row.
    store.UpdateAlarmState(AlarmIdKey::FromText("third", 5), CAlarmDataManager::kFlagConfirmed);
    ASSERT_TRUE(WaitUntil([&] { return Text() == L"Vehicle:\r\nMarks:Not handled,Confirmed\r\n"; }, 10000));
    CCxTextButton* confirm = deal->GetButton(CDlgAlarmDeal::IDC_CONFIRM);
    EXPECT_FALSE(confirm->IsEnabled());
    EXPECT_EQ(confirm->GetLabel(), "Alarm confirmed");
    EXPECT_TRUE(layout_checks::LaidOutCleanly(deal)) << "with the confirmed caption";
    EXPECT_TRUE(CaptureWindowPng(deal, Shot("alarm_deal_window.png")));

    // The handling form gets the shown alarm.
    std::vector<std::string> handled;
    // The handler is set on the class, not on this dialog, and refers to the local vector. It is
    // replaced by an empty one below, before the vector goes out of scope.
    CDlgAlarmDeal::SetHandleForm([&](wxWindow*, const _tagGPSVehicleAlarm& record) {
        // The length is bounded by the field, so an id that fills it without a terminator is still
        // read correctly.
        handled.emplace_back(record.szAlarmId, strnlen(record.szAlarmId, sizeof record.szAlarmId));
    });
    Click(CDlgAlarmDeal::IDC_HANDLE);
    EXPECT_TRUE(WaitUntil([&] { return !handled.empty(); }, 10000));
    EXPECT_EQ(handled, (std::vector<std::string>{"third"}));

    // Newer alarms and a removal above it move its row, not the alarm it
    // shows and acts on.
    const std::wstring shown = Text();
    for (const char* id : {"fourth", "fifth"}) {
        const _tagGPSVehicleAlarm record = alarm_test_support::MakeAlarm("D9", id, 11);
        store.AddAlarm(&record, nullptr);
    }
    // With the two new alarms on top the rows are fifth, fourth, first, second, third. Removing
    // row 2 moves "third" from row 4 to row 3.
    store.RemoveAlarmAt(2); // "first"
    list->SetItemCount(store.GetAlarmCount());
    // Read without a wait: the index has moved by the time the store calls return, while the count
    // label follows through the event loop.
    EXPECT_EQ(deal->GetAlarmIndex(), 3);
    ASSERT_TRUE(WaitUntil([&] { return deal->GetCountCtrl()->GetLabel() == "Alarms waiting:4/4"; }, 10000));
    EXPECT_EQ(Text(), shown);
    Click(CDlgAlarmDeal::IDC_HANDLE);
    EXPECT_TRUE(WaitUntil([&] { return handled.size() == 2; }, 10000));
    EXPECT_EQ(handled.back(), "third");
    // Once its alarm left the list, the window shows the row at its place.
    store.RemoveAlarmAt(3);
    list->SetItemCount(store.GetAlarmCount());
    EXPECT_TRUE(WaitUntil([&] { return deal->GetCountCtrl()->GetLabel() == "Alarms waiting:3/3"; }, 10000));
    Click(CDlgAlarmDeal::IDC_HANDLE);
    EXPECT_TRUE(WaitUntil([&] { return handled.size() == 3; }, 10000));
    EXPECT_EQ(handled.back(), "second");
    CDlgAlarmDeal::SetHandleForm({});

    // Closing stops the redraws; opening again redraws at once.
    deal->Close();
    ASSERT_TRUE(WaitUntil([&] { return !deal->IsShown(); }, 10000));
    // The dialog is hidden and not destroyed by Close(), so its timer can still be asked for here.
    EXPECT_FALSE(deal->IsTimerRunning(CDlgAlarmDeal::TIMER_REDRAW));
}

} // namespace alarm_windows_window_test
