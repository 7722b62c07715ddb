// The vehicle pickers as real windows under the display server, driven by
// real clicks and keys: the picker's typing and drop-down, its search popup
// (Esc, search, picking a row), the list dialog in its modes and the tree
// dialog's ticks, with screenshots of the drop-down, the popup, the list and the tree.
#include "base/module_path.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/dialogs/window_capture.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/pickers/dlg_db_search.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/fleet/pickers/dlg_dev_tree.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/fleet/pickers/vehicle_drop_combo.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace pickers_window_test {

using window_test::Pump;
using window_test::WaitUntil;
using OwnerPanel = wnd::CMessageWindowT<wxPanel>;

std::string Shot(const char* name)
{
    // Creating the folder is harmless when it already exists. The name is appended without a
    // separator, so the folder text has to end in one.
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

void MoveMouse(const wxPoint& screen)
{
    // The simulated move reaches the display server asynchronously, so the pointer is polled until
    // it has arrived. A timeout is not reported here; it shows up as a click that has no effect.
    wxUIActionSimulator().MouseMove(screen);
    WaitUntil([&] { return wxGetMousePosition() == screen; }, 5000);
}

void ClickScreen(const wxPoint& screen, bool twice = false)
{
    // MouseClick and MouseDblClick act wherever the pointer is, which is why the move has to
    // finish first. The pump afterwards lets the handlers run before the caller looks at the
    // result.
    MoveMouse(screen);
    wxUIActionSimulator mouse;
    if (twice)
        mouse.MouseDblClick();
    else
        mouse.MouseClick();
    Pump(60);
}

void ClickAt(wxWindow* window, wxPoint client = wxDefaultPosition, bool twice = false)
{
    // Without a point the click goes to the middle: a client area of 200 by 24 gives (100, 12).
    if (client == wxDefaultPosition)
        client = wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
    ClickScreen(window->ClientToScreen(client), twice);
}

// The keys go to whichever window has the focus, so the caller must set that first. Pumping after
// each key lets its handler finish, such as one that filters a list, before the next key arrives.
void Keys(std::initializer_list<int> keys)
{
    wxUIActionSimulator sim;
    for (int key : keys) {
        sim.Char(key);
        Pump(30);
    }
    Pump(50);
}

// The fixture stands in for the window that owns a picker: its panel logs the two pick messages in
// order of arrival, and a spare text field gives the focus somewhere else to go.
class PickersWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        // Theme and colours are in place before the first window of the test is created.
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_frame = new wxFrame(nullptr, wxID_ANY, "pickers", wxPoint(30, 30), wxSize(460, 560));
        m_owner = new OwnerPanel(m_frame, wxID_ANY);
        // One handler serves both messages. It captures msg by value, because the loop variable is
        // gone when a message arrives; the vehicle id comes in WPARAM.
        for (uint32_t msg : {UM_PICK_VEHICLE, UM_PICK_VEHICLE_FOCUS}) {
            m_owner->OnMessage(msg, [this, msg](WPARAM w, LPARAM, wnd::MessagePayload&) {
                m_picks.emplace_back(msg, static_cast<int>(w));
                return LRESULT(0);
            });
        }
        m_other = new wxTextCtrl(m_owner, wxID_ANY, "", wxPoint(10, 500), wxSize(200, 24));
        m_frame->Show();
        m_frame->Raise();
        // Clicks are real screen input, so a frame that is not yet on the screen would miss them.
        ASSERT_TRUE(WaitUntil([this] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(50);
    }
    void TearDown() override
    {
        // The windows go first and the pump completes their deletion; only then is the theme they
        // may still draw with withdrawn.
        m_frame->Destroy();
        Pump(30);
        SetActiveTheme(nullptr);
        // Some tests switch to an edition without lists. The value is process-wide, so it is put
        // back here for the tests that follow.
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        test_fleet::Clear();
    }

    CDlgDevCombobox* MakePicker()
    {
        auto* picker = new CDlgDevCombobox(m_owner);
        picker->SetSize(10, 10, 280, 22);
        Pump(50);
        return picker;
    }
    // Focus in the picker's edit, then the keys.
    void TypeInto(CDlgDevCombobox* picker, std::initializer_list<int> keys)
    {
        // An edit that already has the focus is not clicked, so the caret stays where the last key
        // left it. The assertion returns from this helper only; a caller continues even when the
        // focus was not gained.
        wxTextCtrl* edit = picker->GetCombo()->GetEdit();
        if (wxWindow::FindFocus() != edit) {
            ClickAt(edit, wxPoint(20, edit->GetClientSize().y / 2));
            ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == edit; }, 5000));
        }
        Keys(keys);
    }
    static std::vector<std::wstring> Entries(CVehicleDropCombo* combo)
    {
        // The texts are sorted so that comparisons do not depend on the order in the list.
        // Capitals sort before small letters, so "Bus" comes before "bus".
        std::vector<std::wstring> texts;
        for (int i = 0; i < combo->GetCount(); ++i)
            texts.push_back(combo->GetLBText(i).ToStdWstring());
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    static wxPoint Centre(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

    static wxPoint LabelOf(CTreeCtrl* tree, HTREEITEM item)
    {
        // The item is scrolled into view first, because one outside the view has no rectangle to
        // click. The point returned is in the tree's client coordinates, 6 pixels into the text.
        tree->EnsureVisible(item);
        Pump(30);
        wxRect text;
        EXPECT_TRUE(tree->GetItemRect(item, &text, true)) << tree->GetItemText(item);
        return wxPoint(text.x + 6, text.y + text.height / 2);
    }
    static wxPoint CheckBoxOf(CTreeCtrl* tree, HTREEITEM item)
    {
        const wxPoint label = LabelOf(tree, item);
        // This walks left from the label point: 6 pixels back to the edge of the text, then 18 and
        // kImageGap, then half of kStateImageWidth to land in the middle of the box.
        return wxPoint(label.x - 6 - 18 - CTreeCtrl::kImageGap - CTreeCtrl::kStateImageWidth / 2, label.y);
    }
    static HTREEITEM VehicleItem(CTreeCtrl* tree, int id)
    {
        return CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(tree, id);
    }
    static HTREEITEM GroupItem(CTreeCtrl* tree, int id)
    {
        return CStaticObject<CDevCtrlMgr>::GetInstance()->FindGroupItem(tree, id);
    }

    wxFrame* m_frame = nullptr;
    OwnerPanel* m_owner = nullptr;
    wxTextCtrl* m_other = nullptr;
    std::vector<std::pair<uint32_t, int>> m_picks;
};

TEST_F(PickersWindowTest, TypingDropsTheMatchesAndAClickChoosesOne)
{
    CDlgDevCombobox* picker = MakePicker();
    CVehicleDropCombo* combo = picker->GetCombo();
    TypeInto(picker, {'b', 'u', 's'});
    // Typing "bus" finds both "Bus" and "bus", so case does not count. The count is part of the
    // wait because the list may already be down with the matches for the first letter.
    ASSERT_TRUE(WaitUntil([&] { return combo->IsDroppedDown() && combo->GetCount() == 2; }, 5000));
    EXPECT_EQ(Entries(combo), (std::vector<std::wstring>{L"Bus(V1D1-1)", L"bus(V2D2-1)"}));
    EXPECT_EQ(combo->GetEditText(), "bus"); // the typed text stays
    // The caret is still behind the third letter, so further typing continues the word instead of
    // replacing it.
    EXPECT_EQ(combo->GetEdit()->GetInsertionPoint(), 3);
    EXPECT_TRUE(m_picks.empty());

    // The drop-down reaches below the picker, so the shot is cut from the screen: the picker and
    // the second row joined, with 4 pixels around them.
    const wxRect shot = picker->GetScreenRect().Union(combo->GetDropRowScreenRect(1)).Inflate(4);
    const wxImage image = CaptureScreenImage(shot);
    ASSERT_TRUE(image.IsOk());
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(Shot("picker_dropdown.png")), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(gallery_checks::IsRealPicture(Shot("picker_dropdown.png")));

    // The order of the two matches is not assumed; the row is found by its text.
    const int row = combo->GetLBText(0) == "bus(V2D2-1)" ? 0 : 1;
    ClickScreen(Centre(combo->GetDropRowScreenRect(row)));
    ASSERT_TRUE(WaitUntil([&] { return m_picks.size() >= 2; }, 5000));
    // A choice in the drop-down sends two messages in this order, first the pick and then the one
    // that also asks for the focus, both with id 2.
    EXPECT_EQ(m_picks, (std::vector<std::pair<uint32_t, int>>{{UM_PICK_VEHICLE, 2}, {UM_PICK_VEHICLE_FOCUS, 2}}));
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetEditText(), "bus(V2D2-1)");
    // The typed name is the part before the bracket: "bus(V2D2-1)" gives "bus".
    EXPECT_EQ(picker->GetTypedName(), L"bus");
    EXPECT_EQ(picker->ResolveTypedVehicle(), 2);

    // Typed over, the text resolves by its name.
    combo->SetEditText("Zed(D4-1)");
    EXPECT_EQ(picker->ResolveTypedVehicle(), 4);
    combo->SetEditText("Nobody");
    // A text that names no vehicle gives -1, even though one was chosen before.
    EXPECT_EQ(picker->ResolveTypedVehicle(), -1);
}

