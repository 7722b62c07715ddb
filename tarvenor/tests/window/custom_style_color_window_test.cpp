// The customisation tool's colour page as a real window, driven by clicks
// and keys: a typed colour is stored in the running scheme and refreshes the
// windows its id paints, the grid's buttons pick and restore a colour, OK
// writes 1.ini in the user's configuration folder, and 1714 refills the grid.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/sort_header_ctrl.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/colorref.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/ui_color_file.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/shell/settings/custom/dlg_custom_style_color.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/settings/custom/style_color_property.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace custom_style_color_window_test {
namespace {

using custom_style_color::Refresh;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Stands in for the program's refresh and keeps each call in order. Comparing the whole vector
// therefore proves which windows were asked, with which colour, and that no extra call was made.
struct RecordedRefresh : custom_style_color::IRefreshTarget {
    void RefreshFor(Refresh what, COLORREF color) override { seen.emplace_back(what, color); }
    std::vector<std::pair<Refresh, COLORREF>> seen;
};

class CustomStyleColorTest : public login_test_env::LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // The scheme is loaded before it is saved and before the page is built, so both the saved
        // copy and the grid start from the skin's colours.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_saved = *Scheme();
        m_frame = new wxFrame(nullptr, wxID_ANY, "colours", wxPoint(40, 40), wxSize(560, 520));
        m_page = new CDlgCustomStyleColor(m_frame);
        // Set before any input, so the tests see refreshes as recorded calls without needing the
        // program's windows.
        m_page->SetRefreshTarget(&m_refresh);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_page, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(WaitUntil([this] { return m_page->IsShownOnScreen(); }, 5000));
        Pump(100);
    }
    // The colour chooser is static and may hold references to a finished test's locals, so it is
    // cleared first. The page is destroyed and its events pumped before the scheme is put back,
    // which leaves no page working on the restored colours.
    void TearDown() override
    {
        CStyleColorProperty::SetColorChooser({});
        m_frame->Destroy();
        Pump(20);
        *Scheme() = m_saved;
        LoginEnvFixture::TearDown();
    }

    static CUIManager* Scheme() { return CStaticObject<CUIManager>::GetInstance(); }

    // Clicks the value cell of a colour's entry, which opens its editor.
    void OpenEditor(int id)
    {
        wxPropertyGrid* grid = m_page->GetGrid();
        CStyleColorProperty* entry = m_page->FindColor(id);
        ASSERT_NE(entry, nullptr);
        // Brings the entry into view; its rectangle is only worth clicking once the grid has
        // stopped scrolling.
        grid->EnsureVisible(entry);
        Pump(50);
        const wxRect rect = grid->GetPropertyRect(entry, entry);
        // The property's rectangle counts from the top of the grid's full content, while a click
        // needs window coordinates, so the scroll offset is taken off. Forty pixels right of the
        // splitter lies in the value column, not on the label.
        const wxPoint at = grid->CalcScrolledPosition(
            wxPoint(grid->GetSplitterPosition() + 40, rect.y + rect.height / 2));
        ClickAt(grid, at);
        // Selection alone is not enough: keys sent before the editor control exists would not
        // reach it.
        ASSERT_TRUE(WaitUntil([&] { return grid->GetSelection() == entry && grid->GetEditorControl(); }, 5000));
    }
    // Gives a button beside the open editor, 0 for the chooser and 1 for the default. It needs a
    // preceding OpenEditor, and returns null when the current editor has no button group.
    wxWindow* EditorButton(int index)
    {
        auto* buttons = dynamic_cast<wxPGMultiButton*>(m_page->GetGrid()->GetEditorControlSecondary());
        return buttons ? buttons->GetButton(index) : nullptr;
    }

    // A full copy of the running scheme object, assigned back in TearDown because the tests change
    // the shared one.
    CUIManager m_saved;
    RecordedRefresh m_refresh;
    wxFrame* m_frame = nullptr;
    CDlgCustomStyleColor* m_page = nullptr;
};

