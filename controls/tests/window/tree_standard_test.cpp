// The tree control's standard parts as a real window: images and selected
// images from an 18 x 16 image list, item data, children sorted by a
// callback, sibling steps, colours, redraw off and on, and the notifications
// the owner hears (selection changed, double click, hover), driven by real
// clicks, keys and mouse moves through the display server.
#include "controls/dialogs/window_capture.h"
#include "controls/skin/colorref.h"
#include "controls/trees/tree_ctrl.h"
#include "controls/window/message_window.h"
#include "event_pump.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace tree_standard_test {

using window_test::Pump;
using window_test::WaitUntil;
using OwnerPanel = wnd::CMessageWindowT<wxPanel>;

struct Note {
    int code;
    unsigned action;
    HTREEITEM oldItem;
    HTREEITEM newItem;
    LPARAM newData;
};

// One solid colour per image: red, green, blue, yellow.
const wxColour kImageColours[] = {wxColour(220, 0, 0), wxColour(0, 170, 0), wxColour(0, 0, 220),
                                  wxColour(230, 200, 0)};

class TreeStandardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(30, 30), wxSize(320, 360));
        m_owner = new OwnerPanel(m_frame, wxID_ANY);
        m_owner->OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
            const auto* nm = reinterpret_cast<const NMTREEVIEW*>(l);
            m_notes.push_back({nm->hdr.code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem, nm->itemNew.lParam});
            return nm->hdr.code == NM_DBLCLK ? m_dblClickAnswer : LRESULT(0);
        });
        m_tree = new CTreeCtrl(m_owner, 1001, wxPoint(0, 0), wxSize(300, 320));
        m_images = std::make_unique<wxImageList>(18, 16, true, 4);
        for (const wxColour& colour : kImageColours) {
            wxBitmap bitmap(18, 16);
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(colour));
            dc.Clear();
            dc.SelectObject(wxNullBitmap);
            m_images->Add(bitmap);
        }
        m_frame->Show();
        m_frame->Raise();
        Pump(50);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Pump(20);
    }

    std::vector<Note> Notes(int code) const
    {
        std::vector<Note> found;
        for (const Note& n : m_notes)
            if (n.code == code)
                found.push_back(n);
        return found;
    }
    wxPoint LabelOf(HTREEITEM item) const
    {
        wxRect text;
        EXPECT_TRUE(m_tree->GetItemRect(item, &text, true));
        return wxPoint(text.x + 5, text.y + text.height / 2);
    }
    // Moves the real pointer over a client point and waits until it is there.
    void MoveTo(const wxPoint& client)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(m_tree->ClientToScreen(client));
        ASSERT_TRUE(WaitUntil([&] { return m_tree->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
    }
    void ClickAt(const wxPoint& client)
    {
        MoveTo(client);
        wxUIActionSimulator().MouseClick();
    }
    // The colour in the middle of an item's image slot, as the screen shows it.
    wxColour ImageColourOf(HTREEITEM item) const
    {
        wxRect slot;
        EXPECT_TRUE(m_tree->GetItemImageRect(item, &slot));
        const wxImage shot = CaptureWindowImage(m_tree);
        const wxPoint at = m_tree->ClientToScreen(slot.GetPosition() + wxPoint(slot.width / 2, slot.height / 2)) -
                           m_tree->GetScreenPosition();
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    }

    wxFrame* m_frame = nullptr;
    OwnerPanel* m_owner = nullptr;
    CTreeCtrl* m_tree = nullptr;
    std::unique_ptr<wxImageList> m_images;
    std::vector<Note> m_notes;
    LRESULT m_dblClickAnswer = 0;
};

// Sorts by item data, largest first; equal data keep their order.
int ByDataDescending(LPARAM a, LPARAM b, LPARAM)
{
    return a == b ? 0 : (a > b ? -1 : 1);
}

TEST_F(TreeStandardTest, ImagesSelectedImagesAndItemData)
{
    m_tree->SetImageList(m_images.get(), TVSIL_NORMAL);
    HTREEITEM root = m_tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, "Depot", 0, 1, 0,
                                        0, 77, TVI_ROOT, TVI_LAST);
    HTREEITEM van = m_tree->InsertItem("Van", 2, 3, root);
    m_tree->Expand(root, TVE_EXPAND);
    EXPECT_EQ(m_tree->GetItemData(root), 77);
    EXPECT_EQ(m_tree->GetItemData(van), 0);
    ASSERT_TRUE(m_tree->SetItemData(van, 4242));
    EXPECT_EQ(m_tree->GetItemData(van), 4242);
    int image = -1;
    int selected = -1;
    ASSERT_TRUE(m_tree->GetItemImage(van, image, selected));
    EXPECT_EQ(image, 2);
    EXPECT_EQ(selected, 3);

    // The image slot is a hit of its own, left of the label.
    wxRect slot;
    ASSERT_TRUE(m_tree->GetItemImageRect(van, &slot));
    EXPECT_EQ(slot.width, 18);
    unsigned flags = 0;
    EXPECT_EQ(m_tree->HitTest(slot.GetPosition() + wxPoint(9, 8), &flags), van);
    EXPECT_EQ(flags, TVHT_ONITEMICON);

    // A real click on the label selects the item: its selected image shows.
    m_tree->Refresh();
    ASSERT_TRUE(WaitUntil([&] { return ImageColourOf(van) == kImageColours[2]; }, 5000));
    ClickAt(LabelOf(van));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetSelectedItem() == van; }));
    ASSERT_TRUE(WaitUntil([&] { return ImageColourOf(van) == kImageColours[3]; }, 5000));
    EXPECT_EQ(ImageColourOf(root), kImageColours[0]);
    ASSERT_TRUE(m_tree->SetItemImage(van, 1, 1));
    EXPECT_TRUE(WaitUntil([&] { return ImageColourOf(van) == kImageColours[1]; }, 5000));
}

