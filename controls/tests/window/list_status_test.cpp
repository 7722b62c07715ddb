// The status list as a real window: sorting by header clicks, painting read
// back from pixels, owner-data lists, copying, header widths.
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace {

using StatusParent = wnd::CMessageWindowT<wxPanel>;

// A subclass answering check states from its own model, as owners do.
class CheckedStatusList : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;
    // One entry per row, nonzero for a ticked box. Rows past the end count as 0, so a test that
    // fills no states gets unchecked rows.
    std::vector<int> checks;
    int GetItemDataV(int item) override
    {
        // The range test comes before the cast to size_t, because a negative row would turn into a
        // huge index.
        return item >= 0 && item < static_cast<int>(checks.size()) ? checks[static_cast<size_t>(item)] : 0;
    }
};

// A frame holds a panel that records notifications, and the panel holds the list under test. Tests
// insert columns first, then call Fill, then act through the list or through real header clicks,
// and read the result back as cell text, notification codes or painted pixels.
class StatusListTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "status list", wxPoint(50, 50), wxSize(520, 360));
        m_parent = new StatusParent(m_frame, wxID_ANY);
        // The handler is in place before the list exists, so notifications sent while the list is
        // being built are recorded too. Just the code is kept, as the structure behind the pointer
        // belongs to the sender.
        m_parent->OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
            m_codes.push_back(reinterpret_cast<NMHDR*>(l)->code);
            return LRESULT(0);
        });
        m_list = new CheckedStatusList(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(500, 320));
        // ClickHeader uses the real pointer, so the window has to be on screen and in front before
        // a test body starts.
        m_frame->Show();
        m_frame->Raise();
        window_test::Pump(50);
    }
    void TearDown() override
    {
        // A top-level window is deleted later by the event loop, hence the pump. The panel and the
        // list go with the frame as its children, so the fixture must not delete them itself.
        m_frame->Destroy();
        window_test::Pump(20);
    }

    // Expects an empty list whose columns are already inserted, and at least one cell in each row.
    // The first cell creates the row and the others are set on it by column number.
    void Fill(const std::vector<std::vector<std::wstring>>& rows)
    {
        for (size_t r = 0; r < rows.size(); ++r) {
            m_list->InsertItem(static_cast<int>(r), rows[r][0]);
            for (size_t c = 1; c < rows[r].size(); ++c)
                m_list->SetItemText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        }
    }
    // Reads the rows from top to bottom as they stand now, so after a sort the result is the
    // displayed order.
    std::vector<std::wstring> Column(int c) const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < m_list->GetItemCount(); ++i)
            out.push_back(m_list->GetItemText(i, c).ToStdWstring());
        return out;
    }
    static wxImage Paint(wxWindow* window, const std::function<void(wxDC&)>& paint)
    {
        const wxSize size = window->GetClientSize();
        wxBitmap bitmap(size.x, size.y);
        {
            // The inner scope ends the drawing context before the bitmap is converted: a bitmap
            // should not be read while it is still selected into a context.
            wxMemoryDC dc(bitmap);
            paint(dc);
        }
        return bitmap.ConvertToImage();
    }
    wxImage PaintList() const
    {
        return Paint(m_list, [this](wxDC& dc) { m_list->PaintTo(dc); });
    }
    static COLORREF At(const wxImage& image, int x, int y)
    {
        return MakeColorRef(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // Whether some pixel of the rectangle is text ink of the colour. Glyphs
    // are smoothed over a light row, so a pixel counts when it lies on the
    // blend from white to the colour, at least half way.
    static bool HasInk(const wxImage& image, const wxRect& rect, COLORREF color)
    {
        // Each pixel is treated as white * (1 - alpha) + colour * alpha. The search first works
        // out alpha from one channel and then checks that the three channels agree with it.
        const int want[3] = {int(ColorRefRed(color)), int(ColorRefGreen(color)), int(ColorRefBlue(color))};
        // GetBottom and GetRight name the last row and column inside a wxRect, so these loops
        // leave that last row and column out.
        for (int y = rect.y; y < rect.GetBottom(); ++y)
            for (int x = rect.x; x < rect.GetRight(); ++x) {
                const int got[3] = {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
                // Alpha from the channel that moves most; the others must agree.
                int k = 0;
                // The channel furthest from white gives the most exact alpha. For green (0, 153,
                // 0) the distances are 255, 102 and 255, and the strict comparison keeps red, the
                // first of the equal ones.
                for (int c = 1; c < 3; ++c)
                    if (255 - want[c] > 255 - want[k])
                        k = c;
                // A pixel (127, 204, 127) tested for green (0, 153, 0) gives alpha 128 / 255,
                // about 0.5, and an expected green of about 204, so it fits. Tested for black it
                // gives the same alpha but an expected green of 127, which is 77 off, so it is
                // refused. The maximum with 1 prevents a division by zero when white is asked for.
                const double alpha = (255.0 - got[k]) / std::max(1, 255 - want[k]);
                // Fainter pixels are skipped because close to white all blends look alike.
                if (alpha < 0.5 || alpha > 1.1)
                    continue;
                bool fits = true;
                // The tolerance of 28 also absorbs the tinted rows: their background (242, 245,
                // 249) is up to 13 away from the white that the formula assumes.
                for (int c = 0; c < 3; ++c)
                    if (std::abs(got[c] - (255 - alpha * (255 - want[c]))) > 28)
                        fits = false;
                if (fits)
                    return true;
            }
        return false;
    }
    // A real click on the header item, through the display server.
    void ClickHeader(int column)
    {
        wxRect rect;
        // A failed assertion leaves just this helper. The test goes on without a click, and its
        // own expectations then report the rest.
        ASSERT_TRUE(m_list->GetHeaderCtrl()->GetItemRect(column, rect));
        // The item rectangle is in the header's client coordinates, so the conversion has to go
        // through the header and not through the list.
        const wxPoint screen = m_list->GetHeaderCtrl()->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        wxUIActionSimulator sim;
        // The simulator clicks where the pointer is. Pumping between the move and the click lets
        // the header handle the motion before the press arrives.
        sim.MouseMove(screen);
        window_test::Pump(30);
        sim.MouseClick();
        window_test::Pump(60);
    }

    wxFrame* m_frame = nullptr;
    StatusParent* m_parent = nullptr;
    CheckedStatusList* m_list = nullptr;
    // Codes in order of arrival, collected over the whole test and not reset between clicks, so
    // counts are totals.
    std::vector<int> m_codes;
};

TEST_F(StatusListTest, HeaderClicksSortDescendingFirstThenFlipAndKeepDirectionOnOtherColumn)
{
    m_list->InsertColumnEx(0, "Name", LVCFMT_LEFT, 120);
    m_list->InsertColumnEx(1, "Speed", LVCFMT_RIGHT, 100);
    m_list->InsertColumnEx(2, "Time", LVCFMT_LEFT, 160);
    Fill({{L"beta", L"12.5", L"24-05-01 10:00:00"},
          {L"alpha", L"3", L"24-05-01 09:00:00"},
          {L"gamma", L"100", L"24-05-02 08:30:00"}});

    ClickHeader(1);
    EXPECT_EQ(m_list->GetSortColumn(), 1);
    EXPECT_FALSE(m_list->IsAscending());
    // The values are compared as numbers. As text, descending order would be 3, 12.5, 100, because
    // "3" sorts after "1".
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"100", L"12.5", L"3"}));
    EXPECT_EQ(m_list->GetSortHeader()->GetSortColumn(), 1);
    EXPECT_FALSE(m_list->GetSortHeader()->IsAscending());

    ClickHeader(1);
    EXPECT_TRUE(m_list->IsAscending());
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"3", L"12.5", L"100"}));

    // A new column takes over the current direction, ascending since the second click, instead of
    // starting again with descending.
    ClickHeader(2);
    EXPECT_EQ(m_list->GetSortColumn(), 2);
    EXPECT_TRUE(m_list->IsAscending());
    EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"24-05-01 09:00:00", L"24-05-01 10:00:00", L"24-05-02 08:30:00"}));

    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));

    // The parent heard the header click and the column click each time.
    EXPECT_EQ(std::count(m_codes.begin(), m_codes.end(), LVN_COLUMNCLICK), 4);
    EXPECT_EQ(std::count(m_codes.begin(), m_codes.end(), HDN_ITEMCLICKW), 4);

    // The sorted heading is painted with the sort gradient and the triangle.
    const wxImage header = Paint(m_list->GetHeaderCtrl(), [this](wxDC& dc) { m_list->GetHeaderCtrl()->PaintTo(dc); });
    wxRect rect;
    m_list->GetHeaderCtrl()->GetItemRect(0, rect);
    EXPECT_EQ(At(header, rect.GetRight() - 6, rect.y + 10), MakeColorRef(74, 76, 78)); // inside the triangle
    EXPECT_NE(At(header, rect.x + 60, rect.y + 1), MakeColorRef(255, 255, 255));       // sort gradient top
    // Column 1 was sorted earlier but has lost its mark, since the heading mark follows the latest
    // sorted column.
    m_list->GetHeaderCtrl()->GetItemRect(1, rect);
    EXPECT_EQ(At(header, rect.x + 60, rect.y + 3), MakeColorRef(255, 255, 255));       // normal gradient
}