TEST_F(CustomStyleColorTest, TypedColourIsStoredRefreshedAndOkWritesOneIniInTheUserFolder)
{
    const COLORREF initial = Scheme()->GetUIColorEx(118);
    const COLORREF typed = MakeColorRef(0x1A, 0x2B, 0x3C);
    // Were the two equal, the wait below would succeed without a key having been handled.
    ASSERT_NE(initial, typed);
    ASSERT_EQ(m_page->FindColor(118)->GetColor(), initial);

    OpenEditor(118);
    // End and six backspaces remove the six hex digits shown, then the new ones are typed and
    // Return commits them. The digits read red, green, blue, so 1a2b3c becomes MakeColorRef(0x1A,
    // 0x2B, 0x3C).
    window_test::PressKeys(m_page->GetGrid(), {WXK_END, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK,
                                               '1', 'a', '2', 'b', '3', 'c', WXK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return Scheme()->GetUIColorEx(118) == typed; }, 5000));
    // Exactly one entry: typing six digits must not refresh the windows six times, just once on
    // commit.
    EXPECT_EQ(m_refresh.seen, (std::vector<std::pair<Refresh, COLORREF>>{{Refresh::EventPane, typed}}));

    // OK names the user's file and writes the running scheme there.
    const std::string path = m_folder.Path() + "/orvex/1.ini";
    EXPECT_EQ(m_page->GetSavePath(), path);
    EXPECT_EQ(m_page->GetOkButton()->GetLabel().ToStdWstring(), L"保存到" + std::filesystem::path(path).wstring());
    // Shows that the file found after the click was written by OK.
    ASSERT_FALSE(std::filesystem::exists(path));
    ClickAt(m_page->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path); }, 5000));
    // Stays 0 if the file has no entry 118, which differs from the typed colour and so fails the
    // comparison.
    COLORREF written = 0;
    for (const UIColorRead& entry : ReadUIColorFile(path, false))
        if (entry.id == 118)
            written = entry.color;
    EXPECT_EQ(written, typed);
    // The program keeps running with the colours in memory, not the file's.
    EXPECT_EQ(Scheme()->GetColorFilePath(), m_saved.GetColorFilePath());
}

// An older 1.ini that cannot be rewritten (one beyond what the settings
// layer reads) is no success: OK tells the operator, and the file is left.
TEST_F(CustomStyleColorTest, OkThatCannotWriteTheFileSaysSo)
{
    const std::string path = m_folder.Path() + "/orvex/1.ini";
    ASSERT_EQ(m_page->GetSavePath(), path);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    { std::ofstream(path) << "[COLOR]\n"; }
    // 65 shifted left by 20 is 68,157,440 bytes, or 65 MiB. The cast makes the shift happen in the
    // wide type that file sizes use.
    const std::uintmax_t oversized = std::uintmax_t{65} << 20;
    std::filesystem::resize_file(path, oversized);
    ClickAt(m_page->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 5000)) << "OK was silent";
    EXPECT_EQ(m_messages.texts.back(), L"保存失败：" + std::filesystem::path(path).wstring());
    // An unchanged size shows that the failed save neither truncated nor replaced the file.
    EXPECT_EQ(std::filesystem::file_size(path), oversized);
}

TEST_F(CustomStyleColorTest, OtherPicksAColourAndDefaultPutsTheFirstOneBack)
{
    const COLORREF initial = Scheme()->GetUIColorEx(125);
    const COLORREF picked = MakeColorRef(250, 5, 90);
    // A start value with its top byte set, unlike a colour made of three components, so the later
    // match with the initial colour proves that the chooser was called and given it.
    COLORREF offered = 0xFFFFFFFF;
    // Replaces the modal colour dialog, which simulated clicks could not easily drive. Returning
    // true accepts the colour written through the reference.
    CStyleColorProperty::SetColorChooser([&](wxWindow*, COLORREF& color) {
        offered = color;
        color = picked;
        return true;
    });

    OpenEditor(125);
    ASSERT_NE(EditorButton(0), nullptr);
    EXPECT_EQ(EditorButton(0)->GetLabel(), wxString(L"其他..."));
    EXPECT_EQ(EditorButton(1)->GetLabel(), wxString(L"默认"));
    ClickAt(EditorButton(0));
    ASSERT_TRUE(WaitUntil([&] { return Scheme()->GetUIColorEx(125) == picked; }, 5000));
    EXPECT_EQ(offered, initial);
    // 250, 5 and 90 are FA, 05 and 5A in hex, two digits each with the leading zero kept.
    EXPECT_EQ(m_page->FindColor(125)->GetValueAsString(), "FA055A");

    ClickAt(EditorButton(1));
    ASSERT_TRUE(WaitUntil([&] { return Scheme()->GetUIColorEx(125) == initial; }, 5000));
    // Restoring the default refreshes the windows just as picking does, so two calls are expected,
    // in that order.
    EXPECT_EQ(m_refresh.seen, (std::vector<std::pair<Refresh, COLORREF>>{{Refresh::PreviewOrRecordSearch, picked},
                                                                         {Refresh::PreviewOrRecordSearch, initial}}));
}

