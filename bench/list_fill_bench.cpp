// Filling the list engine with 20,000 stored rows and painting one screen,
// then re-sorting it by a column, against filling a std::vector with the same
// rows and sorting it with std::sort in the same run; and a 20,000-vehicle
// check tree built and fully expanded. Times, and the memory per row beyond
// the rows' own texts. Needs a display (run under cmake/test-env.sh --display).
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/trees/dg_tree_ctrl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 6;
constexpr int kSortColumn = 4;   // speed: numbers
constexpr double kTargetRatio = 3.0;
constexpr long kTargetBytesPerRow = 200;

// OnInit only has to return true: main calls CallOnInit itself and drives the windows directly,
// without entering an event loop.
class FillBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The text depends on row and column alone, so the vector and the list get identical cells in
// every round.
wxString CellText(int row, int column)
{
    switch (column) {
    // 7919 shares no factor with 1000000, so these rows get distinct, shuffled numbers: row 127
    // gives 1005713, shown as BJ-005713. The product must stay within int, which holds up to about
    // 271,000 rows.
    case 0: return wxString::Format("BJ-%06d", (row * 7919) % 1000000);
    case 1: return wxString::Format("%d", 100000 + row);
    case 2: return row % 7 == 0 ? "Warning" : "Online";
    case 3: return row % 2 ? "FF0000" : "00A0FF";
    // Scatters the speeds so that the sort has work to do: row 4 gives 148 % 120 = 28 and is shown
    // as 28.4.
    case 4: return wxString::Format("%d.%d", (row * 37) % 120, row % 10);
    default: return wxString::Format("24-06-%02d %02d:%02d:%02d", 1 + row % 28, row % 24, row % 60, (row * 13) % 60);
    }
}

using Row = std::array<wxString, kColumns>;

// The plain baseline: the same rows in a vector, sorted as numbers by the
// speed column, as the list sorts that column.
double FillAndSortVector(std::vector<Row>& rows)
{
    const auto t0 = Clock::now();
    // Reserving up front keeps reallocation out of the time and spare capacity out of the measured
    // heap.
    rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        Row row;
        for (int c = 0; c < kColumns; ++c)
            row[c] = CellText(r, c);
        rows.push_back(std::move(row));
    }
    // Largest speed first. The texts are parsed again at each comparison, so that cost is part of
    // the baseline time.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return wxAtof(a[kSortColumn]) > wxAtof(b[kSortColumn]);
    });
    return MsSince(t0);
}

struct ListFigures {
    double fillAndPaintMs = 0;
    double resortMs = 0;
    long growthBytes = 0;
};

ListFigures FillSortList(wxFrame* frame)
{
    ListFigures f;
    // Read before the control exists, so the growth covers the list object, its columns and any
    // heap the bitmap and its DC take, besides the rows.
    const long before = bench::HeapInUseBytes();
    auto* list = new CXListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(880, 600), LVS_REPORT);
    const char* heads[] = {"Vehicle", "Id", "Status", "Colour", "Speed", "Last update"};
    wxBitmap bitmap(880, 600);
    wxMemoryDC dc(bitmap);
    // Creating the control and the bitmap is left out of the time; columns, rows and the first
    // painting are in it.
    const auto t0 = Clock::now();
    for (int c = 0; c < kColumns; ++c)
        list->InsertColumnEx(c, heads[c], LVCFMT_LEFT, 140);
    list->SetIdStatusColumns(1, 2);
    list->AddColorColumn(3);
    for (int r = 0; r < kRows; ++r) {
        const int item = list->InsertItem(r, CellText(r, 0));
        for (int c = 1; c < kColumns; ++c)
            list->SetItemText(item, c, CellText(r, c));
    }
    list->PaintTo(dc);
    f.fillAndPaintMs = MsSince(t0);
    // Read before the sorts, so memory they allocate is not counted as a cost of the rows.
    f.growthBytes = bench::HeapInUseBytes() - before;

    // Untimed: it orders the rows by the same column with the opposite flag, so the timed call
    // below starts from an ordered list and has to turn it round.
    list->SortColumn(kSortColumn, true);
    const auto t1 = Clock::now();
    list->SortColumn(kSortColumn, false);
    list->PaintTo(dc);
    f.resortMs = MsSince(t1);
    dc.SelectObject(wxNullBitmap);
    // A child window is deleted at once, so the next round starts with a frame that holds no
    // earlier list.
    list->Destroy();
    return f;
}

struct TreeFigures {
    double buildAndExpandMs = 0;
    long growthBytes = 0;
};

