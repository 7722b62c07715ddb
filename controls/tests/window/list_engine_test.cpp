// The report-list engine as a real window: geometry and hit tests under
// scrolling, selection by mouse and keys, notifications to the parent,
// stored rows against owner data.
#include "controls/lists/list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <wx/frame.h>
#include <wx/panel.h>

namespace {

using EngineParent = wnd::CMessageWindowT<wxPanel>;

// Runs a list control inside a shown frame and checks its answers after scrolling, input, sorting
// and painting. SetUp builds a frame, a parent panel and a 50-row list for each test. The parent's
// WM_NOTIFY handler logs the notification codes and the changed rows, and supplies the cell texts
// an owner-data list asks for. Press and Key hand events straight to the list, so its handlers
// have run when they return, and Selected reads the outcome back.
class ListEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "list engine", wxPoint(40, 40), wxSize(420, 300));
        m_parent = new EngineParent(m_frame, wxID_ANY);
        // The LPARAM is the address of a struct that begins with an NMHDR, so the code is read
        // first and tells which larger struct the pointer may be cast to.
        m_parent->OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(l);
            m_codes.push_back(hdr->code);
            if (hdr->code == LVN_ITEMCHANGED)
                m_changed.push_back(reinterpret_cast<const NMListView*>(l)->iItem);
            if (hdr->code == LVN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMLVDispInfo*>(l);
                info->item.text = wxString::Format("row %d col %d", info->item.item, info->item.subItem);
            }
            return LRESULT(0);
        });
        m_list = new CListCtrl(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(400, 260));
        // The widths add up to 600 in a list 400 wide, which leaves room to scroll sideways.
        // Column 2 starts at 150 + 200 = 350.
        m_list->InsertColumn(0, "A", LVCFMT_LEFT, 150);
        m_list->InsertColumn(1, "B", LVCFMT_LEFT, 200);
        m_list->InsertColumn(2, "C", LVCFMT_LEFT, 250);
        // The row number goes into columns 0 and 2, so a test can tell where a row has moved to;
        // column 1 stays without text.
        for (int i = 0; i < 50; ++i) {
            m_list->InsertItem(i, wxString::Format("%d", i));
            m_list->SetItemText(i, 2, wxString::Format("c%d", i));
        }
        m_frame->Show();
        window_test::Pump(30);
    }
    void TearDown() override
    {
        // wxWidgets puts off deleting a top-level window, so the loop is pumped while the fixture,
        // whose vectors the parent's handler fills, still exists.
        m_frame->Destroy();
        window_test::Pump(20);
    }
    // Takes a point in the list's client coordinates, header included. No button release follows,
    // so what the tests expect must happen on the press.
    void Press(const wxPoint& pt, bool ctrl = false, bool shift = false)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(m_list);
        down.m_x = pt.x;
        down.m_y = pt.y;
        down.SetControlDown(ctrl);
        down.SetShiftDown(shift);
        m_list->ProcessWindowEvent(down);
    }
    void Key(int code, bool shift = false)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetShiftDown(shift);
        m_list->ProcessWindowEvent(key);
    }
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        // The search begins after the given row, so -1 takes in row 0, and a negative result ends
        // it. Rows come out in ascending order, as the expected vectors list them.
        for (int i = m_list->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list->GetNextItem(i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }

    wxFrame* m_frame = nullptr;
    EngineParent* m_parent = nullptr;
    CListCtrl* m_list = nullptr;
    std::vector<int> m_codes;
    std::vector<int> m_changed;
};