TEST_F(PickersWindowTest, DropButtonListsAllVehiclesAgainAfterTyping)
{
    CDlgDevCombobox* picker = MakePicker();
    CVehicleDropCombo* combo = picker->GetCombo();
    // The button's rectangle is in the combo's own coordinates, so it is clicked relative to the
    // combo. The point is reused later, which holds while the combo keeps its size.
    const wxPoint button = Centre(combo->GetButtonRect());

    // Nothing matches: closed and empty, and the button lists everyone.
    TypeInto(picker, {'z', 'z', 'q'});
    ASSERT_TRUE(WaitUntil([&] { return combo->GetEditText() == "zzq"; }, 5000));
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetCount(), 0);
    ClickAt(combo, button);
    ASSERT_TRUE(WaitUntil([&] { return combo->IsDroppedDown(); }, 5000));
    // The small fleet has eight vehicles, so the button ignores the "zzq" that is still in the
    // field.
    EXPECT_EQ(combo->GetCount(), 8);
    Keys({WXK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return !combo->IsDroppedDown(); }, 5000));

    // Typing on with the list down narrows it; leaving the field empties
    // the list, and the button lists everyone again.
    combo->SetEditText("");
    TypeInto(picker, {'a'});
    ASSERT_TRUE(WaitUntil([&] { return combo->IsDroppedDown(); }, 5000));
    Keys({'b'});
    ASSERT_TRUE(WaitUntil([&] { return combo->GetEditText() == "ab"; }, 5000));
    // The second letter filters again: "ab" leaves Able as the single entry.
    EXPECT_EQ(Entries(combo), (std::vector<std::wstring>{L"Able(V5D5-1)"}));
    ClickAt(m_other);
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_other; }, 5000));
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetCount(), 0);
    // Leaving the field closes and empties the list but keeps what was typed.
    EXPECT_EQ(combo->GetEditText(), "ab");
    ClickAt(combo, button);
    ASSERT_TRUE(WaitUntil([&] { return combo->IsDroppedDown(); }, 5000));
    EXPECT_EQ(combo->GetCount(), 8);

    // Down and Enter choose from the keyboard.
    Keys({WXK_DOWN, WXK_RETURN});
    // The wait is for the focus message because it closes a choice; the plain pick precedes it.
    ASSERT_TRUE(WaitUntil([&] { return !m_picks.empty() && m_picks.back().first == UM_PICK_VEHICLE_FOCUS; }, 5000));
    // The id is compared with the data of the selected row, not with a fixed number, since the row
    // that Down reaches depends on the list's order.
    EXPECT_EQ(m_picks.back().second, static_cast<int>(combo->GetItemData(combo->GetCurSel())));
}

