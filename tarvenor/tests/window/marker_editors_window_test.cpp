// The marker editor and the search area editor as real windows against the
// loopback platform server (the server library logged in, no program): a
// new circle as the map hands it over, saved with the server's id; a server
// refusal that keeps the editor open; a line; an edit redrawn only on the
// map that draws it; the search area editor's fields. Screenshots of both.
#include "controls/window/messaging.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/common_vehicle.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/tiles/tile_fetcher.h"
#include "components/libmapview/view/map_window.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/pickers/color_picker.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/program_paths.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/mapobj/dlg_fence_time.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/shell/export/map_object_helpers.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/login_codes.h"
#include "tools/platform-sim/map_objects.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace marker_editors_window_test {

using namespace mappane;
using test_support::LoginCodes;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Reads the loaded language table at call time, so it needs the language file that SetUp sets.
// Expected texts come from the same table as the editor's, so the tests compare ids and not
// wording.
std::wstring Text(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

// Fixed-width marker fields may be filled to the last byte with no terminator. strnlen stops at
// the width, so such a field is read without running into the next one.
std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

// Gives each test a fresh server, login and frame, because the tests count on the server's first
// new marker id being 1000 and on an empty marker store. The model, the message responder and the
// handle list are process-wide, so TearDown empties them for the next test.
class MarkerEditorsWindowTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, while SetUp runs before each of them.
    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(fleet_test::SourceRoot() + "/dist/Language/english").wstring());
        // A new simulator per test restarts the id count and drops refusals set by an earlier
        // test. Three vehicles are enough, since the tests here work on markers.
        m_sim = std::make_unique<sim::PlatformSim>(sim::SimOptions{.vehicles = 3});
        ASSERT_TRUE(m_sim->Start());
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        // Registered before the login call, so the login result that WaitFirst waits for cannot
        // arrive while nobody listens.
        ASSERT_EQ(SVRLINK_RegLoginMsg(&m_codes, &LoginCodes::Callback), 0);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_EQ(m_codes.WaitFirst(), 0);
        // The add and edit requests go out after this point. TearDown stops the manager again with
        // SVRLINK_MCStopWork.
        ASSERT_TRUE(login_test_env::StartOwnCommandManager());
        // The store is a singleton and may still hold markers from other tests in the process. The
        // refusal test expects a count of exactly 0.
        Store()->DeleteAllMarker();
        Store()->SetFormatUtf8(1);
        // Records the text of each tip and answers 1, so no one has to close a message. The lambda
        // holds this, so TearDown must clear it before the fixture is gone.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_tips.push_back(text);
            return 1;
        });
        // Wide enough for the two map panes that StartMaps lays side by side: the first spans 0 to
        // 440, the second 450 to 890.
        m_frame = new wxFrame(nullptr, wxID_ANY, "marker editors", wxPoint(20, 20), wxSize(900, 680));
        m_frame->Show();
        // The tests click and type with simulated input, which needs windows that are really on
        // screen.
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
    }

    // Takes things down in the reverse of their use: windows first, then the map component, then
    // the server link, and the simulator last, so that the client disconnects from a server that
    // still runs.
    void TearDown() override
    {
        SetMsgTipResponder({});
        if (m_frame)
            m_frame->Destroy();
        // Destroy on a top-level window only queues the deletion. Pumping events lets it happen,
        // so the map panes, which are children of the frame, are gone before the map component is
        // shut down.
        Pump(20);
        // Set by StartMaps alone, so tests without maps skip this.
        if (m_mapStarted)
            MAP_UnInitialize();
        SVRLINK_MCStopWork();
        // m_codes is a member of the fixture, so the library must drop its pointer to it before
        // the fixture ends.
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_UnInitialize();
        Pump(20);
        // Marker handles belong to maps that no longer exist here. If they stayed in the
        // singleton, a later test could look up a handle of a destroyed map.
        CMapMarkerListData::GetInstance()->RemoveMode(-1);
        for (int mode = 0; mode < 3; ++mode)
            CMapMarkerListData::GetInstance()->RemoveMode(mode);
        Store()->DeleteAllMarker();
        fleet_test::ClearModel();
        m_sim.reset();
    }

    static CVMgrMyMapInfomation* Store() { return CStaticObject<CVMgrMyMapInfomation>::GetInstance(); }
    static std::string Shot(const char* name)
    {
        // Does nothing when the folder is already there, so callers need not prepare it.
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    // Shown modeless: OK and Cancel then hide it with their code.
    template <class Dialog>
    Dialog* Open(Dialog* dialog)
    {
        dialog->Show();
        // EXPECT and not ASSERT, because ASSERT macros return without a value and this method
        // returns the dialog.
        EXPECT_TRUE(WaitUntil([&] { return dialog->IsShownOnScreen(); }, 5000));
        // Brings the dialog above the main frame, so that simulated clicks land on it.
        dialog->Raise();
        Pump(120);
        return dialog;
    }

    // Replaces the text of an edit by typing it.
    void TypeInto(wxTextCtrl* edit, const std::string& text)
    {
        edit->SetFocus();
        // With the whole text selected, the first typed character replaces the old value: "1500"
        // becomes "2", then "24", and so on to "2400".
        edit->SelectAll();
        Pump(30);
        // Simulated keys go to the active window, not to a chosen control, so the edit's top-level
        // window has to be active before typing starts.
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(edit))) {
            top->Raise();
            WaitUntil([&] { return top->IsActive(); }, 3000);
        }
        wxUIActionSimulator keys;
        // With no characters to type, nothing would replace the selection, so Delete clears it.
        if (text.empty())
            keys.Char(WXK_DELETE);
        // Events are pumped after each key, so the edit handles the characters in order and the
        // input queue stays short.
        for (char c : text) {
            keys.Char(c);
            Pump(15);
        }
        // Waits for one character at least, or none for an empty text. The full length cannot be
        // required, because an edit may cut the input: the search area's name keeps 16 of 18
        // characters.
        ASSERT_TRUE(WaitUntil([&] { return edit->GetValue().size() >= std::min<size_t>(text.size(), 1); }, 3000));
        Pump(50);
    }

    bool OkEnabled(CDlgMarkerPoint* dialog) { return dialog->GetOkButton()->IsEnabled(); }

    // Real-time and track maps as the map pane test makes them.
    void StartMaps()
    {
        // Settings, privileges and the start position are all put in place before the panes are
        // created, because the panes start from them.
        ASSERT_TRUE(fleet_test::LoadModel(m_sim->GetFleet()));
        CConfigPelquinINI* store = CStaticObject<CConfigPelquinINI>::GetInstance();
        store->UpdateIniInt(INI_ID_MAP_MAPTYPE, 1);
        store->UpdateIniInt(INI_ID_IS_MAP_INSERT_VEHICLE, 0);
        store->UpdateIniInt(INI_ID_IS_ENABLE_MAP_GROUP, 0);
        store->UpdateIniInt(INI_ID_LOST_AND_FOUND, 0);
        _tagClientFunction functions{};
        functions.bySwitch[5] = 1;
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        _tagUserPrivilege administrator{};
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(administrator);
        _tagUserMapConfig config{};
        config.nMapType = 1;
        // Degrees times one million: 113960000 is longitude 113.96 and 22520000 is latitude 22.52.
        config.nCentreLongitude = 113960000;
        config.nCentreLatitude = 22520000;
        config.nZoom = 13;
        CStaticObject<CUserMapConfig>::GetInstance()->SetUserMapConfig(1, config);
        const std::string folder = platform::UserConfigDir() + "Map/";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before MAP_Initialize runs.
        std::ofstream(folder + "map.ini") << "[Tiles]\nUrl=\n";
        ASSERT_EQ(MAP_Initialize(), 0);
        // Set directly after the successful start, so a failure further down still makes TearDown
        // shut the component down.
        m_mapStarted = true;
        // Both panes are children of m_frame, which deletes them. The fixture just keeps their
        // pointers.
        m_track = new CDlgPaneMap(m_frame, kModeTrack);
        m_track->SetSize(0, 0, 440, 600);
        m_track->Start();
        m_real = new CDlgPaneMap(m_frame, kModeRealtime);
        m_real->SetSize(450, 0, 440, 600);
        m_real->Start();
        ASSERT_TRUE(WaitUntil([&] { return m_real->IsReady() && m_track->IsReady(); }));
    }
    static size_t MarkerCount(CDlgPaneMap* pane)
    {
        const auto state = mapview::Component::Get().FindMap(pane->GetMapHandle());
        // The lock covers the marker collection while it is read. The size is copied out before
        // the guard lets go.
        std::lock_guard<std::mutex> guard(state->shapesLock);
        return state->markers.All().size();
    }
    static std::wstring MarkerName(CDlgPaneMap* pane, long handle)
    {
        const auto state = mapview::Component::Get().FindMap(pane->GetMapHandle());
        std::lock_guard<std::mutex> guard(state->shapesLock);
        const mapview::MarkerShape* shape = state->markers.Find(handle);
        return shape ? shape->name : std::wstring(L"<none>");
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    LoginCodes m_codes;
    // Collects the tips of one test in order, so tests check an index, or back() when earlier tips
    // are expected too.
    std::vector<std::wstring> m_tips;
    wxFrame* m_frame = nullptr;
    bool m_mapStarted = false;
    CDlgPaneMap* m_real = nullptr;
    CDlgPaneMap* m_track = nullptr;
};