TEST_F(ListEngineTest, GeometryAndHitTestsFollowBothScrolls)
{
    const int h = m_list->GetItemHeight();
    const int top = m_list->GetRowsRect().y;
    wxRect rect;
    ASSERT_TRUE(m_list->GetSubItemRect(3, 2, LVIR_BOUNDS, rect));
    EXPECT_EQ(rect, wxRect(350, top + 3 * h, 250, h));
    ASSERT_TRUE(m_list->GetSubItemRect(3, 0, LVIR_BOUNDS, rect));
    EXPECT_EQ(rect.width, 600); // column 0's bounds are the whole row

    // The vertical amount is in pixels: five row heights bring row 5 to the top line.
    m_list->Scroll(100, 5 * h);
    EXPECT_EQ(m_list->GetTopIndex(), 5);
    EXPECT_EQ(m_list->GetScrollX(), 100);
    LVHitTestInfo hit;
    // The point is on the third line shown, so with row 5 on top it hits row 5 + 2 = 7. Column 2
    // spans x 350 to 599 before scrolling.
    hit.pt = wxPoint(260, top + 2 * h + 1); // x 360 in the rows: column 2
    EXPECT_EQ(m_list->SubItemHitTest(hit), 7);
    EXPECT_EQ(hit.subItem, 2);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
    hit.pt = wxPoint(10, top - 2); // on the header
    EXPECT_EQ(m_list->SubItemHitTest(hit), -1);

    // EnsureVisible brings a row below the page to the last full line.
    m_list->EnsureVisible(40, false);
    // With a page of 10 full lines the top row would be 40 - 10 + 1 = 31, which puts row 40 on the
    // tenth line.
    EXPECT_EQ(m_list->GetTopIndex(), 40 - m_list->GetCountPerPage() + 1);
    // A row above the page is brought to the top line instead of the last one.
    m_list->EnsureVisible(2, false);
    EXPECT_EQ(m_list->GetTopIndex(), 2);
    EXPECT_FALSE(m_list->EnsureVisible(50, false));
}

TEST_F(ListEngineTest, MouseAndKeysSelectAndTellTheParent)
{
    const int h = m_list->GetItemHeight();
    const int top = m_list->GetRowsRect().y;
    Press(wxPoint(20, top + 2 * h + 2));
    EXPECT_EQ(Selected(), std::vector<int>{2});
    // Shift extends from row 2, where the plain press landed; the Ctrl press afterwards takes only
    // row 3 out again.
    Press(wxPoint(20, top + 4 * h + 2), false, true);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    Press(wxPoint(20, top + 3 * h + 2), true);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 4}));
    EXPECT_NE(std::find(m_codes.begin(), m_codes.end(), NM_CLICK), m_codes.end());

    // Cleared so that the entry for row 0 can only come from the Home key.
    m_changed.clear();
    Key(WXK_HOME);
    EXPECT_EQ(Selected(), std::vector<int>{0});
    EXPECT_NE(std::find(m_changed.begin(), m_changed.end(), 0), m_changed.end());
    Key(WXK_DOWN, true);
    Key(WXK_DOWN, true);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    Key(WXK_END);
    EXPECT_EQ(Selected(), std::vector<int>{49});
    EXPECT_EQ(m_list->GetTopIndex() + m_list->GetCountPerPage() - 1, 49);
    // Compared with the top row as it is after the key, so the check holds for any row height and
    // page size.
    Key(WXK_PAGEUP);
    EXPECT_EQ(Selected(), std::vector<int>{m_list->GetTopIndex()});

    // Deleting a selected row keeps the others' states in place.
    m_list->SetItemState(-1, 0, LVIS_SELECTED);
    // Row 10 lies below the deleted row 3, so its selection and its texts must both move up to row
    // 9.
    m_list->SetItemState(10, LVIS_SELECTED, LVIS_SELECTED);
    m_list->DeleteItem(3);
    EXPECT_EQ(Selected(), std::vector<int>{9});
    EXPECT_EQ(m_list->GetItemText(9, 2), "c10");
}