// A repeated or direct sort reads the rows of the current order.
TEST_F(StatusListTest, DirectSortsAndReSortAfterRowsMoved)
{
    m_list->InsertColumnEx(0, "Name", LVCFMT_LEFT, 120);
    Fill({{L"delta"}, {L"bravo"}, {L"alpha"}, {L"charlie"}});
    m_list->SortColumn(0, true);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"alpha", L"bravo", L"charlie", L"delta"}));
    m_list->SortColumn(0, false);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"delta", L"charlie", L"bravo", L"alpha"}));
    // The rows now stand as delta, charlie, bravo, alpha. Changing rows 0 and 3 gives echo,
    // charlie, bravo, zulu, and ReSort repeats column 0 descending on these texts. If it used the
    // row numbers from before the sorts, row 3 would still mean charlie and the result would
    // differ.
    m_list->SetItemText(0, 0, L"echo");
    m_list->SetItemText(3, 0, L"zulu");
    m_list->ReSort();
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"zulu", L"echo", L"charlie", L"bravo"}));
}

TEST_F(StatusListTest, SortingOffAndReSortOfANeverSortedList)
{
    m_list->InsertColumnEx(0, "Name", LVCFMT_LEFT, 120);
    Fill({{L"b"}, {L"a"}});
    // No sort column is stored yet, so ReSort has nothing to repeat and must leave the rows alone.
    m_list->ReSort();
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"b", L"a"}));
    m_list->EnableSort(false);
    ClickHeader(0);
    // -1 means that no column is sorted. This is the telling check: a first click sorts
    // descending, and b, a is already in that order, so the row order alone could not show whether
    // the click was ignored.
    EXPECT_EQ(m_list->GetSortColumn(), -1);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"b", L"a"}));
}