// Follows a drawn circle from the map's texts through the editor to the server and back into the
// model. The dialog is filled before it is shown, and the saved marker is then checked in three
// places: the dialog, the server's store and the client's store.
TEST_F(MarkerEditorsWindowTest, ANewCircleFromTheMapIsSavedUnderTheServersId)
{
    // The texts the map hands over for a drawn circle: centre and radius.
    auto* dialog = new CDlgMarkerPoint(m_frame);
    dialog->SetCallerTitle(L"Map");
    dialog->PrepareFromMap(MAP_MARKER_CIRCLE, L"113.950000", L"22.550000", L"1500", L"", L"");
    Open(dialog);
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), Text(69416) + L" - Map");
    // The picker keeps red in the lowest byte, so red is 0x0000FF here, while the marker's colour
    // text puts red first and is saved as "FF0000".
    EXPECT_EQ(dialog->GetColourPicker()->GetColor(), 0x0000FFu) << "red";
    EXPECT_EQ(dialog->GetRadiusEdit()->GetValue(), "1500");
    EXPECT_TRUE(dialog->GetRadiusEdit()->IsShown());
    EXPECT_EQ(dialog->GetLongitudeEdit()->GetValue(), "113.950000");
    EXPECT_EQ(dialog->GetShareCombo()->GetString(1).ToStdWstring(), Text(69408));

    // OK with no name: asked for one, nothing sent.
    ClickAt(dialog->GetOkButton());
    // Fatal on a wrong count, since the next line reads the first element.
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_EQ(m_tips[0], Text(69407));
    EXPECT_TRUE(dialog->IsShown());

    TypeInto(dialog->GetNameEdit(), "ring yard");
    TypeInto(dialog->GetRadiusEdit(), "2400");
    ASSERT_TRUE(CaptureWindowPng(dialog, Shot("marker_editor.png")));
    ClickAt(dialog->GetOkButton());
    // The dialog hides once the server has answered, so the result can be read only after this
    // wait.
    ASSERT_TRUE(WaitUntil([&] { return !dialog->IsShown(); }));
    EXPECT_EQ(dialog->GetReturnCode(), IDOK);
    ASSERT_EQ(m_tips.size(), 2u);
    EXPECT_EQ(m_tips[1], Text(10030));

    _tagGPSMapMarkerEx saved{};
    dialog->GetMarker(saved);
    MapMarkerTextsGuard guard(saved);
    EXPECT_EQ(saved.marker.nID, 1000) << "the server's first new id";
    // A new marker has 0 here; after the edit of a stored marker in a later test the value is 1.
    EXPECT_EQ(saved.marker.ucFlag, 0);
    ASSERT_TRUE(m_sim->MapObjectStore().Has(1000));
    // Stays zeroed if the id is not found, so the comparisons of name, colour and radius below
    // would fail.
    _tagGPSMapMarker onServer{};
    for (const _tagGPSMapMarker& m : m_sim->MapObjectStore().Markers())
        if (m.nID == 1000)
            onServer = m;
    EXPECT_EQ(onServer.nType, MAP_MARKER_CIRCLE);
    EXPECT_EQ(Field(onServer.szName, 32), "ring yard");
    EXPECT_EQ(Field(onServer.szColor, 10), "FF0000");
    EXPECT_EQ(onServer.usRadiusLow, 2400);
    _tagGPSMapMarkerEx* inModel = nullptr;
    ASSERT_EQ(Store()->FindMapMarkerEx(1000, &inModel), 1);
    EXPECT_EQ(Store()->GetMarkerName(1000), L"ring yard");
    dialog->Destroy();
}