TEST_F(PickersWindowTest, EditionWithoutListsListsNothing)
{
    // The edition is switched before the picker is made, so the picker sees it from the start.
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 15);
    CDlgDevCombobox* picker = MakePicker();
    CVehicleDropCombo* combo = picker->GetCombo();
    TypeInto(picker, {'b', 'u', 's'});
    ASSERT_TRUE(WaitUntil([&] { return combo->GetEditText() == "bus"; }, 5000));
    EXPECT_FALSE(combo->IsDroppedDown());
    ClickAt(combo, Centre(combo->GetButtonRect()));
    ASSERT_TRUE(WaitUntil([&] { return combo->IsDroppedDown(); }, 5000));
    // In this edition the button still drops the list, but there is nothing in it.
    EXPECT_EQ(combo->GetCount(), 0);
    // The typed text is not looked up either.
    EXPECT_EQ(picker->ResolveTypedVehicle(), -1);
}

TEST_F(PickersWindowTest, SearchPopupEscClearsOnlyItsFieldAndARowIsPicked)
{
    CDlgDevCombobox* picker = MakePicker();
    ASSERT_TRUE(picker->IsSearchIconShown());
    CDlgDBSearch* popup = picker->GetSearchPopup();
    EXPECT_FALSE(popup->IsShown());
    ClickAt(picker, Centre(picker->GetIconRect()));
    ASSERT_TRUE(WaitUntil([&] { return popup->IsShownOnScreen(); }, 5000));
    popup->Raise();
    // Keys reach the popup only while it is the active window, so the test waits for that before
    // it types.
    ASSERT_TRUE(WaitUntil([&] { return popup->IsActive(); }, 5000));

    wxTextCtrl* driver = popup->GetField(CDlgDBSearch::IDC_DRIVER);
    wxTextCtrl* number = popup->GetField(CDlgDBSearch::IDC_VEHICLE_NUMBER);
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == number; }, 5000)); // opens in the number
    Keys({'d', '4'});
    ClickAt(driver);
    Keys({'x', 'y'});
    ASSERT_TRUE(WaitUntil([&] { return driver->GetValue() == "xy"; }, 5000));
    // The driver field has the focus, so Esc empties that one; "d4" in the number field has to
    // survive and the popup must stay open.
    Keys({WXK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return driver->GetValue().empty(); }, 5000));
    EXPECT_EQ(number->GetValue(), "d4");
    EXPECT_TRUE(popup->IsShown());
    ClickAt(popup->GetResultList()); // Esc off the fields is swallowed too
    Keys({WXK_ESCAPE});
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(number->GetValue(), "d4");

    // Enter in a field searches.
    ClickAt(number);
    Keys({WXK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return popup->GetResultIds().size() == 1; }, 5000));
    // "d4" matches vehicle 4 alone, again without regard to case.
    EXPECT_EQ(popup->GetResultIds()[0], 4);
    CXListCtrl* list = popup->GetResultList();
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), "Zed");
    EXPECT_EQ(list->GetItemText(0, 2), "North");

    // The button with every field empty lists all vehicles.
    number->ChangeValue("");
    // Esc has already emptied the driver field and the number has just been cleared, so this
    // search runs without a condition.
    ClickAt(popup->GetSearchButton());
    ASSERT_TRUE(WaitUntil([&] { return popup->GetResultIds().size() == 8; }, 5000));
    ASSERT_TRUE(CaptureWindowPng(popup, Shot("picker_search_popup.png")));
    EXPECT_TRUE(gallery_checks::IsRealPicture(Shot("picker_search_popup.png")));

    // A click on a row writes it into the picker and chooses it.
    const auto zed = std::find(popup->GetResultIds().begin(), popup->GetResultIds().end(), 4);
    // The result ids run parallel to the rows of the list, so the position of id 4 is also its
    // row.
    const int row = static_cast<int>(zed - popup->GetResultIds().begin());
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect, LVIR_BOUNDS));
    ClickAt(list, Centre(rect));
    ASSERT_TRUE(WaitUntil([&] { return !m_picks.empty(); }, 5000));
    // Unlike the drop-down, a click here sends just the plain pick and no focus message; the popup
    // stays open for another choice.
    EXPECT_EQ(m_picks, (std::vector<std::pair<uint32_t, int>>{{UM_PICK_VEHICLE, 4}}));
    EXPECT_EQ(picker->GetCombo()->GetEditText(), "V4"); // its main device number
    EXPECT_EQ(picker->GetChosenVehicle(), 4);
    EXPECT_TRUE(popup->IsShown());
    // A double click closes the popup.
    ClickAt(list, Centre(rect), true);
    ASSERT_TRUE(WaitUntil([&] { return !popup->IsShown(); }, 5000));

    // Opening again starts empty.
    ClickAt(picker, Centre(picker->GetIconRect()));
    // Closing only hides the popup. The same object opens again, so the list pointer taken earlier
    // is still valid and the old results have to be cleared.
    ASSERT_TRUE(WaitUntil([&] { return popup->IsShownOnScreen(); }, 5000));
    EXPECT_TRUE(popup->GetResultIds().empty());
    EXPECT_EQ(list->GetItemCount(), 0);
    // Hiding the picker hides its popup.
    picker->Hide();
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(PickersWindowTest, ListDialogInCheckModeReturnsTheTickedVehicles)
{
    auto* dlg = new CDlgDevList(m_frame);
    // The mode is chosen before the dialog is shown, and in this mode it opens with the eight
    // vehicles ticked.
    dlg->SetCheckRoot(true);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    dlg->Raise();
    CDGTreeCtrl* tree = dlg->GetTree();
    for (int id = 1; id <= 8; ++id)
        EXPECT_TRUE(tree->IsItemChecked(VehicleItem(tree, id))) << id;
    // The picker sits above the tree.
    const wxRect pickerRect = dlg->GetPicker()->GetRect();
    // GetBottom is the last row inside the picker, so adding 1 gives its lower edge. The picker
    // therefore starts kPickerAbove over the tree's top and is kPickerHeight high.
    EXPECT_EQ(pickerRect.GetBottom() + 1, tree->GetRect().y - CDlgDevList::kPickerAbove + CDlgDevList::kPickerHeight);
    EXPECT_EQ(pickerRect.width, tree->GetRect().width - CDlgDevList::kPickerRightGap);

    ClickAt(tree, CheckBoxOf(tree, VehicleItem(tree, 4)));
    ASSERT_TRUE(WaitUntil([&] { return !tree->IsItemChecked(VehicleItem(tree, 4)); }, 5000));
    // GetCheckedVehicles reads the ticks of the open dialog. GetCheckedSet further down must give
    // the same set after OK, when the dialog is already hidden.
    std::set<int> open;
    dlg->GetCheckedVehicles(open);
    EXPECT_EQ(open, (std::set<int>{1, 2, 3, 5, 6, 7, 8}));
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("dev_list_check.png")));
    EXPECT_TRUE(gallery_checks::IsRealPicture(Shot("dev_list_check.png")));

    ClickAt(dlg->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
    // OK hides the dialog and sets its return code although it was opened without a modal loop.
    // The object lives on until Destroy, so its results can still be read.
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(dlg->GetCheckedSet(), (std::set<int>{1, 2, 3, 5, 6, 7, 8}));
    dlg->Destroy();
    Pump(30);
}

