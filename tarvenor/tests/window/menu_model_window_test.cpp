// Menu entry lists made toolkit menus: captions, check marks, separators and
// submenus in order; a real popup at a point answered by keys through the
// display server; the event-panel command passed from a bar to its parent.
#include "controls/tests/window/event_pump.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/app/menus/top_bar_menus.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <vector>

namespace menu_model_window_test {

namespace {

using window_test::Pump;
using window_test::WaitUntil;

std::vector<PopupMenuItem> Model()
{
    PopupMenuItem sub(0, L"More");
    sub.submenu = {PopupMenuItem(501, L"Inner one"), PopupMenuItem(), PopupMenuItem(502, L"Inner two", true)};
    return {PopupMenuItem(32774, L"Video\tCtrl+1"), PopupMenuItem(32776, L"Map", true), PopupMenuItem(),
            PopupMenuItem(32941, L"Events", true), PopupMenuItem(), sub, PopupMenuItem(32906, L"Full screen\tF11")};
}

TEST(MenuModelWindowTest, ToolkitMenuHoldsTheEntriesInOrder)
{
    const CMenuManager::ToolkitMenu made = CMenuManager::MakeMenu(Model());
    const wxMenu* menu = made.menu.get();
    ASSERT_EQ(menu->GetMenuItemCount(), 7u);
    struct Expected {
        int id; // wxID_SEPARATOR for separators, -1 for the submenu
        const char* label;
        wxItemKind kind;
        bool checked;
    };
    const Expected expected[] = {
        {32774, "Video\tCtrl+1", wxITEM_NORMAL, false}, {32776, "Map", wxITEM_CHECK, true},
        {wxID_SEPARATOR, "", wxITEM_SEPARATOR, false},  {32941, "Events", wxITEM_CHECK, true},
        {wxID_SEPARATOR, "", wxITEM_SEPARATOR, false},  {-1, "More", wxITEM_NORMAL, false},
        {32906, "Full screen\tF11", wxITEM_NORMAL, false},
    };
    const wxMenuItemList& items = menu->GetMenuItems();
    size_t i = 0;
    for (const wxMenuItem* item : items) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i++];
        EXPECT_EQ(item->GetKind(), e.kind);
        if (e.kind == wxITEM_SEPARATOR)
            continue;
        EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(e.label));
        EXPECT_EQ(item->IsCheckable() && item->IsChecked(), e.checked);
        if (e.id == -1) {
            ASSERT_TRUE(item->IsSubMenu());
            const wxMenu* sub = item->GetSubMenu();
            ASSERT_EQ(sub->GetMenuItemCount(), 3u);
            EXPECT_EQ(made.CommandOf(sub->FindItemByPosition(0)->GetId()), 501);
            EXPECT_TRUE(sub->FindItemByPosition(1)->IsSeparator());
            EXPECT_TRUE(sub->FindItemByPosition(2)->IsChecked());
        } else {
            EXPECT_EQ(made.CommandOf(item->GetId()), e.id);
        }
    }
}

// A submenu left empty stays a submenu, a grayed entry is disabled, and
// each toolkit id tells the top-level place it belongs to.
TEST(MenuModelWindowTest, EmptySubmenuGrayedEntryAndTopLevelPlaces)
{
    PopupMenuItem empty(0, L"Second device");
    empty.popup = true;
    PopupMenuItem first(0, L"First device");
    first.submenu = {PopupMenuItem(32908, L"Upgrade")};
    PopupMenuItem grayed(33381, L"No rotation");
    grayed.grayed = true;
    const CMenuManager::ToolkitMenu made = CMenuManager::MakeMenu({first, empty, grayed});
    const wxMenu* menu = made.menu.get();
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    const wxMenuItem* emptyItem = menu->FindItemByPosition(1);
    ASSERT_TRUE(emptyItem->IsSubMenu());
    EXPECT_EQ(emptyItem->GetSubMenu()->GetMenuItemCount(), 0u);
    EXPECT_FALSE(menu->FindItemByPosition(2)->IsEnabled());
    EXPECT_TRUE(menu->FindItemByPosition(0)->GetSubMenu()->FindItemByPosition(0)->IsEnabled());

    const int upgradeId = menu->FindItemByPosition(0)->GetSubMenu()->FindItemByPosition(0)->GetId();
    EXPECT_EQ(made.ChoiceOf(upgradeId), (CMenuManager::Choice{32908, 0}));
    EXPECT_EQ(made.ChoiceOf(menu->FindItemByPosition(2)->GetId()), (CMenuManager::Choice{33381, 2}));
    EXPECT_EQ(made.ChoiceOf(-5), CMenuManager::Choice{});
}

// The menu pops up at a point of the bar; keys through the display server
// choose the second entry, which the call returns.
TEST(MenuModelWindowTest, PopupAtAPointReturnsTheChosenCommand)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "menu", wxPoint(40, 40), wxSize(400, 300));
    wxPanel* bar = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 40));
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(WaitUntil([&] { return frame->IsShownOnScreen() && frame->IsActive(); }, 5000));

    CMenuManager menu;
    int cursor = 0;
    menu.InsertAt(cursor, PopupMenuItem(32774, L"Video"));
    menu.InsertSeparatorAt(cursor);
    menu.InsertAt(cursor, PopupMenuItem(32776, L"Map", true));
    menu.InsertAt(cursor, PopupMenuItem(32906, L"Full screen"));

    // Once the popup is open the keys go to it: down to the first entry,
    // down past the separator to the second, then Enter.
    bool opened = false;
    wxTimer keys;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator sim;
        for (int key : {WXK_DOWN, WXK_DOWN, WXK_RETURN})
            sim.Char(key);
    });
    bar->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        opened = true;
        // The keys go once the menu's own loop runs: timers tick there.
        keys.StartOnce(1);
        event.Skip();
    });
    // Should the keys be lost, the popup is closed by Escape after a while so
    // that the test fails instead of hanging.
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
    });
    escape.StartOnce(8000);

    const int chosen = menu.TrackAt(bar, wxPoint(10, 30));
    escape.Stop();
    EXPECT_TRUE(opened);
    EXPECT_EQ(chosen, 32776);
    frame->Destroy();
    Pump(50);
}

TEST(MenuModelWindowTest, EventPanelCommandGoesToTheParent)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
    wxPanel* bar = new wxPanel(frame);
    std::vector<int> parentGot;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { parentGot.push_back(event.GetId()); });
    EXPECT_TRUE(top_bar_menus::PassToMainWindow(bar, 32941));
    EXPECT_FALSE(top_bar_menus::PassToMainWindow(bar, 32906));
    EXPECT_EQ(parentGot, std::vector<int>{32941});
    frame->Destroy();
    Pump(20);
}

} // namespace

} // namespace menu_model_window_test