TEST_F(StatusListTest, OwnerDataSortIsDelegatedAndMarkedOnlyWhenTheOwnerSorted)
{
    // An owner-data list holds no rows it could reorder, so a sort has to be passed to the owner.
    // The panel owns this second list and deletes it.
    auto* list = new CXListCtrl(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), LVS_REPORT | LVS_OWNERDATA);
    list->InsertColumnEx(0, "Id", LVCFMT_LEFT, 100);
    list->SetItemCount(10);
    // Keeps the arguments of the last sort request. The answer is what the handler returns: 1 for
    // sorted, 0 for refused.
    struct Owner {
        int calls = 0, column = -1, answer = 1;
        bool ascending = true;
    } owner;
    // The lambda captures nothing and reaches its state through the void pointer. That state is
    // local to this test, so no sort may be asked for once the body has ended.
    list->SetVirtualSortHandler(&owner, [](CXListCtrl*, int column, bool ascending, void* o) {
        auto* self = static_cast<Owner*>(o);
        ++self->calls;
        self->column = column;
        self->ascending = ascending;
        return self->answer;
    });
    list->GetHeaderCtrl()->Show();
    list->NotifyHeaderItemClick(0, 0);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_FALSE(owner.ascending);
    EXPECT_EQ(list->GetSortColumn(), 0);
    owner.answer = 0;
    // The second click asks for the opposite direction, and the handler sees ascending. Because it
    // answers 0, the list keeps the descending state of the first click and its heading still
    // matches the data.
    list->NotifyHeaderItemClick(0, 0);
    EXPECT_EQ(owner.calls, 2);
    EXPECT_TRUE(owner.ascending);
    EXPECT_FALSE(list->IsAscending()); // refused: nothing stored
}

