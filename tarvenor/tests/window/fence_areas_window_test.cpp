// The two lists of the multi-area vehicle search as real windows: the area
// list and the result list in the virtual status list, filled from the area
// data, driven by real clicks, and their screenshots.
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/window/message_window.h"
#include "controls/base/language.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/areas/area_list_ctrl.h"
#include "tarvenor/fleet/areas/fence_search_areas.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/shell/menus/menu_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace fence_areas_window_test {

using window_test::Pump;
using window_test::WaitUntil;
using ListParent = wnd::CMessageWindowT<wxPanel>;

// The first parent_path drops the file name, the next three drop window, tests and tarvenor.
// Moving this file to another depth changes how many steps are needed.
std::string SourceRoot()
{
    // tarvenor/tests/window/<this file>
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}

// Stands in for the map pane and keeps the calls in order as pairs: 13 with the marker id for
// drawing, 14 with the id for removing.
struct MapRecorder : IMapPaneLink {
    std::vector<std::pair<int, int>> calls;
    void DrawAreaMarker(const _tagSearchAreaInfo& area) override { calls.emplace_back(13, area.marker.nID); }
    void RemoveAreaMarker(int id) override { calls.emplace_back(14, id); }
};

struct TableReads : IAreaVehicleReads {
    // Each entry needs all six texts in this order, because they are read by position without a
    // size check.
    std::map<int, std::vector<std::wstring>> rows; // name, number, plate colour, driver, contact, company
    bool HasVehicle(int id) override { return rows.count(id) != 0; }
    std::wstring GetVehicleText(int id, int index) override
    {
        // Looked up with find, since operator[] would insert an empty entry for an unknown id and
        // HasVehicle would then report it as present.
        const auto it = rows.find(id);
        if (it == rows.end())
            return {};
        switch (index) {
        case VEHI_STR_NAME:
            return it->second[0];
        case VEHI_STR_MAIN_IDNO:
            return it->second[1];
        case VEHI_STR_PLATE_COLOR:
            return it->second[2];
        case VEHI_STR_TEXT_F:
            return it->second[3];
        case VEHI_STR_TEXT_G:
            return it->second[4];
        default:
            return {};
        }
    }
    std::wstring GetCompanyName(int id) override { return rows.count(id) ? rows[id][5] : std::wstring(); }
};

// The third field of SYSTEMTIME is the day of the week, left at 0 here; 17 is the day of the
// month, giving 2024-05-17.
SYSTEMTIME At(int hour, int minute)
{
    return SYSTEMTIME{2024, 5, 0, 17, static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), 0, 0};
}

class FenceAreasWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language comes before the columns and cells are made, as the tests compare English
        // texts such as "Start area".
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(SourceRoot() + "/dist/Language/english").wstring());
        m_frame = new wxFrame(nullptr, wxID_ANY, "area search", wxPoint(40, 40), wxSize(560, 420));
        m_parent = new ListParent(m_frame, wxID_ANY);
        // With LVS_OWNERDATA a list stores no texts and asks its parent for each cell it needs.
        // Both lists must therefore be children of m_parent, whose WM_NOTIFY handler below answers
        // them.
        m_areaList = new CXListCtrlAreaTime(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(540, 150),
                                            LVS_REPORT | LVS_OWNERDATA);
        m_resultList = new CXListCtrl(m_parent, wxID_ANY, wxPoint(0, 160), wxSize(540, 210),
                                      LVS_REPORT | LVS_OWNERDATA);
        m_areaList->SetAreas(&m_areas);
        m_areas.InitAreaListColumns(m_areaList);
        m_areas.InitResultListColumns(m_resultList);
        // The window's part: cell texts, clicks and right clicks of both lists.
        m_parent->OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            // Both lists send the same notification, so hwndFrom decides whether the text comes
            // from the areas or from the found vehicles.
            if (hdr->code == LVN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMLVDispInfo*>(l);
                if (hdr->hwndFrom == m_areaList)
                    m_areas.GetDispInfo(*info);
                else
                    m_areas.GetResultDispInfo(*info);
            } else if (hdr->code == NM_CLICK && hdr->hwndFrom == m_areaList) {
                m_areas.ToggleAreaShown(*reinterpret_cast<NMListView*>(l));
            } else if (hdr->code == NM_RCLICK && hdr->hwndFrom == m_resultList) {
                // The command picked in the menu is kept in m_chosen, where the test waits for it
                // to change from -1.
                m_chosen = m_areas.ShowResultMenu(*reinterpret_cast<NMListView*>(l), m_parent);
            }
            return LRESULT(0);
        });
        m_frame->Show();
        m_frame->Raise();
        Pump(50);
    }
    void TearDown() override
    {
        // A responder set by a test captures that test's local variables by reference, so it must
        // not stay installed for the next one.
        SetPopupMenuResponder({});
        m_frame->Destroy();
        Pump(20);
    }

    // A real click at the centre of a cell, through the display server.
    void ClickCell(CListCtrl* list, int row, int column, bool right = false)
    {
        wxRect rect;
        ASSERT_TRUE(list->GetSubItemRect(row, column, LVIR_BOUNDS, rect));
        // For column 0 the bounds are those of the whole row. Cut to the column's width, 35 in the
        // area list, the click lands about 17 pixels in, on the check, instead of in the middle of
        // the row.
        if (column == 0)
            rect.width = list->GetColumnWidth(0);
        wxUIActionSimulator sim;
        sim.MouseMove(list->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        Pump(20);
        sim.MouseClick(right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
    }

    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    // The order of these members matters: m_pane points to m_map and m_areas to m_reads, so the
    // targets are declared first, which builds them earlier and destroys them later.
    MapRecorder m_map;
    CScopedMapPane m_pane{&m_map};
    TableReads m_reads;
    CFenceSearchAreas m_areas{&m_reads};
    wxFrame* m_frame = nullptr;
    ListParent* m_parent = nullptr;
    CXListCtrlAreaTime* m_areaList = nullptr;
    CXListCtrl* m_resultList = nullptr;
    int m_chosen = -1;
};

TEST_F(FenceAreasWindowTest, AreaListShowsTheAreasAndAClickOnTheCheckTogglesTheDrawing)
{
    _tagGPSMapMarker marker{};
    // Added as pass, end, start, yet the rows are expected as start, end, pass. The last argument
    // is in seconds: 1800 shows as "30 min" and 900 as "15 min".
    m_areas.AddArea(marker, SEARCH_AREA_PASS, {}, 0);
    m_areas.AddArea(marker, SEARCH_AREA_END, At(18, 30), 1800);
    m_areas.AddArea(marker, SEARCH_AREA_START, At(8, 0), 900);
    // A virtual list does not know its rows until it is told the count; only then does it ask for
    // texts.
    m_areaList->SetItemCount(m_areas.GetAreaCount());
    Pump(30);

    EXPECT_EQ(m_areaList->GetColumnCount(), 6);
    EXPECT_EQ(m_areaList->GetColumnWidth(0), 35);
    EXPECT_EQ(m_areaList->GetColumnWidth(2), 145);
    // Columns 4 and 5 exist but have zero width, so the user does not see them.
    EXPECT_EQ(m_areaList->GetColumnWidth(4), 0);
    EXPECT_EQ(m_areaList->GetColumnWidth(5), 0);
    const std::vector<std::vector<std::wstring>> cells = {
        {L"Start area", L"2024-05-17 08:00:00", L"15 min"},
        {L"End area", L"2024-05-17 18:30:00", L"30 min"},
        {L"Pass-through area", L"", L""},
    };
    // Column 0 is the check, so the expected texts start at column 1 and are indexed with column -
    // 1.
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column < 4; ++column)
            EXPECT_EQ(m_areaList->GetItemText(row, column).ToStdWstring(), cells[row][column - 1]) << row;
    EXPECT_EQ(m_areaList->GetItemDataV(2), 1);

    // A click on the second column changes nothing; one on the check hides the area.
    m_map.calls.clear();
    ClickCell(m_areaList, 2, 1);
    // The selection proves that the click has arrived; without this wait the area would count as
    // still shown merely because nothing had happened yet.
    ASSERT_TRUE(WaitUntil([&] { return m_areaList->GetNextItem(-1, LVNI_SELECTED) == 2; }));
    EXPECT_TRUE(m_areas.IsAreaShownAt(2));
    ClickCell(m_areaList, 2, 0);
    ASSERT_TRUE(WaitUntil([&] { return !m_areas.IsAreaShownAt(2); }));
    EXPECT_EQ(m_areaList->GetItemDataV(2), 0);
    // Exactly one removal and no drawing. The pass-through area was added first and sits in row 2,
    // and its marker id is 300000.
    EXPECT_EQ(m_map.calls, (std::vector<std::pair<int, int>>{{14, 300000}}));
    // With a second area hidden, the screenshot shows both a set check and cleared ones.
    ClickCell(m_areaList, 1, 0);
    ASSERT_TRUE(WaitUntil([&] { return !m_areas.IsAreaShownAt(1); }));

    const std::string path = Shot("fence_area_list.png");
    ASSERT_TRUE(CaptureWindowPng(m_frame, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));
}

