// The marker point editor and the popup container as real windows: the
// editor opened by the marker editor's "..." button, a refused and an
// accepted coordinate typed into its table, the radius edited and written
// back by OK; the container hosting the alarm shield page, the decoder-card
// page, no page, and a borrowed page it gives back. Screenshots of both.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "tarvenor/alarm/shield/alarm_shield_rules.h"
#include "tarvenor/app/wiring/wire_fleet.h"
#include "tarvenor/alarm/shield/dlg_alarm_shiled_set.h"
#include "tarvenor/devices/popups/dlg_popup_contain.h"
#include "tarvenor/devices/popups/dlg_update_marker.h"
#include "tarvenor/devices/popups/popup_contain_rules.h"
#include "tarvenor/devices/popups/update_marker_rules.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point_rules.h"
#include "tarvenor/shell/export/map_object_helpers.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace popups_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

std::string PopupShot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Runs inside once a shown top-level window of type Window appears (inside
// the modal loop that shows it).
template <class Window>
class WhenShown {
public:
    explicit WhenShown(std::function<void(Window*)> inside) : m_inside(std::move(inside))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* found = dynamic_cast<Window*>(top); found && found->IsShownOnScreen()) {
                    m_timer.Stop();
                    found->Raise();
                    Pump(80);
                    m_inside(found);
                    ran = true;
                    return;
                }
        });
        m_timer.Start(30);
    }
    bool ran = false;

private:
    std::function<void(Window*)> m_inside;
    wxTimer m_timer;
};

class PopupsWindowTest : public login_test_env::LoginEnvFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoginEnvFixture::SetUp());
        // The marker editor's point editor, as the main window installs it.
        SetMarkerPointEditor(&wiring::EditMarkerPoints);
        m_frame = new wxFrame(nullptr, wxID_ANY, "popups", wxPoint(20, 20), wxSize(700, 560));
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
        SetMarkerPointEditor({});
        LoginEnvFixture::TearDown();
    }

    // Opens the cell's editor by a click, replaces its text by typing and
    // ends the edit with Enter.
    // Types text into the cell's editor and presses Enter once the editor
    // shows `shown` (the text itself when empty).
    static void TypeIntoCell(CMultiListCtrl* table, int row, int column, const std::string& text,
                             const std::string& shown = {})
    {
        wxRect cell;
        ASSERT_TRUE(table->GetCellRect(row, column, LVIR_BOUNDS, cell));
        if (!table->IsEditing())
            ClickAt(table, wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
        ASSERT_TRUE(WaitUntil([&] { return table->IsEditing() && table->GetEdit()->HasFocus(); }, 5000));
        table->GetEdit()->SelectAll();
        wxUIActionSimulator keys;
        keys.Char(WXK_DELETE);
        for (char c : text) {
            keys.Char(c);
            Pump(15);
        }
        const std::string expected = shown.empty() ? text : shown;
        ASSERT_TRUE(WaitUntil([&] { return table->GetEdit()->GetValue() == expected; }, 3000));
        keys.Char(WXK_RETURN);
        Pump(80);
    }

    static wxString Header(CMultiListCtrl* table, int column)
    {
        LVColumn col;
        col.mask = LVCF_TEXT;
        table->GetColumn(column, col);
        return col.text;
    }

    wxWeakRef<wxFrame> m_frame;
};