TEST_F(PickersWindowTest, ListDialogPickerRevealsTheVehicleAndAChannelIsChosen)
{
    auto* dlg = new CDlgDevList(m_frame);
    dlg->SetCheckMode(false);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    dlg->Raise();
    CDGTreeCtrl* tree = dlg->GetTree();
    EXPECT_FALSE(tree->HasCheckBoxes());

    CDlgDevCombobox* picker = dlg->GetPicker();
    TypeInto(picker, {'h', 'a', 'r'});
    CVehicleDropCombo* combo = picker->GetCombo();
    // "har" leaves one match, vehicle 7, so the first row can be clicked without looking for it.
    ASSERT_TRUE(WaitUntil([&] { return combo->IsDroppedDown() && combo->GetCount() == 1; }, 5000));
    ClickScreen(Centre(combo->GetDropRowScreenRect(0)));
    const HTREEITEM harbour = VehicleItem(tree, 7);
    // Choosing in the picker has to select the vehicle in the tree. That runs through messages,
    // hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return tree->GetSelectedItem() == harbour; }, 5000));
    wxRect row;
    EXPECT_TRUE(tree->GetItemRect(harbour, &row, false)); // revealed
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == tree; }, 5000));
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("dev_list_pick.png")));

    // A double click on the vehicle's third channel closes with it.
    tree->Expand(harbour, TVE_EXPAND);
    HTREEITEM channel = tree->GetChildItem(harbour);
    // Two steps from the first child reach the third channel. The null check stops the walk if
    // there are fewer, and the assertion below then reports it.
    for (int i = 0; i < 2 && channel; ++i)
        channel = tree->GetNextSiblingItem(channel);
    ASSERT_NE(channel, nullptr);
    ClickAt(tree, LabelOf(tree, channel), true);
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(dlg->GetResultId(), 7);
    // Channels are answered counting from 0, so the third one is 2.
    EXPECT_EQ(dlg->GetResultChannel(), 2);
    dlg->Destroy();
    Pump(30);
}

