// Gallery pages of the trees, combo boxes and cell editors: a group tree with
// partial checks, the history combo open, hex colour items, the cell editors.
#include "controls/gallery/gallery_families.h"

#include "controls/combos/color_hex_item.h"
#include "controls/combos/mru_combo_box.h"
#include "controls/gallery/gallery_scratch_folder.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/cell_edit.h"
#include "controls/lists/list_ctrl.h"
#include "controls/lists/x_combo.h"
#include "controls/lists/x_header_ctrl.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/message_window.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>

namespace {

using TreesGalleryPanel = wnd::CMessageWindowT<wxPanel>;

// The frame has no border, so its client area equals the given size and a child made with that
// same size fills the picture. The caller must Destroy() it; with no parent, nothing else closes
// it.
wxFrame* TreesGalleryFrame(const wxString& title, const wxSize& size)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(40, 40), size, wxBORDER_NONE);
    frame->SetBackgroundColour(*wxWHITE);
    return frame;
}

// A depot with two fleets; some vehicles checked, so the fleets and the
// depot show partial or full checks.
void FillGroupTree(CDGTreeCtrl* tree)
{
    // State image indexes start at 1, because 0 stands for no state image. Each row is given image
    // 1 explicitly, and the checks below pass image 3.
    const unsigned unchecked = INDEXTOSTATEIMAGEMASK(1);
    HTREEITEM depot = tree->InsertItem("North depot");
    tree->SetItemState(depot, unchecked, TVIS_STATEIMAGEMASK);
    const char* fleets[] = {"City buses", "Coaches", "Service vans"};
    const char* vehicles[][3] = {{"B-1021", "B-1022", "B-1040"},
                                 {"C-2001", "C-2002", "C-2010"},
                                 {"V-3100", "V-3101", "V-3102"}};
    // Holds the vehicles of the first fleet only: entries 0 and 2 get checked, entry 1 stays clear
    // and becomes the selected row.
    HTREEITEM checkItem[3] = {};
    HTREEITEM checkFleet = nullptr;
    for (int f = 0; f < 3; ++f) {
        HTREEITEM fleet = tree->InsertItem(fleets[f], depot);
        tree->SetItemState(fleet, unchecked, TVIS_STATEIMAGEMASK);
        for (int v = 0; v < 3; ++v) {
            HTREEITEM vehicle = tree->InsertItem(vehicles[f][v], fleet);
            tree->SetItemState(vehicle, unchecked, TVIS_STATEIMAGEMASK);
            if (f == 0)
                checkItem[v] = vehicle;
        }
        if (f == 1)
            checkFleet = fleet;
        // Expanded once its vehicles are in, since an item without children has nothing to open;
        // the depot follows after the loop for the same reason.
        tree->Expand(fleet, TVE_EXPAND);
    }
    tree->Expand(depot, TVE_EXPAND);
    // Checks wait until the whole tree exists, so that no later insert or unchecked state disturbs
    // them. B-1021 and B-1040 are checked and B-1022 is not, which leaves City buses mixed;
    // Coaches is checked at the fleet itself, and Service vans is left alone.
    tree->SetItemCheck(checkItem[0], INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK, true);
    tree->SetItemCheck(checkItem[2], INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK, true);
    tree->SetItemCheck(checkFleet, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK, true);
    tree->SelectItem(checkItem[1]);
}

} // namespace