TEST_F(ListEngineTest, OwnerDataAsksTheParentAndStoresNothing)
{
    // A child of the same parent, so the fixture's handler answers its text requests. It goes when
    // the frame is destroyed.
    auto* list = new CListCtrl(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(400, 260), LVS_REPORT | LVS_OWNERDATA);
    list->InsertColumn(0, "A", LVCFMT_LEFT, 150);
    list->InsertColumn(1, "B", LVCFMT_LEFT, 150);
    list->SetItemCount(100000);
    EXPECT_EQ(list->GetItemCount(), 100000);
    EXPECT_EQ(list->GetItemText(99999, 1), "row 99999 col 1");
    // With no stored rows there is nothing to write, insert or reorder, so these three calls must
    // report failure.
    EXPECT_FALSE(list->SetItemText(5, 0, "x"));
    EXPECT_EQ(list->InsertItem(0, "x"), -1);
    EXPECT_FALSE(list->SortItems([](LPARAM, LPARAM, LPARAM) { return 0; }, 0));
    // Selection is still kept by the list itself, even though the texts are not.
    list->SetItemState(70000, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 70000);
    list->SetItemCount(500); // selections past the new end go
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(ListEngineTest, SortItemsComparesItemDataWithRowsInPlace)
{
    // Row 0 gets 49 and row 49 gets 0, so sorting by ascending data turns the list upside down.
    for (int i = 0; i < 50; ++i)
        m_list->SetItemData(i, 49 - i);
    // The comparison captures nothing; its state travels as an address in the third argument, and
    // ctx outlives the SortItems call.
    struct Ctx {
        CListCtrl* list;
        bool stable = true;
    } ctx{m_list};
    ASSERT_TRUE(m_list->SortItems(
        [](LPARAM a, LPARAM b, LPARAM c) {
            auto* self = reinterpret_cast<Ctx*>(c);
            // The rows have not moved while comparing: row 49 - data holds text data.
            if (self->list->GetItemData(static_cast<int>(49 - a)) != a)
                self->stable = false;
            return static_cast<int>(a - b);
        },
        reinterpret_cast<LPARAM>(&ctx)));
    EXPECT_TRUE(ctx.stable);
    EXPECT_EQ(m_list->GetItemText(0, 0), "49");
    EXPECT_EQ(m_list->GetItemText(49, 2), "c0");
}

// Text pixels (far from the face colour) inside a rectangle of the picture.
int TextPixelsIn(const wxImage& image, const wxRect& area, const wxColour& face)
{
    // GetBottom and GetRight name the last pixel inside the rectangle, so the loops stop one short
    // of it.
    int count = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x) {
            // The three channel distances are summed: on a 240 grey face, a 200 grey pixel gives
            // 120 and counts, while a 220 grey one gives 60 and does not.
            const int d = std::abs(image.GetRed(x, y) - face.Red()) + std::abs(image.GetGreen(x, y) - face.Green()) +
                          std::abs(image.GetBlue(x, y) - face.Blue());
            count += d > 96 ? 1 : 0;
        }
    return count;
}

TEST_F(ListEngineTest, AHiddenOrNarrowColumnsHeadingStaysOutOfTheNextColumn)
{
    auto* list = new CListCtrl(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(400, 100));
    // Columns 2 and 4 have empty headings and follow the zero-width and the 20-pixel column, so
    // text found in them must have spilled over from the left.
    list->InsertColumn(0, "Left", LVCFMT_LEFT, 80);
    list->InsertColumn(1, "HIDDEN HEADING WWWW", LVCFMT_LEFT, 0);
    list->InsertColumn(2, "", LVCFMT_LEFT, 120);
    list->InsertColumn(3, "NARROW HEADING WWWW", LVCFMT_LEFT, 20);
    list->InsertColumn(4, "", LVCFMT_LEFT, 120);
    CHeaderCtrl* header = list->GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    const wxSize size(header->GetTotalWidth() + 20, header->GetHeight());
    wxBitmap bitmap(size);
    {
        // The inner scope ends the DC, which releases the bitmap before it is converted to an
        // image.
        wxMemoryDC dc(bitmap);
        header->PaintTo(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Trims the cell's edges so that dividing lines are not taken for text. Column 2 covers x 80
    // to 199, and the scan sees 81 to 196. The lambda returns a value, so it needs EXPECT_TRUE:
    // ASSERT_TRUE works only in functions returning void.
    const auto inside = [&](int column) {
        wxRect rect;
        EXPECT_TRUE(header->GetItemRect(column, rect));
        return wxRect(rect.x + 1, 1, rect.width - 3, size.y - 3);
    };
    // Shows that the count does find heading text; without it the two zero counts below would also
    // pass on a blank picture.
    EXPECT_GT(TextPixelsIn(image, inside(0), face), 0) << "a heading of its own width shows";
    EXPECT_EQ(TextPixelsIn(image, inside(2), face), 0) << "the zero-width column's heading";
    EXPECT_EQ(TextPixelsIn(image, inside(4), face), 0) << "the 20-pixel column's heading";
    list->Destroy();
}

} // namespace