// 20,000 vehicles under 200 groups of 10 companies, every item checked or
// not, everything expanded and shown once.
TreeFigures BuildTree(wxFrame* frame)
{
    TreeFigures f;
    const long before = bench::HeapInUseBytes();
    // Unlike the list's, this clock starts before the control is made, so its construction is in
    // the time.
    const auto t0 = Clock::now();
    auto* tree = new CDGTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 600));
    int vehicle = 0;
    for (int company = 0; company < 10; ++company) {
        HTREEITEM c = tree->InsertItem(wxString::Format("Company %d", company));
        // The state image index sits in bits 12 to 15, so 0x1000 selects image 1 and the 0x3000
        // below image 3.
        tree->SetItemState(c, 0x1000, TVIS_STATEIMAGEMASK);
        for (int group = 0; group < 20; ++group) {
            HTREEITEM g = tree->InsertItem(wxString::Format("Group %d-%d", company, group), c);
            tree->SetItemState(g, 0x1000, TVIS_STATEIMAGEMASK);
            // 20000 / 200 gives 100 vehicles a group, and 10 x 20 groups make up the full count.
            // kRows must stay a multiple of 200, or the division drops vehicles that the
            // per-vehicle figure still counts.
            for (int v = 0; v < kRows / 200; ++v, ++vehicle) {
                HTREEITEM item = tree->InsertItem(wxString::Format("BJ-%06d", vehicle), g);
                tree->SetItemState(item, vehicle % 3 == 0 ? 0x3000 : 0x1000, TVIS_STATEIMAGEMASK);
            }
            tree->Expand(g, TVE_EXPAND);
        }
        tree->Expand(c, TVE_EXPAND);
    }
    // Refresh only marks the window as needing a repaint; Update carries it out now, inside the
    // timed span, since no event loop would do it later.
    tree->Refresh();
    tree->Update();
    f.buildAndExpandMs = MsSince(t0);
    f.growthBytes = bench::HeapInUseBytes() - before;
    tree->Destroy();
    return f;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(FillBenchApp);

int main(int argc, char** argv)
{
    // The order matters: wxEntryStart creates the application object that the next two tests use.
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "list_fill_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 640));
    frame->Show();
    FillSortList(frame); // warm-up: fonts, caches, the allocator

    // Best of three for the times; the heap the rows take in the vector is
    // what the rows' texts cost by themselves.
    double vectorMs = 1e30;
    long vectorBytes = 0;
    for (int i = 0; i < 3; ++i) {
        // Each round's vector is freed at the end of the loop body, so every reading starts
        // without the previous rows.
        const long before = bench::HeapInUseBytes();
        std::vector<Row> rows;
        vectorMs = std::min(vectorMs, FillAndSortVector(rows));
        vectorBytes = bench::HeapInUseBytes() - before;
    }
    ListFigures list;
    // Start values above any real time, so the first round replaces them.
    list.fillAndPaintMs = list.resortMs = 1e30;
    for (int i = 0; i < 3; ++i) {
        const ListFigures f = FillSortList(frame);
        list.fillAndPaintMs = std::min(list.fillAndPaintMs, f.fillAndPaintMs);
        list.resortMs = std::min(list.resortMs, f.resortMs);
        // Memory is not a best of three: the last round's figure stands, as it does for the
        // vector.
        list.growthBytes = f.growthBytes;
    }
    const TreeFigures tree = BuildTree(frame);

    const double ratio = list.fillAndPaintMs / std::max(1e-9, vectorMs);
    // The vector's heap stands for the texts: growth of 9,000,000 bytes against 6,000,000 would
    // leave 150 per row.
    const long bytesPerRow = (list.growthBytes - vectorBytes) / kRows;
    std::printf("vector of %d rows filled and sorted: %.1f ms, %ld KiB\n", kRows, vectorMs, vectorBytes / 1024);
    std::printf("list of %d rows filled and painted: %.1f ms, re-sorted and painted: %.1f ms, %ld KiB\n", kRows,
                list.fillAndPaintMs, list.resortMs, list.growthBytes / 1024);
    std::printf("ratio list fill and paint / vector fill and sort: %.2f (target under %.0f): %s\n", ratio,
                kTargetRatio,
                bench::Report("list fill and paint / vector fill and sort", ratio, "x", bench::Under, kTargetRatio));
    std::printf("memory per row beyond the rows' texts: %ld bytes (target under %ld): %s\n", bytesPerRow,
                kTargetBytesPerRow,
                bench::Report("list memory per row beyond its texts", static_cast<double>(bytesPerRow), "bytes",
                              bench::Under, static_cast<double>(kTargetBytesPerRow)));
    std::printf("check tree of %d vehicles built and expanded: %.1f ms, %ld KiB (%ld bytes per vehicle)\n", kRows,
                tree.buildAndExpandMs, tree.growthBytes / 1024, tree.growthBytes / kRows);
    // A top-level window is only queued for deletion here; with no event loop running, it goes
    // during the toolkit's clean-up below.
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