// Picture paths are built from the marker id, so the test plants old files under the ids the
// server will give next: 1000 for the first save and 1001 for the second. One save has a missing
// source file, the other a real one.
TEST_F(MarkerEditorsWindowTest, AChosenPictureReplacesTheOldOneOnlyWhenItIsStored)
{
    const std::filesystem::path stored(GetMarkerPicturePath(1000));
    std::filesystem::create_directories(stored.parent_path());
    const std::filesystem::path chosen = stored.parent_path() / "chosen-picture.jpg";
    // The stream closes at the end of the statement, so the bytes are on disk before the editor
    // looks for them.
    const auto write = [](const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    write(stored, "old picture");
    // Runs one complete save of a new circle with the given picture and returns after the dialog
    // has closed. Each call uses up one server id.
    const auto save = [&](const std::filesystem::path& picture) {
        auto* dialog = new CDlgMarkerPoint(m_frame);
        dialog->PrepareFromMap(MAP_MARKER_CIRCLE, L"113.950000", L"22.550000", L"1500", L"", L"");
        Open(dialog);
        TypeInto(dialog->GetNameEdit(), "depot");
        // Sets the path directly, so no file dialog has to be operated.
        dialog->SetPicturePath(picture.wstring());
        ClickAt(dialog->GetOkButton());
        EXPECT_TRUE(WaitUntil([&] { return !dialog->IsShown(); }));
        EXPECT_EQ(dialog->GetReturnCode(), IDOK) << "the marker is saved on the server";
        dialog->Destroy();
    };

    // The chosen file is gone when the marker is saved: said, and the old picture kept.
    save(chosen);
    // One tip in all: the picture failure takes the place of the plain success text, although the
    // marker itself is saved and the dialog returns IDOK.
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_NE(m_tips[0], Text(10030));
    EXPECT_NE(m_tips[0].find(Text(39923)), std::wstring::npos) << "the failure is said";
    EXPECT_EQ(read(stored), "old picture");

    // A picture that is there takes the old one's place.
    m_tips.clear();
    write(chosen, "new picture");
    // The first save took id 1000 even though its picture failed, so the next marker gets 1001 and
    // would meet this old file.
    write(GetMarkerPicturePath(1001), "old picture");
    save(chosen);
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_EQ(m_tips[0], Text(10030));
    EXPECT_EQ(read(GetMarkerPicturePath(1001)), "new picture");
    // Leftover pictures would be found by later tests that get the same ids. Removing a file that
    // is not there is no error, so it does not matter whether the save left the chosen one in
    // place.
    for (const auto& path : {stored, chosen, std::filesystem::path(GetMarkerPicturePath(1001))})
        std::filesystem::remove(path);
}

// Sends the same polygon twice from one open dialog, first refused with code 5 and then accepted.
// After the refusal the dialog must be usable as before, with no trace of the marker on the server
// or in the client's store.
TEST_F(MarkerEditorsWindowTest, AServerRefusalKeepsTheEditorOpenWithItsFieldsEnabled)
{
    // The refusal stays in force until it is set back to 0 below.
    m_sim->MapObjectStore().SetRefusal(sim::kMapCmdAddMarker, 5);
    auto* dialog = new CDlgMarkerPoint(m_frame);
    dialog->PrepareFromMap(MAP_MARKER_POLYGON, L"113.91,113.95,113.97", L"22.51,22.58,22.52", L"00FF00", L"Triangle",
                           L"");
    Open(dialog);
    // For shapes with several points the two edits show the first and the last point as longitude
    // and latitude pairs. From 113.91,113.95,113.97 and 22.51,22.58,22.52 that gives
    // "113.91,22.51" and "113.97,22.52".
    EXPECT_EQ(dialog->GetLongitudeEdit()->GetValue(), "113.91,22.51");
    EXPECT_EQ(dialog->GetLatitudeEdit()->GetValue(), "113.97,22.52");
    EXPECT_FALSE(dialog->GetRadiusEdit()->IsShown());
    EXPECT_EQ(dialog->GetNameEdit()->GetValue(), "Triangle");
    // Kept to check that the title after a refused save is the same as before it.
    const wxString title = dialog->GetTitle();
    ClickAt(dialog->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_tips.empty(); }));
    // The tip is the text for the very code the server answered with.
    EXPECT_EQ(m_tips[0], IDIRErrorString(5));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsSaving());
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_TRUE(dialog->GetNameEdit()->IsEnabled());
    EXPECT_EQ(dialog->GetTitle(), title);
    EXPECT_FALSE(m_sim->MapObjectStore().Has(1000));
    EXPECT_EQ(Store()->GetMarkerCount(), 0u);

    // The server takes it now.
    m_sim->MapObjectStore().SetRefusal(sim::kMapCmdAddMarker, 0);
    ClickAt(dialog->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !dialog->IsShown(); }));
    EXPECT_EQ(dialog->GetReturnCode(), IDOK);
    // The refused attempt used up no id, so the accepted marker still gets 1000.
    EXPECT_TRUE(m_sim->MapObjectStore().Has(1000));
    dialog->Destroy();
}