TEST_F(CustomStyleColorTest, ProgramRefreshGivesRegisteredListsTheTypedHeaderTextColour)
{
    // The program's own refresh: no main window here, the lists still follow.
    m_page->SetRefreshTarget(nullptr);
    // Placed at x = 620, right of the page's frame, which spans 40 to 600, so it doesn't cover the
    // grid that has to be clicked.
    auto* lists = new wxFrame(nullptr, wxID_ANY, "lists", wxPoint(620, 40), wxSize(300, 200));
    auto* list = new CXListCtrl(lists, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    list->InsertColumnEx(0, "Vehicle");
    lists->Show();
    CAppUiContext* context = CAppUiContext::GetInstance();
    ASSERT_EQ(context->RegisterListCtrl(list), 1);
    const COLORREF typed = MakeColorRef(0x0C, 0x22, 0x38);
    ASSERT_NE(list->GetSortHeader()->GetTextColor(), typed);
    // Showing the second frame may have put it in front, and the keys below go to whichever window
    // has the focus.
    m_frame->Raise();

    OpenEditor(158);
    window_test::PressKeys(m_page->GetGrid(), {WXK_END, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK, WXK_BACK,
                                               '0', 'c', '2', '2', '3', '8', WXK_RETURN});
    EXPECT_TRUE(WaitUntil([&] { return list->GetSortHeader()->GetTextColor() == typed; }, 5000));
    // The recorder was detached at the start, so the header colour can't have come through it.
    EXPECT_TRUE(m_refresh.seen.empty());
    // Unregistered while the list still exists, so the context isn't left with a pointer to a
    // destroyed control.
    context->UnregisterListCtrl(list);
    lists->Destroy();
}

TEST_F(CustomStyleColorTest, RefreshShowsTheRunningSchemeAndTheGridGroupsEveryColour)
{
    wxPropertyGrid* grid = m_page->GetGrid();
    EXPECT_EQ(grid->GetSplitterPosition(), grid->GetClientSize().x - custom_style_color::kValueColumnWidth);
    int colours = 0;
    // Walks every item including the group headings; the cast picks out the colour entries, so
    // headings don't count towards the 43.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if (auto* entry = dynamic_cast<CStyleColorProperty*>(*it)) {
            ++colours;
            EXPECT_EQ(entry->GetColor(), Scheme()->GetUIColorEx(entry->GetColorId())) << entry->GetColorId();
        }
    EXPECT_EQ(colours, 43);
    EXPECT_EQ(m_page->FindColor(154)->GetParent()->GetLabel(), wxString(L"标题栏"));
    EXPECT_EQ(m_page->FindColor(154)->GetParent()->GetParent()->GetLabel(), wxString(L"列表框CXListCtrl"));

    // Changed behind the grid's back: the grid shows it after 1714.
    Scheme()->SetUIColor(154, MakeColorRef(0x12, 0x34, 0x56));
    // Confirms that the grid doesn't follow the scheme by itself, so the match after the click is
    // the button's doing.
    EXPECT_NE(m_page->FindColor(154)->GetValueAsString(), "123456");
    ClickAt(m_page->GetRefreshButton());
    ASSERT_TRUE(WaitUntil([&] { return m_page->FindColor(154)->GetValueAsString() == "123456"; }, 5000));
    // Refilling the grid changes no colour, so no window may be asked to repaint.
    EXPECT_TRUE(m_refresh.seen.empty());

    // Lets the refilled grid paint before it is captured.
    Pump(100);
    const std::string shot = gallery_checks::ScreenshotFolder() + "custom_style_color.png";
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    ASSERT_TRUE(CaptureWindowPng(m_frame, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot, {200, 200, 3}));
}

} // namespace
} // namespace custom_style_color_window_test