TEST_F(PopupsWindowTest, MarkerEditorOpensThePointEditorAndTakesItsPointsBack)
{
    _tagGPSMapMarkerEx record{};
    MapMarkerTextsGuard guard(record);
    record.marker.nType = update_marker::kKindCircle;
    marker_point_rules::SetRadius(record.marker, 1500);
    SetMapMarkerTexts(L"113.9,114.0", L"22.5,22.6", &record);

    auto* editor = new CDlgMarkerPoint(m_frame);
    editor->SetMarker(&record);
    editor->Show();
    ASSERT_TRUE(WaitUntil([&] { return editor->IsShownOnScreen(); }, 5000));
    // The point editor starts from the radius as typed in the marker editor.
    editor->GetRadiusEdit()->ChangeValue("1800");
    wxWindow* dots = editor->FindWindow(CDlgMarkerPoint::IDC_POINT_EDITOR);
    ASSERT_NE(dots, nullptr);

    // Cancel: nothing changes.
    {
        window_test::LoopRescue rescue{20000};
        WhenShown<CDlgUpdateMarker> script([&](CDlgUpdateMarker* points) {
            EXPECT_EQ(points->GetTable()->GetItemCount(), 1);
            ClickAt(points->GetCancelButton());
        });
        ClickAt(dots);
        ASSERT_TRUE(WaitUntil([&] { return script.ran; }, 15000));
        EXPECT_FALSE(rescue.Fired());
    }
    EXPECT_EQ(std::string(record.marker.szJingDu), "113.9,114.0");
    EXPECT_EQ(marker_point_rules::RadiusOf(record.marker), 1800u);

    // A refused longitude keeps the cell's editor open; then OK.
    {
        window_test::LoopRescue rescue{30000};
        WhenShown<CDlgUpdateMarker> script([&](CDlgUpdateMarker* points) {
            CMultiListCtrl* table = points->GetTable();
            EXPECT_EQ(points->GetLabel(), Text(update_marker::kTextTitle));
            ASSERT_EQ(table->GetItemCount(), 1) << "a circle shows its centre only";
            EXPECT_EQ(table->GetItemText(0, 0), Text(update_marker::kTextCentre));
            EXPECT_EQ(table->GetItemText(0, 1), "113.9");
            EXPECT_EQ(table->GetItemText(0, 2), "22.5");
            EXPECT_EQ(table->GetItemText(0, 3), "1800");
            EXPECT_EQ(Header(table, 3), Text(update_marker::kTextRadius));

            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(table, 0, 1, "180.5"));
            ASSERT_TRUE(WaitUntil([&] { return table->GetEdit()->GetBalloonCount() == 1; }, 5000));
            EXPECT_TRUE(table->IsEditing());
            EXPECT_EQ(table->GetEdit()->GetBalloonTitle(), Text(update_marker::kTextInputError));
            EXPECT_EQ(table->GetEdit()->GetBalloonText(), "180.5 (-180~180)");
            // A coordinate takes 11 characters: the twelfth typed is dropped.
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(table, 0, 1, "-179.1234567", "-179.123456"));
            ASSERT_TRUE(WaitUntil([&] { return !table->IsEditing(); }, 5000));
            EXPECT_EQ(table->GetItemText(0, 1), "-179.123456");
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(table, 0, 1, "-180"));
            ASSERT_TRUE(WaitUntil([&] { return !table->IsEditing(); }, 5000));
            EXPECT_EQ(table->GetItemText(0, 1), "-180");
            // A radius with a sign is refused like a longitude out of range.
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(table, 0, 3, "-5"));
            ASSERT_TRUE(WaitUntil([&] { return table->GetEdit()->GetBalloonCount() == 2; }, 5000));
            EXPECT_TRUE(table->IsEditing());
            EXPECT_EQ(table->GetEdit()->GetBalloonText(), "-5 (0~2147483647)");
            ASSERT_NO_FATAL_FAILURE(TypeIntoCell(table, 0, 3, "2500"));
            ASSERT_TRUE(WaitUntil([&] { return !table->IsEditing() && table->GetItemText(0, 3) == "2500"; }, 5000));
            EXPECT_TRUE(CaptureWindowPng(points, PopupShot("update_marker.png")));
            ClickAt(points->GetOkButton());
        });
        ClickAt(dots);
        ASSERT_TRUE(WaitUntil([&] { return script.ran; }, 25000));
        EXPECT_FALSE(rescue.Fired());
    }
    // The circle keeps its first point only, as the editor shows it.
    EXPECT_EQ(std::string(record.marker.szJingDu), "-180");
    EXPECT_EQ(std::string(record.marker.szWeiDu), "22.5");
    EXPECT_EQ(marker_point_rules::RadiusOf(record.marker), 2500u);
    EXPECT_EQ(editor->GetLongitudeEdit()->GetValue(), "-180");
    EXPECT_EQ(editor->GetRadiusEdit()->GetValue(), "2500");
    EXPECT_TRUE(editor->IsShown());
    ClickAt(editor->FindWindow(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !editor->IsShown(); }, 5000));
    editor->Destroy();
    Pump(20);
}