TEST_F(TreeStandardTest, SortByCallbackKeepsEqualItemsInOrderAndSiblingStepsFollow)
{
    HTREEITEM parent = m_tree->InsertItem("Fleet");
    const LPARAM data[] = {3, 9, 5, 9, 1, 5};
    std::vector<HTREEITEM> items;
    for (LPARAM d : data) {
        items.push_back(m_tree->InsertItem(wxString::Format("item %ld", static_cast<long>(d)), parent));
        m_tree->SetItemData(items.back(), d);
    }
    TVSORTCB sort;
    sort.hParent = parent;
    sort.lpfnCompare = &ByDataDescending;
    ASSERT_TRUE(m_tree->SortChildrenCB(sort));
    // 9 (second), 9 (fourth), 5 (third), 5 (sixth), 3, 1.
    const std::vector<HTREEITEM> expected = {items[1], items[3], items[2], items[5], items[0], items[4]};
    std::vector<HTREEITEM> walked;
    for (HTREEITEM c = m_tree->GetChildItem(parent); c; c = m_tree->GetNextSiblingItem(c))
        walked.push_back(c);
    EXPECT_EQ(walked, expected);
    std::vector<HTREEITEM> back;
    for (HTREEITEM c = expected.back(); c; c = m_tree->GetPrevSiblingItem(c))
        back.insert(back.begin(), c);
    EXPECT_EQ(back, expected);

    // Inserting first and after an item, and deleting, keep the steps right.
    HTREEITEM first = m_tree->InsertItem("first", parent, TVI_FIRST);
    HTREEITEM after = m_tree->InsertItem("after 5", parent, items[2]);
    ASSERT_TRUE(m_tree->DeleteItem(items[3]));
    walked.clear();
    for (HTREEITEM c = m_tree->GetChildItem(parent); c; c = m_tree->GetNextSiblingItem(c))
        walked.push_back(c);
    EXPECT_EQ(walked, (std::vector<HTREEITEM>{first, items[1], items[2], after, items[5], items[0], items[4]}));
    EXPECT_EQ(m_tree->GetPrevSiblingItem(after), items[2]);
    EXPECT_EQ(m_tree->GetNextSiblingItem(items[4]), nullptr);
    EXPECT_EQ(m_tree->GetCount(), 8u);

    // The top level sorts too; no callback or an unknown parent is refused.
    HTREEITEM second = m_tree->InsertItem("Second");
    m_tree->SetItemData(second, 50);
    sort.hParent = TVI_ROOT;
    ASSERT_TRUE(m_tree->SortChildrenCB(sort));
    EXPECT_EQ(m_tree->GetRootItem(), second);
    sort.lpfnCompare = nullptr;
    EXPECT_FALSE(m_tree->SortChildrenCB(sort));
    sort.lpfnCompare = &ByDataDescending;
    sort.hParent = reinterpret_cast<HTREEITEM>(&sort); // no item of this tree
    EXPECT_FALSE(m_tree->SortChildrenCB(sort));
}