// Lines go out under a different server command than the other shapes, so the refusal is set for
// kMapCmdAddLine. The marker starts without an id, which makes the editor treat it as new.
TEST_F(MarkerEditorsWindowTest, ALineIsSavedByTheLineRequestAndJoinsTheModel)
{
    _tagGPSMapMarkerEx line{};
    // Declared before the texts are set, so the guard covers them on every way out, a failed
    // ASSERT included.
    MapMarkerTextsGuard guard(line);
    line.marker.nType = MAP_MARKER_LINE;
    SetMapMarkerTexts(L"113.90,113.92,113.94", L"22.50,22.53,22.51", &line);
    auto* dialog = new CDlgMarkerPoint(m_frame);
    dialog->SetCallerTitle(L"Map");
    // The dialog gets a pointer to the caller's line and the new id is written through it, as the
    // check for 1000 below shows. The line must therefore outlive the dialog's work.
    dialog->SetMarker(&line);
    Open(dialog);
    EXPECT_FALSE(dialog->IsEditing());
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), Text(69414)) << "no caller text for lines";
    EXPECT_EQ(dialog->GetLatitudeEdit()->GetValue(), "113.94,22.51");
    TypeInto(dialog->GetNameEdit(), "Coast");

    // A refused line shows its text and stays open.
    m_sim->MapObjectStore().SetRefusal(sim::kMapCmdAddLine, 1);
    ClickAt(dialog->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_tips.empty(); }));
    // A refused line gives this fixed text, where a refused polygon gives the text of the server's
    // code.
    EXPECT_EQ(m_tips[0], Text(69415));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(OkEnabled(dialog));

    m_sim->MapObjectStore().SetRefusal(sim::kMapCmdAddLine, 0);
    ClickAt(dialog->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !dialog->IsShown(); }));
    EXPECT_EQ(dialog->GetReturnCode(), IDOK);
    // The refusal's tip is still in the list, so the success text is the last one and not the
    // first.
    EXPECT_EQ(m_tips.back(), Text(10030));
    EXPECT_EQ(line.marker.nID, 1000);
    // The server must get all three points, though the editor's fields show just the two ends.
    EXPECT_EQ(m_sim->MapObjectStore().LineLists(1000),
              (std::pair<std::string, std::string>{"113.90,113.92,113.94", "22.50,22.53,22.51"}));
    _tagGPSMapMarkerEx* inModel = nullptr;
    ASSERT_EQ(Store()->FindMapMarkerEx(1000, &inModel), 1);
    EXPECT_EQ(inModel->marker.nType, MAP_MARKER_LINE);
    dialog->Destroy();
}