TEST_F(PickersWindowTest, ListDialogOfGroupsAnswersTheGroupOrMinusOneForTheRoot)
{
    // Both cases get a fresh dialog, so the selection and result of the first cannot leak into the
    // second.
    for (const bool root : {true, false}) {
        auto* dlg = new CDlgDevList(m_frame);
        dlg->SetCheckMode(false);
        dlg->SetWithVehicles(false);
        dlg->Show();
        ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
        dlg->Raise();
        CDGTreeCtrl* tree = dlg->GetTree();
        // With vehicles switched off the tree holds no vehicle items, and the lookup gives null.
        EXPECT_EQ(VehicleItem(tree, 1), nullptr);
        const HTREEITEM item = root ? CDevCtrlMgr::GetLastRootItem(tree) : GroupItem(tree, 11);
        ASSERT_NE(item, nullptr);
        ClickAt(tree, LabelOf(tree, item));
        ASSERT_TRUE(WaitUntil([&] { return tree->GetSelectedItem() == item; }, 5000));
        ClickAt(dlg->GetOkButton());
        ASSERT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
        // The root stands for no single group and answers -1; group 11 answers its own id.
        EXPECT_EQ(dlg->GetResultId(), root ? -1 : 11);
        dlg->Destroy();
        Pump(30);
    }
}