TEST_F(TreeStandardTest, SelectionChangesReachTheOwnerWithHowTheyCame)
{
    HTREEITEM root = m_tree->InsertItem("Depot");
    HTREEITEM a = m_tree->InsertItem("Bus A", root);
    HTREEITEM b = m_tree->InsertItem("Bus B", root);
    m_tree->SetItemData(b, 12);
    m_tree->Expand(root, TVE_EXPAND);
    Pump(30);

    ClickAt(LabelOf(a));
    ASSERT_TRUE(WaitUntil([&] { return !Notes(TVN_SELCHANGEDW).empty(); }));
    m_tree->SetFocus();
    wxUIActionSimulator().Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return Notes(TVN_SELCHANGEDW).size() == 2; }));
    m_tree->SelectItem(root);
    m_tree->SelectItem(root); // no change, no notice
    const std::vector<Note> notes = Notes(TVN_SELCHANGEDW);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].action, TVC_BYMOUSE);
    EXPECT_EQ(notes[0].oldItem, nullptr);
    EXPECT_EQ(notes[0].newItem, a);
    EXPECT_EQ(notes[1].action, TVC_BYKEYBOARD);
    EXPECT_EQ(notes[1].oldItem, a);
    EXPECT_EQ(notes[1].newItem, b);
    EXPECT_EQ(notes[1].newData, 12);
    EXPECT_EQ(notes[2].action, TVC_UNKNOWN);
    EXPECT_EQ(notes[2].newItem, root);

    // Collapsing over the selection moves it up, and says so.
    m_tree->SelectItem(b);
    m_notes.clear();
    m_tree->Expand(root, TVE_COLLAPSE);
    ASSERT_EQ(Notes(TVN_SELCHANGEDW).size(), 1u);
    EXPECT_EQ(Notes(TVN_SELCHANGEDW)[0].newItem, root);
}

TEST_F(TreeStandardTest, DoubleClickExpandsUnlessTheOwnerTakesIt)
{
    HTREEITEM root = m_tree->InsertItem("Depot");
    HTREEITEM fleet = m_tree->InsertItem("Fleet", root);
    m_tree->InsertItem("Bus", fleet);
    m_tree->Expand(root, TVE_EXPAND);
    Pump(30);

    MoveTo(LabelOf(fleet));
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetItemState(fleet, TVIS_EXPANDED) != 0; }));
    ASSERT_FALSE(Notes(NM_DBLCLK).empty());
    EXPECT_EQ(Notes(NM_DBLCLK).back().newItem, fleet);

    // The owner answers non-zero: the item stays as it is (another row, so
    // that the display server counts a new double click).
    m_dblClickAnswer = 1;
    m_notes.clear();
    MoveTo(LabelOf(root) + wxPoint(20, 0));
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return !Notes(NM_DBLCLK).empty(); }));
    EXPECT_EQ(Notes(NM_DBLCLK).back().newItem, root);
    EXPECT_NE(m_tree->GetItemState(root, TVIS_EXPANDED), 0u);
}