TEST_F(FenceAreasWindowTest, ResultListRowsAndTheMenuOfARightClick)
{
    m_reads.rows[31] = {L"Bus 31", L"B031", L"Yellow", L"Li Lei", L"13800000031", L"North Transit"};
    m_reads.rows[12] = {L"Bus 12", L"B012", L"Blue", L"Han Mei", L"13800000012", L"North Transit"};
    m_reads.rows[5] = {L"Ambulance", L"A005", L"White", L"Zhao", L"120", L"City Care"};
    // Id 77 has no entry in m_reads, so four ids give only three rows. The ids are merged as 31,
    // 12, 5, but the rows are expected as 5, 12, 31.
    m_areas.MergeFound({31, 12, 5, 77});
    m_areas.BuildFoundList();
    m_areas.GetFoundRows().SyncItemCount(m_resultList);
    Pump(30);

    ASSERT_EQ(m_resultList->GetItemCount(), 3);
    EXPECT_EQ(m_resultList->GetColumnCount(), 8);
    EXPECT_EQ(m_resultList->GetColumnWidth(2), 0); // no plate colour column unless the setting asks for it
    // The first column is a running number from 1 and the second joins name and number, as in "Bus
    // 12(B012)". The plate colour is still delivered as text although its column has zero width.
    const std::vector<std::vector<std::wstring>> rows = {
        {L"1", L"Ambulance(A005)", L"White", L"Zhao", L"120", L"City Care"},
        {L"2", L"Bus 12(B012)", L"Blue", L"Han Mei", L"13800000012", L"North Transit"},
        {L"3", L"Bus 31(B031)", L"Yellow", L"Li Lei", L"13800000031", L"North Transit"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(m_resultList->GetItemText(row, column).ToStdWstring(), rows[row][column]) << row;

    std::vector<PopupMenuItem> shown;
    // Answers the menu in place of a user: it keeps the offered items and picks the delete
    // command, which comes back through ShowResultMenu into m_chosen.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        shown = items;
        return CFenceSearchAreas::kCmdResultDelete;
    });
    ClickCell(m_resultList, 1, 1, true);
    // Waiting on m_chosen also makes sure that the responder has run and filled shown before its
    // items are read.
    ASSERT_TRUE(WaitUntil([&] { return m_chosen != -1; }));
    EXPECT_EQ(m_chosen, CFenceSearchAreas::kCmdResultDelete);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].command, CFenceSearchAreas::kCmdResultTrack);
    EXPECT_TRUE(shown[1].IsSeparator());
    EXPECT_EQ(shown[3].command, CFenceSearchAreas::kCmdResultClear);
    // The right click has selected its row too.
    EXPECT_EQ(m_resultList->GetNextItem(-1, LVNI_SELECTED), 1);

    const std::string path = Shot("fence_result_list.png");
    ASSERT_TRUE(CaptureWindowPng(m_frame, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));
}

} // namespace fence_areas_window_test