TEST_F(StatusListTest, PaintsStatusColoursSwatchesAndRowBackgrounds)
{
    m_list->InsertColumnEx(0, "Name", LVCFMT_LEFT, 120);
    m_list->InsertColumnEx(1, "Status", LVCFMT_LEFT, 100);
    m_list->InsertColumnEx(2, "Colour", LVCFMT_LEFT, 80);
    // -1 stands for no id column. The text in column 1 decides the colour in which the name in
    // column 0 is painted.
    m_list->SetIdStatusColumns(-1, 1);
    m_list->AddColorColumn(2);
    // The third column is read as a hexadecimal colour: FF0000 gives a red swatch, while the
    // three-digit F00 is not expanded and gives black. The wide names leave plenty of inked pixels
    // to search.
    Fill({{L"WWWWWWWW", L"Online", L"FF0000"}, {L"WWWWWWWW", L"Unknown", L"F00"}, {L"WWWWWWWW", L"Normal", L""}});
    // Replaces the text Normal in the status column with Warning, which is why row 2 is expected
    // in red below.
    m_list->SetItemStatus(2, 3); // Warning
    const wxImage image = PaintList();

    wxRect r0, r1, r2;
    // The label rectangles limit the ink search to one row's name, so the colour of a neighbouring
    // row cannot satisfy a check.
    m_list->GetSubItemRect(0, 0, LVIR_LABEL, r0);
    m_list->GetSubItemRect(1, 0, LVIR_LABEL, r1);
    m_list->GetSubItemRect(2, 0, LVIR_LABEL, r2);
    EXPECT_TRUE(HasInk(image, r0, MakeColorRef(0, 153, 0)));   // Online
    EXPECT_FALSE(HasInk(image, r0, MakeColorRef(0, 0, 0)));
    EXPECT_FALSE(HasInk(image, r1, MakeColorRef(0, 153, 0)));
    EXPECT_TRUE(HasInk(image, r1, MakeColorRef(0, 0, 0)));      // not in the map: black
    EXPECT_TRUE(HasInk(image, r2, MakeColorRef(255, 0, 0)));    // Warning
    // Row backgrounds alternate.
    EXPECT_EQ(At(image, r0.GetRight() - 2, r0.y + 1), MakeColorRef(255, 255, 255));
    EXPECT_EQ(At(image, r1.GetRight() - 2, r1.y + 1), MakeColorRef(242, 245, 249));

    wxRect swatch;
    m_list->GetSubItemRect(0, 2, LVIR_LABEL, swatch);
    EXPECT_EQ(At(image, swatch.x + swatch.width / 2, swatch.y + swatch.height / 2), MakeColorRef(255, 0, 0));
    m_list->GetSubItemRect(1, 2, LVIR_LABEL, swatch);
    EXPECT_EQ(At(image, swatch.x + swatch.width / 2, swatch.y + swatch.height / 2), MakeColorRef(0, 0, 0));

    // A selected row takes the selection colour.
    m_list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The earlier image is a snapshot, so the list is painted again. The old rectangle still fits
    // because nothing was scrolled or resized.
    EXPECT_EQ(At(PaintList(), r1.GetRight() - 2, r1.y + 1), MakeColorRef(222, 242, 255));
}