TEST_F(PopupsWindowTest, ContainerHostsItsPagesAndGivesABorrowedOneBack)
{
    // The alarm shield page, created by the container; its Exit button ends it.
    {
        CDlgPopupContain container;
        container.SetPageId(popup_contain::kPageAlarmShield);
        window_test::LoopRescue rescue{20000};
        WhenShown<CDlgPopupContain> script([&](CDlgPopupContain* shown) {
            auto* page = dynamic_cast<CDlgAlarmShiledSet*>(shown->GetPage());
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsShownOnScreen());
            EXPECT_EQ(page->GetParent(), shown);
            EXPECT_EQ(shown->GetLabel(), Text(alarm_shield::kTextTitle));
            const wxSize pageSize = page->GetSize();
            EXPECT_EQ(page->GetPosition(), wxPoint(5, CDlgPopupBase::kTitleHeight + 1));
            EXPECT_EQ(shown->GetSize(), wxSize(pageSize.x + 10, pageSize.y + 1 + 40));
            EXPECT_TRUE(CaptureWindowPng(shown, PopupShot("popup_contain_shield.png")));
            ClickAt(page->GetExitButton());
        });
        EXPECT_EQ(container.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.ran);
        EXPECT_FALSE(rescue.Fired());
    }
    // The decoder-card page, created by the container; its Cancel ends it.
    {
        CDlgPopupContain container;
        container.SetPageId(popup_contain::kPageDecoderCard);
        window_test::LoopRescue rescue{20000};
        WhenShown<CDlgPopupContain> script([&](CDlgPopupContain* shown) {
            auto* page = dynamic_cast<CDlgKT5500RWSet*>(shown->GetPage());
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsShownOnScreen());
            EXPECT_EQ(shown->GetLabel(), Text(33123));
            EXPECT_TRUE(CaptureWindowPng(shown, PopupShot("popup_contain_card.png")));
            ClickAt(page->FindWindow(IDCANCEL));
        });
        EXPECT_EQ(container.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.ran);
        EXPECT_FALSE(rescue.Fired());
    }
    // Any other id: an empty container without a title; Esc ends it.
    {
        CDlgPopupContain container;
        container.SetPageId(5);
        window_test::LoopRescue rescue{20000};
        WhenShown<CDlgPopupContain> script([&](CDlgPopupContain* shown) {
            EXPECT_EQ(shown->GetPage(), nullptr);
            EXPECT_EQ(shown->GetLabel(), "");
            window_test::PressKeys(shown, {WXK_ESCAPE});
        });
        EXPECT_EQ(container.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.ran);
        EXPECT_FALSE(rescue.Fired());
    }
    // A borrowed page replaces one the container made; it goes back hidden
    // to its old parent and keeps working there.
    auto* borrowed = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    borrowed->SetLabel("Borrowed page");
    auto* button = new wxButton(borrowed, wxID_ANY, "Press", wxPoint(20, 20), wxSize(100, 30));
    int presses = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++presses; });
    borrowed->Hide();
    {
        CDlgPopupContain container;
        container.SetPageId(popup_contain::kPageAlarmShield);
        ASSERT_TRUE(container.CreateContainer());
        wxWeakRef<wxWindow> made = container.GetPage();
        ASSERT_NE(made.get(), nullptr);
        container.SetPage(borrowed);
        EXPECT_EQ(made.get(), nullptr) << "the page it made is destroyed";
        EXPECT_EQ(container.GetPageId(), popup_contain::kNoPage);
        window_test::LoopRescue rescue{20000};
        WhenShown<CDlgPopupContain> script([&](CDlgPopupContain* shown) {
            EXPECT_EQ(borrowed->GetParent(), shown);
            EXPECT_TRUE(borrowed->IsShownOnScreen());
            EXPECT_EQ(shown->GetLabel(), "Borrowed page");
            EXPECT_EQ(borrowed->GetSize(), wxSize(300, 199));
            EXPECT_EQ(shown->GetSize(), wxSize(310, 240));
            ClickAt(button);
            EXPECT_EQ(presses, 1);
            window_test::PressKeys(shown, {WXK_ESCAPE});
        });
        EXPECT_EQ(container.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.ran);
        EXPECT_FALSE(rescue.Fired());
        EXPECT_EQ(borrowed->GetParent(), m_frame.get());
        EXPECT_FALSE(borrowed->IsShown());
    }
    ASSERT_NE(m_frame.get(), nullptr);
    borrowed->Show();
    m_frame->Raise();
    ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen(); }, 5000));
    Pump(80);
    ClickAt(button);
    ASSERT_TRUE(WaitUntil([&] { return presses == 2; }, 5000));
}

} // namespace popups_window_test