// Draws one circle on the real-time map, renames it in the editor, and checks that the server, the
// model and that map follow while the track map gains no marker. The handle list tells which map
// draws a marker: a handle of 0 means that it is not drawn there.
TEST_F(MarkerEditorsWindowTest, AnEditIsRedrawnOnlyOnTheMapThatDrawsIt)
{
    // A failed ASSERT inside StartMaps only returns from StartMaps. This wrapper stops the test as
    // well, before it uses panes that may be null.
    ASSERT_NO_FATAL_FAILURE(StartMaps());
    // The server's demo circle, in the model and drawn on the real-time map only.
    _tagGPSMapMarkerEx circle{};
    for (const _tagGPSMapMarker& m : m_sim->MapObjectStore().Markers())
        if (m.nID == sim::kDemoCircleId)
            circle.marker = m;
    ASSERT_EQ(circle.marker.nType, MAP_MARKER_CIRCLE);
    Store()->AddMapMarkerEx(circle);
    // The handle is read right after this without a wait, so the draw command has to be finished
    // when Send returns. That also keeps the pointer to the local circle valid for as long as it
    // is used.
    wnd::Send(m_real->GetTargetId(), UM_MAP_COMMAND, kCmdDrawMarker, reinterpret_cast<LPARAM>(&circle));
    CMapMarkerListData* handles = CMapMarkerListData::GetInstance();
    const long before = handles->GetHandle(sim::kDemoCircleId, kModeRealtime);
    ASSERT_NE(before, 0);
    EXPECT_EQ(MarkerName(m_real, before), L"Ring Yard");
    const size_t trackMarkers = MarkerCount(m_track);

    // The editor works on a copy, so the circle that was drawn keeps its old name.
    _tagGPSMapMarkerEx edited = circle;
    auto* dialog = new CDlgMarkerPoint(m_frame);
    dialog->SetMarker(&edited);
    Open(dialog);
    EXPECT_TRUE(dialog->IsEditing());
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), Text(10035) + L" - " + Text(84124) + L"(Ring Yard)");
    EXPECT_EQ(dialog->GetNameEdit()->GetValue(), "Ring Yard");
    EXPECT_EQ(dialog->GetRadiusEdit()->GetValue(), "1200");
    TypeInto(dialog->GetNameEdit(), "inner ring");
    ClickAt(dialog->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !dialog->IsShown(); }));
    EXPECT_EQ(dialog->GetReturnCode(), IDOK);
    // A changed marker is confirmed with a different text than a new one, which gets 10030.
    EXPECT_EQ(m_tips.back(), Text(69115));

    // Replaced on the server under its id, redrawn on the real-time map, the track map untouched.
    EXPECT_EQ(edited.marker.nID, sim::kDemoCircleId);
    EXPECT_EQ(edited.marker.ucFlag, 1);
    for (const _tagGPSMapMarker& m : m_sim->MapObjectStore().Markers()) {
        if (m.nID == sim::kDemoCircleId) {
            EXPECT_EQ(Field(m.szName, 32), "inner ring");
        }
    }
    // No marker with a new id appears, so the edit replaced the old one and did not add a second.
    EXPECT_FALSE(m_sim->MapObjectStore().Has(1000));
    // Looked up again because a redraw may give the marker another handle; the old one is not used
    // any more.
    const long after = handles->GetHandle(sim::kDemoCircleId, kModeRealtime);
    ASSERT_NE(after, 0);
    EXPECT_EQ(MarkerName(m_real, after), L"inner ring");
    EXPECT_EQ(handles->GetHandle(sim::kDemoCircleId, kModeTrack), 0);
    EXPECT_EQ(MarkerCount(m_track), trackMarkers);
    EXPECT_EQ(Store()->GetMarkerName(sim::kDemoCircleId), L"inner ring");
    dialog->Destroy();
}