TEST_F(StatusListTest, CheckCellsDrawTheBoxCentredWhenTheTextIsEmpty)
{
    m_list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    m_list->InsertColumnEx(0, "", LVCFMT_LEFT, 500);
    Fill({{L""}, {L"Vehicle 7"}});
    m_list->checks = {1, 0};
    const wxImage image = PaintList();

    wxRect row;
    m_list->GetItemRect(0, row, LVIR_BOUNDS);
    // The box leaves 2 pixels free above and below. For a row 20 high and 500 wide at x = 0, side
    // is 16 and left is 250 - 8 - 1 = 241.
    const int side = row.height - 4;
    const int left = row.width / 2 + row.x - side / 2 - 1;
    // Frame on the box edge, fill inside, check mark pixels.
    EXPECT_EQ(At(image, left, row.y + 2 + side / 2), MakeColorRef(118, 127, 142));
    EXPECT_EQ(At(image, left + 1, row.y + 3), MakeColorRef(222, 227, 233));
    EXPECT_EQ(At(image, left + 6, row.y + 2 + 7), MakeColorRef(63, 79, 106));
    EXPECT_EQ(At(image, left - 2, row.y + 2 + side / 2), MakeColorRef(255, 255, 255));

    // With a text the box is at the left; unchecked has no mark.
    m_list->GetItemRect(1, row, LVIR_BOUNDS);
    EXPECT_EQ(At(image, row.x + 6, row.y + 2 + side / 2), MakeColorRef(118, 127, 142));
    // The same offset inside the box as the mark pixel of row 0, 6 right and 7 down from its
    // corner. Here it shows the plain fill, so no mark was drawn.
    EXPECT_EQ(At(image, row.x + 6 + 6, row.y + 2 + 7), MakeColorRef(222, 227, 233));
}

TEST_F(StatusListTest, HeaderCheckBoxAndHeadingsBeyondTheRecordedOnesAreRefused)
{
    m_list->InsertColumnEx(0, "All", LVCFMT_LEFT, 120);
    // A column inserted without a heading record: painting must not read past the headings.
    m_list->InsertColumn(1, "raw", LVCFMT_LEFT, 100);
    wxString heading;
    // Just InsertColumnEx records a heading. The list has two columns but one heading, and asking
    // for the second must fail instead of reading past the end.
    EXPECT_FALSE(m_list->GetSortHeader()->GetHeading(1, heading));
    EXPECT_TRUE(m_list->GetSortHeader()->GetHeading(0, heading));
    EXPECT_EQ(m_list->GetSortHeader()->GetAlignCodes(), "10");

    m_list->ShowHeaderCheckBox(true);
    m_list->SetHeaderCheck(true);
    EXPECT_TRUE(m_list->IsHeaderCheckBoxShown());
    EXPECT_TRUE(m_list->GetHeaderCheck());
    CHeaderCtrl* header = m_list->GetHeaderCtrl();
    const wxImage image = Paint(header, [header](wxDC& dc) { header->PaintTo(dc); });
    wxRect rect;
    header->GetItemRect(0, rect);
    // After this shift the box starts 5 right and 7 down from the corner, and its mark is tested
    // at 6 right and 7 down inside it, as in the row cells.
    rect.x -= 1;
    EXPECT_EQ(At(image, rect.x + 5, rect.y + 10), MakeColorRef(118, 127, 142)); // box frame
    EXPECT_EQ(At(image, rect.x + 5 + 6, rect.y + 7 + 7), MakeColorRef(63, 79, 106)); // mark
}

