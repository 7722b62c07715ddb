// The list family in the gallery: a device list of 20,000 rows sorted by a
// column, and a parameter list with every kind of cell.
#include "controls/gallery/gallery_families.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/lists/x_list_ctrl.h"

#include <algorithm>
#include <set>

#include <wx/frame.h>

namespace {

// Check states come from the owner's model, keyed by the device id.
class CGalleryDeviceList : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;
    // Holds device ids rather than row numbers, so a sort that moves the rows leaves every check
    // with its device.
    std::set<int> checked;
    int GetItemDataV(int item) override { return checked.count(GetItemId(item)) ? 1 : 0; }
};

wxFrame* ListGalleryFrame(const wxString& title, const wxSize& size)
{
    return new wxFrame(nullptr, wxID_ANY, title, wxPoint(40, 40), size, wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER);
}

void FillDeviceList(CGalleryDeviceList& list)
{
    // These values are used as column indices, so the inserts below have to follow the same order.
    enum { kPlate, kId, kStatus, kColour, kSpeed, kTime };
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    list.InsertColumnEx(kPlate, "Vehicle", LVCFMT_LEFT, 130);
    list.InsertColumnEx(kId, "Id", LVCFMT_LEFT, 70);
    list.InsertColumnEx(kStatus, "Status", LVCFMT_LEFT, 140); // fits "ConfirmedWarning"
    list.InsertColumnEx(kColour, "Colour", LVCFMT_LEFT, 70);
    list.InsertColumnEx(kSpeed, "Speed", LVCFMT_RIGHT, 70);
    list.InsertColumnEx(kTime, "Last update", LVCFMT_LEFT, 140);
    list.SetIdStatusColumns(kId, kStatus);
    list.AddColorColumn(kColour);
    list.ShowHeaderCheckBox(true);
    const char* colours[] = {"1E90FF", "FF0000", "00A000", "FFA500", "808080", "8A2BE2"};
    const char* regions[] = {"BJ", "SH", "GZ", "SZ", "CD", "WH"};
    // Holds back repainting while the 20,000 rows go in; the Thaw after the loop has to match it.
    list.Freeze();
    for (int i = 0; i < 20000; ++i) {
        // 7919 shares no factor with 100000, so the numbers look shuffled yet none repeats in
        // 20,000 rows: i = 13 gives 102947 % 100000, shown as "SH-02947".
        const int row = list.InsertItem(i, wxString::Format("%s-%05d", regions[i % 6], (i * 7919) % 100000));
        list.SetItemId(row, 100000 + i);
        // The tests run in order and the first match wins: 33 gives 3 although it also divides by
        // 3, 51 gives 4, 9 gives 2 and 1 gives 1.
        const int kind = (i % 11 == 0) ? 3 : (i % 17 == 0) ? 4 : (i % 3 == 0) ? 2 : 1;
        list.SetItemStatus(row, kind);
        list.SetItemText(row, kColour, colours[i % 6]);
        list.SetItemText(row, kSpeed, wxString::Format("%d.%d", (i * 37) % 120, i % 10));
        // Each field is padded to two digits, which makes the 17-character form that the sort
        // rules compare field by field. For i = 100 the text is "24-06-17 14:33:40".
        list.SetItemText(row, kTime, wxString::Format("24-06-%02d %02d:%02d:%02d", 1 + i % 28, (i / 7) % 24,
                                                      (i / 3) % 60, i % 60));
        if (i % 4 == 1)
            list.checked.insert(100000 + i);
    }
    list.Thaw();
    list.SortColumn(kSpeed, false);
    // Rows are addressed by position, so this comes after the sort and marks the third row of the
    // sorted list.
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void FillParameterList(CMultiListCtrl& list, std::vector<wxString>& modes)
{
    enum { kName, kOn, kMode, kValue };
    list.InsertColumn(kName, "Parameter", LVCFMT_LEFT, 150);
    list.InsertColumn(kOn, "Enabled", LVCFMT_CENTER, 80);
    list.InsertColumn(kMode, "Mode", LVCFMT_LEFT, 110);
    list.InsertColumn(kValue, "Value", LVCFMT_CENTER, 100);
    // Must be above 0 before the rows are filled, or SetCheckbox leaves the heading alone. The
    // first row, checked, turns it to 2; the second, unchecked, brings it back to 1.
    list.SetHeaderCheck(kOn, 1);
    // The check box column is as wide as its check box and heading need.
    if (const CXHeaderCtrl* header = list.GetXHeader())
        list.SetColumnWidth(kOn, std::max(80, header->FullItemWidth(kOn)));
    // A check of -1 gives the row neither a check box nor a mode list, and a max of 0 leaves its
    // value without an edit rule.
    struct Row {
        const char* name;
        int check;
        const char* value;
        int min, max;
    } rows[] = {
        {"Speed limit (km/h)", 1, "80", 1, 220},   {"Idle alarm (min)", 0, "15", 1, 60},
        {"Fatigue driving (h)", 1, "4", 1, 12},    {"Heartbeat (s)", -1, "30", 10, 300},
        {"Upload interval (s)", 1, "10", 1, 3600}, {"Firmware version", -1, "2.4.17", 0, 0},
    };
    // One rule serves all rows: only the bounds change in the loop, and SetEditRule stores a copy
    // in the cell.
    CellEditRule rule;
    rule.edit = 1;
    rule.check = 1;
    rule.type = CellEditRule::kInteger;
    rule.title = L"Value out of range";
    rule.text = L"%s ([MIN]~[MAX])";
    int r = 0;
    for (const Row& row : rows) {
        list.InsertItem(r, row.name);
        list.SetCheckbox(r, kOn, row.check);
        list.SetItemText(r, kValue, row.value);
        if (row.max > 0) {
            rule.minimum.n = row.min;
            rule.maximum.n = row.max;
            list.SetEditRule(r, kValue, rule);
            list.SetItemTip(r, kValue, wxString::Format("%d to %d", row.min, row.max));
        }
        // r % 3 picks the starting mode, so row 4 begins with modes[1], "Manual". The list is not
        // sorted, so the caller's order stays.
        if (row.check >= 0)
            list.SetCombo(r, kMode, true, &modes, 5, r % 3, false);
        ++r;
    }
    // Row 5 is the last one; disabling it shows the grey text of a row that ignores clicks.
    list.SetEnabled(5, false);
    list.SelectRow(1, false);
}

} // namespace

bool SaveListGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    CGalleryShots shots(folder, written);
    if (!shots.FolderReady())
        return false;

    {
        wxFrame* frame = ListGalleryFrame("Devices", wxSize(660, 420));
        // The frame is the parent and destroys the list with itself, so the list is not deleted
        // here.
        auto* list = new CGalleryDeviceList(frame, wxID_ANY);
        FillDeviceList(*list);
        frame->Show();
        shots.ShootAndDestroy(frame, "list_devices.png");
    }
    {
        std::vector<wxString> modes = {"Auto", "Manual", "Off"};
        wxFrame* frame = ListGalleryFrame("Parameters", wxSize(480, 220));
        auto* list = new CMultiListCtrl(frame, wxID_ANY);
        FillParameterList(*list, modes);
        frame->Show();
        shots.ShootAndDestroy(frame, "list_parameters.png");
    }
    return shots.Result();
}