TEST_F(PickersWindowTest, ListDialogWithoutListsOffersTheRootAndEveryGroupBelowIt)
{
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 15);
    auto* dlg = new CDlgDevList(m_frame);
    dlg->SetCheckMode(false);
    dlg->SetWithVehicles(false);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    dlg->Raise();
    CDGTreeCtrl* tree = dlg->GetTree();
    const HTREEITEM root = tree->GetRootItem();
    ASSERT_NE(root, nullptr);
    // There is a single root, and the loop below shows the groups as one flat level under it,
    // without children of their own.
    EXPECT_EQ(tree->GetNextSiblingItem(root), nullptr);
    EXPECT_EQ(tree->GetItemText(root), "All vehicles");
    EXPECT_NE(tree->GetItemState(root, TVIS_EXPANDED), 0u);
    std::vector<std::wstring> groups;
    HTREEITEM harbour = nullptr;
    for (HTREEITEM c = tree->GetChildItem(root); c; c = tree->GetNextSiblingItem(c)) {
        groups.push_back(tree->GetItemText(c).ToStdWstring());
        EXPECT_EQ(tree->GetChildItem(c), nullptr);
        if (groups.back() == L"Harbour")
            harbour = c;
    }
    // Sorting makes the comparison independent of the order in the tree.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Alpha", L"Bravo Co", L"Harbour", L"North", L"Zulu Co"}));
    ASSERT_NE(harbour, nullptr);
    ClickAt(tree, LabelOf(tree, harbour), true);
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    // A double click on a group closes the dialog without the OK button and answers the group's
    // id, 21 for Harbour.
    EXPECT_EQ(dlg->GetResultId(), 21);
    dlg->Destroy();
    Pump(30);
}

TEST_F(PickersWindowTest, ListDialogRunsModallyAndADoubleClickedVehicleEndsIt)
{
    // RunModal returns after the dialog has closed, so this one can live on the stack and needs no
    // Destroy.
    CDlgDevList dlg(m_frame);
    dlg.SetCheckMode(false);
    // Drives the dialog from inside its modal loop, once it is on the screen;
    // the guard ends a run that never closes.
    bool clicked = false;
    // RunModal blocks the test, so the click has to come from a timer started before it, whose
    // handler runs inside the modal loop.
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (clicked || !dlg.IsShownOnScreen() || !dlg.GetTree())
            return;
        // The flag is set before LabelOf, because LabelOf pumps events and the 50 ms timer could
        // enter this handler again. Set later, a second double click could follow.
        clicked = true;
        CDGTreeCtrl* tree = dlg.GetTree();
        const wxPoint label = tree->ClientToScreen(LabelOf(tree, VehicleItem(tree, 5)));
        wxUIActionSimulator sim;
        // The simulator is used directly because ClickScreen would pump inside this handler. This
        // way the handler returns and the modal loop itself deals with the double click.
        sim.MouseMove(label);
        sim.MouseDblClick();
    });
    wxTimer guard;
    // If the dialog is still open after 30 seconds it ends with IDCANCEL, so the test fails on the
    // result instead of hanging.
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dlg.EndModal(IDCANCEL); });
    driver.Start(50);
    guard.StartOnce(30000);
    EXPECT_EQ(RunModal(dlg), IDOK);
    driver.Stop();
    guard.Stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(dlg.GetResultId(), 5);
    // Choosing the vehicle itself, not one of its channels, gives channel -1.
    EXPECT_EQ(dlg.GetResultChannel(), -1);
}