TEST_F(StatusListTest, HeaderWidthsSurviveSerializeOnlyForTheSameColumnCount)
{
    m_list->InsertColumnEx(0, "A", LVCFMT_LEFT, 120);
    m_list->InsertColumnEx(1, "B", LVCFMT_LEFT, 90);
    CByteArchive store;
    // Serialize works both ways: an empty archive is written to, and an archive built from bytes
    // is read from.
    m_list->GetSortHeader()->Serialize(store);
    // Both widths are changed first, so that 120 and 90 can come back just through the load.
    m_list->SetColumnWidth(0, 10);
    m_list->SetColumnWidth(1, 20);

    CByteArchive load(store.GetBytes());
    m_list->GetSortHeader()->Serialize(load);
    EXPECT_EQ(m_list->GetColumnWidth(0), 120);
    EXPECT_EQ(m_list->GetColumnWidth(1), 90);

    // Another column count, or a short stream: nothing applied.
    CByteArchive other;
    // A record is the column count followed by one width per column. This one is complete but says
    // 3 for a list of 2 columns, so the width 1 must not reach column 0.
    other.WriteInt(3);
    other.WriteInt(1);
    other.WriteInt(2);
    other.WriteInt(3);
    CByteArchive loadOther(other.GetBytes());
    m_list->GetSortHeader()->Serialize(loadOther);
    EXPECT_EQ(m_list->GetColumnWidth(0), 120);
    std::vector<uint8_t> cut = store.GetBytes();
    // This cuts into the last width while the count and the first width stay whole. Column 0 must
    // still keep 44, so all widths have to be read before the first is applied.
    cut.resize(cut.size() - 2);
    m_list->SetColumnWidth(0, 44);
    m_list->SetColumnWidth(1, 33);
    CByteArchive loadCut(cut);
    m_list->GetSortHeader()->Serialize(loadCut);
    EXPECT_EQ(m_list->GetColumnWidth(0), 44); // a cut record changes no column
    EXPECT_EQ(m_list->GetColumnWidth(1), 33);

    // Widths from a damaged file are kept in range: the columns still add up.
    CByteArchive huge;
    huge.WriteInt(2);
    // A width above the limit becomes kMaxItemWidth and a negative one becomes 0. Unlike a wrong
    // count, a bad width does not reject the record.
    huge.WriteInt(INT32_MAX);
    huge.WriteInt(-5);
    CByteArchive loadHuge(huge.GetBytes());
    m_list->GetSortHeader()->Serialize(loadHuge);
    EXPECT_EQ(m_list->GetColumnWidth(0), CHeaderCtrl::kMaxItemWidth);
    EXPECT_EQ(m_list->GetColumnWidth(1), 0);
    CByteArchive twoHuge;
    twoHuge.WriteInt(2);
    twoHuge.WriteInt(INT32_MAX);
    twoHuge.WriteInt(INT32_MAX);
    CByteArchive loadTwoHuge(twoHuge.GetBytes());
    m_list->GetSortHeader()->Serialize(loadTwoHuge);
    // Two widths of INT32_MAX would overflow an int when added. With both limited, the total is
    // exact.
    EXPECT_EQ(m_list->GetSortHeader()->GetTotalWidth(), 2 * CHeaderCtrl::kMaxItemWidth);
    wxRect second;
    ASSERT_TRUE(m_list->GetSortHeader()->GetItemRect(1, second));
    // Item rectangles move with scrolling, so adding the scroll position gives the true offset,
    // which is the width of the first column.
    EXPECT_EQ(second.x + m_list->GetSortHeader()->GetScrollX(), CHeaderCtrl::kMaxItemWidth);
    EXPECT_EQ(second.width, CHeaderCtrl::kMaxItemWidth);
}

