// Painting an owner-data status list page by page while scrolling through
// it: 100,000 rows against the same list with 1,000 rows. Time per page and
// the memory the list takes must not grow with the row count.
// Needs a display (run under cmake/test-env.sh --display).
#include "bench/bench_memory.h"
#include "controls/lists/x_list_ctrl.h"

#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

class ListBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

struct ListFigures {
    double msPerPage = 0;
    int pages = 0;
    long listKiB = 0;
};

ListFigures Measure(int rows)
{
    ListFigures f;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 640));
    const long before = bench::RssKiB();
    auto* list = new CXListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(880, 600), LVS_REPORT | LVS_OWNERDATA);
    const char* heads[] = {"Vehicle", "Id", "Status", "Colour", "Speed", "Last update"};
    for (int c = 0; c < 6; ++c)
        list->InsertColumnEx(c, heads[c], LVCFMT_LEFT, 140);
    list->SetIdStatusColumns(1, 2);
    list->AddColorColumn(3);
    list->SetOwnerDataSource([](int item, int sub) -> wxString {
        switch (sub) {
        case 0: return wxString::Format("BJ-%06d", item);
        case 1: return wxString::Format("%d", 100000 + item);
        case 2: return item % 7 == 0 ? "Warning" : "Online";
        case 3: return item % 2 ? "FF0000" : "00A0FF";
        case 4: return wxString::Format("%d.%d", item % 120, item % 10);
        default: return wxString::Format("24-06-%02d %02d:%02d:%02d", 1 + item % 28, item % 24, item % 60, item % 60);
        }
    });
    list->SetItemCount(rows);
    f.listKiB = bench::RssKiB() - before;

    wxBitmap bitmap(880, 600);
    wxMemoryDC dc(bitmap);
    const int page = list->GetCountPerPage();
    const auto t0 = std::chrono::steady_clock::now();
    // At most 60 pages spread evenly from the first to the last, so both
    // lists are measured over the same number of pages.
    const int last = std::max(0, rows - page);
    const int step = std::max(page, last / 59);
    for (int top = 0;; top = std::min(last, top + step)) {
        list->EnsureVisible(std::min(rows - 1, top + 2 * page - 1), false);
        list->PaintTo(dc);
        ++f.pages;
        if (top == last)
            break;
    }
    const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
    f.msPerPage = d.count() / std::max(1, f.pages);
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
    return f;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(ListBenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "list_paint_bench: the toolkit did not start (no display?)\n");
        return 1;
    }
    Measure(1000); // warm-up: fonts, caches
    const ListFigures small = Measure(1000);
    const ListFigures large = Measure(100000);
    std::printf("owner-data list, 1,000 rows:   %.3f ms/page over %d pages, list %ld KiB\n", small.msPerPage,
                small.pages, small.listKiB);
    std::printf("owner-data list, 100,000 rows: %.3f ms/page over %d pages, list %ld KiB\n", large.msPerPage,
                large.pages, large.listKiB);
    std::printf("ratio 100,000 / 1,000 rows: time per page %.2f, memory growth %ld KiB\n",
                large.msPerPage / std::max(1e-9, small.msPerPage), large.listKiB - small.listKiB);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