// Records the selection notices in order; -1 stands for a selection that is not a vehicle.
struct SelectionProbe : IVehicleSelectOwner {
    std::vector<int> notices;
    void OnVehicleSelected(int vehicleId) override { notices.push_back(vehicleId); }
};

TEST_F(PickersWindowTest, TreeDialogTicksAndTellsItsOwnerTheSelection)
{
    // The dialog keeps reporting to this object, so the probe must outlive it. That is why the
    // test destroys the dialog and pumps before it ends.
    SelectionProbe probe;
    auto* dlg = new CDlgDevTree(m_owner, &probe, true, true);
    dlg->SetSize(10, 40, 300, 440);
    Pump(50);
    CDGTreeCtrl* tree = dlg->GetTree();
    // The tree is registered with the manager while the dialog lives. The last line of the test
    // checks that the count is back to 0, so no dead tree stays behind.
    EXPECT_EQ(CStaticObject<CDevCtrlMgr>::GetInstance()->GetRegisteredCount(), 1u);
    EXPECT_EQ(tree->GetSize(), wxSize(300, 440));
    std::set<int> checked;
    dlg->GetCheckedVehicles(checked);
    EXPECT_EQ(checked, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // No channels in this tree.
    EXPECT_EQ(tree->GetChildItem(VehicleItem(tree, 7)), nullptr);

    ClickAt(tree, CheckBoxOf(tree, VehicleItem(tree, 4)));
    ClickAt(tree, CheckBoxOf(tree, VehicleItem(tree, 7)));
    // The clicks are handled in order, so waiting for vehicle 7 covers the earlier click on
    // vehicle 4 as well.
    ASSERT_TRUE(WaitUntil([&] { return !tree->IsItemChecked(VehicleItem(tree, 7)); }, 5000));
    // The set still holds the eight ids from before. The result lacks 4 and 7, so the call
    // replaces the contents instead of adding to them.
    dlg->GetCheckedVehicles(checked);
    EXPECT_EQ(checked, (std::set<int>{1, 2, 3, 5, 6, 8}));
    ClickAt(tree, CheckBoxOf(tree, VehicleItem(tree, 4)));
    ASSERT_TRUE(WaitUntil([&] { return tree->IsItemChecked(VehicleItem(tree, 4)); }, 5000));
    ASSERT_TRUE(CaptureWindowPng(dlg, Shot("dev_tree_dialog.png")));
    EXPECT_TRUE(gallery_checks::IsRealPicture(Shot("dev_tree_dialog.png")));

    // The earlier clicks on boxes may have caused notices too; clearing them makes the next wait
    // depend on the click on the label.
    probe.notices.clear();
    ClickAt(tree, LabelOf(tree, VehicleItem(tree, 5)));
    ASSERT_TRUE(WaitUntil([&] { return !probe.notices.empty(); }, 5000));
    EXPECT_EQ(probe.notices.back(), 5);
    EXPECT_EQ(dlg->GetSelectedVehicle(), 5);
    ClickAt(tree, LabelOf(tree, GroupItem(tree, 21)));
    ASSERT_TRUE(WaitUntil([&] { return probe.notices.back() == -1; }, 5000));

    // A picked vehicle moves the selection unless it, or a child of its item,
    // is selected; an unknown one changes nothing.
    wnd::Send(dlg->GetTargetId(), UM_PICK_VEHICLE_FOCUS, 7);
    // Send delivers the message before it returns, so the selection can be checked at once; the
    // focus may follow later and is waited for.
    EXPECT_EQ(tree->GetSelectedItem(), VehicleItem(tree, 7));
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == tree; }, 5000));
    EXPECT_EQ(probe.notices.back(), 7);
    // Selecting another vehicle first shows that the unknown id 999 leaves the selection alone,
    // neither clearing it nor moving it.
    tree->SelectItem(VehicleItem(tree, 1));
    wnd::Send(dlg->GetTargetId(), UM_PICK_VEHICLE, 999);
    EXPECT_EQ(tree->GetSelectedItem(), VehicleItem(tree, 1));

    dlg->Destroy();
    Pump(30);
    EXPECT_EQ(CStaticObject<CDevCtrlMgr>::GetInstance()->GetRegisteredCount(), 0u);
}

} // namespace pickers_window_test