TEST_F(StatusListTest, CtrlCCopiesTheCellAndCtrlShiftCTheRowWithoutZeroWidthColumns)
{
    m_list->InsertColumnEx(0, "Name", LVCFMT_LEFT, 120);
    m_list->InsertColumnEx(1, "Hidden", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(2, "Plate", LVCFMT_LEFT, 100);
    Fill({{L"Truck 1", L"secret", L"A-123"}});
    wxRect cell;
    m_list->GetSubItemRect(0, 2, LVIR_LABEL, cell);
    const wxPoint pt = cell.GetPosition() + wxPoint(5, 5);

    // The flags are Ctrl and then Shift. Without Ctrl nothing is copied and the call answers
    // false.
    EXPECT_FALSE(m_list->CopyCellOrRow(pt, false, false));
    ASSERT_TRUE(m_list->CopyCellOrRow(pt, true, false));
    // Closes the clipboard after reading so that the next copy can open it. If it cannot be opened
    // the text stays empty and the comparison fails.
    auto clip = []() {
        wxTextDataObject data;
        if (wxTheClipboard->Open()) {
            wxTheClipboard->GetData(data);
            wxTheClipboard->Close();
        }
        return data.GetText();
    };
    EXPECT_EQ(clip(), "A-123");
    EXPECT_EQ(m_list->GetToolTip().GetText(), wxString(L"复制单元格数据 完成"));

    ASSERT_TRUE(m_list->CopyCellOrRow(pt, true, true));
    // A row is copied as one heading:text line per column, each ended by CR LF. The column of
    // width 0 is left out, so its text does not reach the clipboard.
    EXPECT_EQ(clip(), "Name:Truck 1\r\nPlate:A-123\r\n");
    EXPECT_EQ(m_list->GetToolTip().GetText(), wxString(L"复制一行数据 完成"));
}

TEST_F(StatusListTest, TipsSwitchedOffBeforeTheFirstMoveStayOff)
{
    m_list->InsertColumnEx(0, "Name", LVCFMT_LEFT, 120);
    Fill({{L"Bus 9"}});
    EXPECT_FALSE(m_list->EnableTips(false));
    wxRect cell;
    m_list->GetSubItemRect(0, 0, LVIR_LABEL, cell);
    // The event is handed straight to the list and handled before the call returns, so neither the
    // real pointer nor a pump is needed.
    wxMouseEvent move(wxEVT_MOTION);
    move.SetEventObject(m_list);
    move.m_x = cell.x + 4;
    move.m_y = cell.y + 4;
    m_list->ProcessWindowEvent(move);
    // The tip exists after the move but is inactive and empty: the setting made before must
    // survive its creation.
    EXPECT_TRUE(m_list->GetToolTip().IsCreated());
    EXPECT_FALSE(m_list->GetToolTip().IsActive());
    EXPECT_EQ(m_list->GetToolTip().GetText(), "");

    m_list->EnableTips(true);
    // The same position is sent again. Once tips are on, the text must appear without the pointer
    // first moving to another cell.
    m_list->ProcessWindowEvent(move);
    EXPECT_EQ(m_list->GetToolTip().GetText(), "Bus 9");
}

TEST_F(StatusListTest, IdsAndStatusTexts)
{
    m_list->InsertColumnEx(0, "Id", LVCFMT_LEFT, 80);
    m_list->InsertColumnEx(1, "Status", LVCFMT_LEFT, 80);
    m_list->SetIdStatusColumns(0, 1);
    Fill({{L"42abc", L""}, {L"x1", L""}});
    // Leading digits are taken and the rest is ignored, so 42abc gives 42. A text that starts with
    // a letter gives 0.
    EXPECT_EQ(m_list->GetItemId(0), 42);
    EXPECT_EQ(m_list->GetItemId(1), 0);
    m_list->SetItemId(1, -7);
    EXPECT_EQ(m_list->GetItemText(1, 0), "-7");
    const std::pair<int, const char*> kinds[] = {{1, "Online"}, {2, "Offline"}, {3, "Warning"}, {4, "ConfirmedWarning"}, {9, "Normal"}};
    for (const auto& [kind, text] : kinds) {
        m_list->SetItemStatus(0, kind);
        EXPECT_EQ(m_list->GetItemText(0, 1), text) << kind;
    }
    // The loop left Normal in the cell, and switching the warning off empties it.
    m_list->SetItemWarning(0, false);
    EXPECT_EQ(m_list->GetItemText(0, 1), "");
    // Colours are looked up by the status text itself, so a text outside the built-in kinds gets
    // its colour as soon as it is registered.
    m_list->SetStatusTextColor("Parked", MakeColorRef(1, 2, 3));
    m_list->SetItemText(0, 1, "Parked");
    EXPECT_EQ(m_list->GetStatusColor(0), MakeColorRef(1, 2, 3));
}

// 100,000 owner-data rows: no per-row storage, scrolling to the end paints the
// last row's owner text.
TEST_F(StatusListTest, OwnerDataListScrollsToTheLastOfAHundredThousandRows)
{
    auto* list = new CXListCtrl(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(500, 320), LVS_REPORT | LVS_OWNERDATA);
    list->InsertColumnEx(0, "Vehicle", LVCFMT_LEFT, 200);
    list->InsertColumnEx(1, "Status", LVCFMT_LEFT, 100);
    list->SetIdStatusColumns(-1, 1);
    int asked = 0;
    int lastAsked = -1;
    list->SetOwnerDataSource([&](int item, int sub) {
        ++asked;
        lastAsked = std::max(lastAsked, item);
        // Just the last row says Warning, so red ink in the picture can come from no other row.
        if (sub == 1)
            return wxString(item == 99999 ? "Warning" : "Online");
        return wxString::Format("Vehicle %06d", item);
    });
    list->SetItemCount(100000);
    m_frame->Raise();
    // Both lists cover the same place on the panel, so the fixture's own list is hidden.
    m_list->Hide();
    window_test::Pump(30);

    wxKeyEvent end(wxEVT_KEY_DOWN);
    end.m_keyCode = WXK_END;
    end.SetEventObject(list);
    list->ProcessWindowEvent(end);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 99999);
    // The last page is filled to its end: with 10 rows per page the top row would be 99990 and the
    // rows in view 99990 to 99999.
    EXPECT_EQ(list->GetTopIndex(), 100000 - list->GetCountPerPage());

    asked = 0;
    const wxImage image = Paint(list, [list](wxDC& dc) { list->PaintTo(dc); });
    // Only the rows in view were asked for.
    EXPECT_LE(asked, 4 * (list->GetCountPerPage() + 2));
    EXPECT_EQ(lastAsked, 99999);
    wxRect last;
    ASSERT_TRUE(list->GetItemRect(99999, last, LVIR_BOUNDS));
    EXPECT_LT(last.GetBottom(), list->GetClientSize().y);
    EXPECT_TRUE(HasInk(image, wxRect(last.x, last.y, 200, last.height), MakeColorRef(255, 0, 0))); // Warning text
    EXPECT_EQ(list->GetItemText(99999, 0), "Vehicle 099999");

    // Keys walk the rows: Home, PageDown, Down.
    for (int key : {WXK_HOME, WXK_PAGEDOWN, WXK_DOWN}) {
        wxKeyEvent k(wxEVT_KEY_DOWN);
        k.m_keyCode = key;
        list->ProcessWindowEvent(k);
    }
    // With 10 rows per page, Home selects row 0, PageDown row 9 and Down row 10. The count of 1
    // shows that the selection moves and does not grow.
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), list->GetCountPerPage());
    EXPECT_EQ(list->GetSelectedCount(), 1);
}

} // namespace