// Each page is a block of its own that builds a frame, fills it, shoots it and destroys it. An
// unready folder returns false before any window is made; otherwise all four pages run and the
// result is read once at the end.
bool SaveTreeComboGalleryScreenshots(const std::string& folder, std::vector<std::string>& written)
{
    CGalleryShots shots(folder, written);
    if (!shots.FolderReady())
        return false;
    auto shoot = [&shots](wxWindow* window, const char* name) { shots.Shoot(window, name); };

    {
        wxFrame* frame = TreesGalleryFrame("group tree", wxSize(260, 260));
        auto* panel = new TreesGalleryPanel(frame, wxID_ANY);
        auto* tree = new CDGTreeCtrl(panel, wxID_ANY, wxPoint(0, 0), wxSize(260, 260));
        FillGroupTree(tree);
        shoot(frame, "tree_group_checks.png");
        // Destroy() on a frame only schedules the deletion, and the children go with it when
        // pending objects are processed.
        frame->Destroy();
    }
    {
        // The history lives in a private profile, not the user's.
        CGalleryScratchFolder profile("trees_gallery");
        wxFrame* frame = TreesGalleryFrame("history combo", wxSize(260, 60));
        auto* combo = new CMRUComboBox;
        // Set before the section name and the first AddEntry, so that no history step runs without
        // the scratch profile in place.
        combo->SetProfilePath(profile.File("profile.ini"));
        combo->CreateCombo(frame, wxID_ANY, wxRect(10, 15, 220, 26), CBS_DROPDOWN);
        combo->SetHistorySection("LoginServer");
        combo->SetEntryFormat("#%d");
        combo->SetHistorySize(30);
        combo->SetRefreshOnAdd(true);
        for (const char* server : {"198.51.100.24:6605", "fleet.example.net:6605", "10.8.0.3:6605",
                                   "192.0.2.17:7001", "platform.example.org:6605"})
            combo->AddEntry(server);
        combo->SetWindowText("platform.example.org:6605");
        shoot(frame, "history_combo.png");
        // The open list is a window of its own and needs a separate shot, taken only if the combo
        // has a popup to give. It is dismissed before the frame that owns the combo goes.
        combo->Popup();
        if (wxWindow* list = combo->GetPopupWindow())
            shoot(list, "history_combo_list.png");
        combo->Dismiss();
        frame->Destroy();
        // Deletes the frame and its combo here, while the profile object declared at the top of
        // the block is still alive.
        wxTheApp->ProcessPendingEvents();
    }
    {
        wxFrame* frame = TreesGalleryFrame("hex colours", wxSize(300, 150));
        auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 150));
        grid->Append(new wxPropertyCategory("Track colours"));
        grid->Append(new CXTPPropertyGridItemColorHex("Online vehicle", MakeColorRef(0, 153, 0)));
        grid->Append(new CXTPPropertyGridItemColorHex("Alarm", MakeColorRef(255, 0, 0)));
        grid->Append(new CXTPPropertyGridItemColorHex("Track line", MakeColorRef(255, 128, 0)));
        // All three channels are below 16, so the hex text depends on zero padding: two digits per
        // channel give 01, 02 and 03.
        grid->Append(new CXTPPropertyGridItemColorHex("Fence", MakeColorRef(1, 2, 3)));
        shoot(frame, "hex_colour_items.png");
        frame->Destroy();
    }
    {
        wxFrame* frame = TreesGalleryFrame("cell editors", wxSize(420, 220));
        auto* list = new CListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(420, 220));
        auto* header = new CXHeaderCtrl(list);
        // Replaced before the columns are inserted, so that they go into this header and the
        // SetItem calls below find items 0 to 3 in it.
        list->ReplaceHeaderCtrl(header);
        // The widths add up to 410 of the list's 420 pixels, so the columns fit side by side.
        list->InsertColumn(0, "Channel", LVCFMT_LEFT, 110);
        list->InsertColumn(1, "Record", LVCFMT_CENTER, 90);
        list->InsertColumn(2, "Stream", LVCFMT_LEFT, 100);
        list->InsertColumn(3, "Longitude", LVCFMT_LEFT, 110);
        const int images[] = {1, 2, 3, 0};
        for (int c = 0; c < 4; ++c) {
            HDItem item;
            // The mask limits the change to the image; the text, alignment and width given by
            // InsertColumn stay as they are.
            item.mask = HDI_IMAGE;
            item.image = images[c];
            header->SetItem(c, item);
        }
        const char* rows[][4] = {{"CH1 front", "yes", "Main", "114.0579"},
                                 {"CH2 cabin", "yes", "Sub", "114.0581"},
                                 {"CH3 rear", "no", "Main", "114.0590"}};
        for (int r = 0; r < 3; ++r) {
            list->InsertItem(r, rows[r][0]);
            for (int c = 1; c < 4; ++c)
                list->SetItemText(r, c, rows[r][c]);
        }
        auto* edit = new CXEdit(list, wxString());
        edit->CreateEdit(list);
        CellEditRule rule;
        rule.edit = rule.check = 1;
        rule.type = CellEditRule::kDecimal;
        // The limits go through the f members to match the decimal type, and span the degrees of
        // longitude; the text set below, 114.0581, lies within them.
        rule.minimum.f = -180.0f;
        rule.maximum.f = 180.0f;
        edit->SetRule(rule);
        wxRect cell;
        // Row 1, column 3 is the longitude of CH2 cabin, and the editor gets that cell's own text.
        // It is inset 2 pixels on both sides, hence the width less 4.
        list->GetSubItemRect(1, 3, LVIR_BOUNDS, cell);
        edit->SetSize(cell.x + 2, cell.y, cell.width - 4, cell.height + 1);
        edit->Show();
        edit->SetText("114.0581");
        auto* combo = new CXCombo(nullptr);
        list->GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
        cell.y -= 1;
        // Unlike the editor, which is placed in the list's client coordinates, the combo takes a
        // screen rectangle: the Stream cell of row 0, moved 1 pixel right and 1 up. Selecting
        // index 0, "Main", matches the text beneath.
        combo->CreateOver(list, wxRect(list->ClientToScreen(cell.GetTopLeft()) + wxPoint(1, 0), cell.GetSize()));
        for (const char* choice : {"Main", "Sub", "Third"})
            combo->AddString(choice);
        combo->SetVisibleItems(3);
        combo->SetCurSel(0);
        combo->ShowDropDown(true);
        shoot(frame, "cell_editors.png");
        frame->Destroy();
    }
    // Deletes the frames of the last two pages, which are still only scheduled, before returning
    // to the caller.
    wxTheApp->ProcessPendingEvents();
    return shots.Result();
}