// This editor changes the caller's structure and the test checks nothing on the server. It edits
// the name and the remark, then compares the colour, the coordinates and the types with their
// values from before.
TEST_F(MarkerEditorsWindowTest, SearchAreaEditorShowsTheAreaAndWritesOnlyItsTexts)
{
    _tagSearchAreaInfo area{};
    area.marker.nID = 299998;
    area.marker.nType = MAP_MARKER_RECTANGLE;
    std::strcpy(area.marker.szName, "Depot");
    std::strcpy(area.marker.szJingDu, "113.90,113.95");
    std::strcpy(area.marker.szWeiDu, "22.50,22.55");
    std::strcpy(area.marker.szColor, "00FF00");
    const _tagSearchAreaInfo before = area;
    auto* dialog = new CDlgFenceTime(m_frame);
    // The dialog writes its texts back through this pointer, so the area must stay alive until OK
    // has been handled.
    dialog->SetArea(&area.marker);
    dialog->SetModeFlag();
    Open(dialog);
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), Text(69105) + L"(Depot)");
    // Green is the middle byte, so it reads the same in the picker's value and in the colour text.
    // The red circle above is the case that shows the byte order.
    EXPECT_EQ(dialog->GetColourPicker()->GetColor(), 0x00FF00u) << "pure green";
    EXPECT_EQ(dialog->GetLongitudeEdit()->GetValue(), "113.90,113.95");
    EXPECT_FALSE(dialog->GetLongitudeEdit()->IsEditable());
    EXPECT_EQ(wxWindow::FindFocus(), dialog->GetNameEdit());
    // Of these 18 characters the edit takes the first 16 and drops "qr".
    TypeInto(dialog->GetNameEdit(), "abcdefghijklmnopqr"); // 16 can be typed
    EXPECT_EQ(dialog->GetNameEdit()->GetValue(), "abcdefghijklmnop");
    TypeInto(dialog->GetDescriptionEdit(), "gate");
    ASSERT_TRUE(CaptureWindowPng(dialog, Shot("search_area_editor.png")));
    ClickAt(dialog->FindWindow(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !dialog->IsShown(); }));
    EXPECT_EQ(dialog->GetReturnCode(), IDOK);
    EXPECT_EQ(Field(area.marker.szName, 32), "abcdefghijklmnop");
    EXPECT_EQ(Field(area.marker.szRemark, 64), "gate");
    EXPECT_EQ(Field(area.marker.szColor, 10), "00FF00") << "written back unchanged";
    // Compares 512 bytes from the longitude text on, so bytes behind the terminator must be
    // unchanged too, which a string comparison would miss.
    EXPECT_EQ(std::memcmp(area.marker.szJingDu, before.marker.szJingDu, 512), 0);
    EXPECT_EQ(area.marker.nType, MAP_MARKER_RECTANGLE);
    EXPECT_EQ(area.nAreaType, before.nAreaType);
    dialog->Destroy();
}

} // namespace marker_editors_window_test