TEST_F(TreeStandardTest, HoverNamesTheItemUnderTheMouse)
{
    HTREEITEM root = m_tree->InsertItem("Depot");
    HTREEITEM bus = m_tree->InsertItem("Bus 7", root);
    m_tree->Expand(root, TVE_EXPAND);
    Pump(30);

    MoveTo(LabelOf(bus));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetHotItem() == bus; }));
    ASSERT_FALSE(Notes(NM_HOVER).empty());
    EXPECT_EQ(Notes(NM_HOVER).back().newItem, bus);
    // Below the last row: no item.
    MoveTo(wxPoint(40, 200));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetHotItem() == nullptr; }));
    EXPECT_EQ(Notes(NM_HOVER).back().newItem, nullptr);
    // A deleted hot item is forgotten.
    MoveTo(LabelOf(root));
    ASSERT_TRUE(WaitUntil([&] { return m_tree->GetHotItem() == root; }));
    m_tree->DeleteAllItems();
    EXPECT_EQ(m_tree->GetHotItem(), nullptr);
}

TEST_F(TreeStandardTest, ColoursCheckBoxesAndRedraw)
{
    EXPECT_EQ(m_tree->SetBkColor(MakeColorRef(10, 40, 90)), CLR_DEFAULT);
    EXPECT_EQ(m_tree->SetTextColor(MakeColorRef(250, 250, 250)), CLR_DEFAULT);
    EXPECT_EQ(m_tree->SetInsertMarkColor(MakeColorRef(255, 0, 0)), CLR_DEFAULT);
    EXPECT_EQ(m_tree->GetInsertMarkColor(), MakeColorRef(255, 0, 0));
    EXPECT_EQ(m_tree->SetBkColor(MakeColorRef(20, 60, 120)), MakeColorRef(10, 40, 90));

    // Items inserted with check boxes on start unchecked; turning them off takes them away.
    m_tree->SetCheckBoxes(true);
    HTREEITEM root = m_tree->InsertItem("Depot");
    HTREEITEM plain = m_tree->InsertItem(TVIF_TEXT | TVIF_STATE, "No box", 0, 0, 0, TVIS_STATEIMAGEMASK, 0, root,
                                         TVI_LAST);
    EXPECT_EQ(m_tree->GetStateImage(root), 1);
    EXPECT_EQ(m_tree->GetStateImage(plain), 0);

    // Redraw off: the window is painted again only once it is turned on.
    int paints = 0;
    m_tree->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    m_tree->SetRedraw(false);
    EXPECT_FALSE(m_tree->IsRedrawOn());
    for (int i = 0; i < 50; ++i)
        m_tree->InsertItem(wxString::Format("Bus %d", i), root);
    m_tree->Expand(root, TVE_EXPAND);
    const int before = paints;
    m_tree->SetRedraw(true);
    ASSERT_TRUE(WaitUntil([&] { return paints > before; }));

    // The background is the colour given.
    const wxImage shot = CaptureWindowImage(m_tree);
    ASSERT_TRUE(shot.IsOk());
    const int x = shot.GetWidth() - 30;
    const int y = shot.GetHeight() / 2;
    EXPECT_EQ(wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)), wxColour(20, 60, 120));

    // Turned off, the boxes go from items at every depth.
    const HTREEITEM bus = m_tree->GetNextSiblingItem(plain);
    EXPECT_EQ(m_tree->GetStateImage(bus), 1);
    m_tree->SetCheckBoxes(false);
    EXPECT_EQ(m_tree->GetStateImage(root), 0);
    EXPECT_EQ(m_tree->GetStateImage(bus), 0);
    EXPECT_EQ(m_tree->SetBkColor(CLR_DEFAULT), MakeColorRef(20, 60, 120));
}

} // namespace tree_standard_test
