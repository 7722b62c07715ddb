// The library's management window.
#include "components/librecstore/manage/rec_manage_window.h"

#include "components/librecstore/rec_library.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace recstore {

namespace {

// Shows the recordings in one modeless window, a tree of vehicles and channels beside a list of
// files, and plays, deletes or opens the folder of what is selected. Reload reads the catalogue
// into m_files, FillTree groups it into the tree, and ShowFilesOf copies the files under the
// selected item to m_shown. A row number in the list is an index into m_shown, and the actions
// find their file that way, so the two must be filled together. The weak reference here empties
// itself when the window is destroyed, and Open then builds a new one.
wxWeakRef<RecManageWindow> g_window;
// Guards g_opener, which SetFolderOpener writes and OnOpenFolder copies.
std::mutex g_openerLock;
RecManageWindow::FolderOpener g_opener;

// The catalogue's paths and names are UTF-8, so they are converted explicitly as such before they
// reach a control.
wxString ManageText(const std::string& utf8) { return wxString::FromUTF8(utf8.c_str()); }

std::string ManageFileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the closing slash: "/rec/cam1/day/x" gives "/rec/cam1/day/". A path without a slash gives
// an empty string, which OnOpenFolder replaces with the root.
std::string ManageFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ManageFolderExists(const std::string& folder)
{
    return !folder.empty() && wxDirExists(ManageText(folder));
}

// What a tree item stands for: a vehicle (channel -1) or one of its channels.
class ManageTreeItem : public wxTreeItemData {
public:
    // The tree owns this object once it is passed to AppendItem and deletes it with the item, so
    // pointers to it end at DeleteAllItems.
    ManageTreeItem(std::string vehicle, std::string device, int channel)
        : vehicle(std::move(vehicle)), device(std::move(device)), channel(channel)
    {
    }
    // The device is compared too, because two devices may carry the same plate and then have
    // separate tree items.
    bool Holds(const RecordingFile& file) const
    {
        return VehicleOf(file) == vehicle && file.device == device && (channel < 0 || file.channel == channel);
    }
    std::string vehicle;
    std::string device;
    int channel;
};

// Running count and size of a group of files, used for the whole folder, a vehicle and a channel
// alike.
struct ManageTotals {
    int count = 0;
    long long bytes = 0;
    void Add(const RecordingFile& file)
    {
        ++count;
        bytes += file.size;
    }
    std::string Text() const
    {
        // Gives "1 file, 1.5 KB" or "2 files, 3.0 MB".
        return std::to_string(count) + (count == 1 ? " file, " : " files, ") + SizeText(bytes);
    }
};

} // namespace

// Builds the controls and binds their events but lists nothing; Open calls Reload for that.
RecManageWindow::RecManageWindow(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Local recordings", wxDefaultPosition, wxSize(820, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    SetName("RECSTORE_ManageRec");
    m_summary = new wxStaticText(this, kIdSummary, wxString());
    // The root item is hidden, so the vehicles appear as the top level while still having one
    // common parent.
    m_tree = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, wxSize(260, -1),
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    m_list = new wxListCtrl(this, kIdFiles, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    // The order must match the kCol constants, by which ShowFilesOf fills the cells.
    const std::pair<const char*, int> columns[kColumnCount] = {
        {"Start", 160}, {"End", 70}, {"Size", 80}, {"Kind", 85}, {"File", 320}};
    for (int c = 0; c < kColumnCount; ++c)
        m_list->InsertColumn(c, columns[c].first, wxLIST_FORMAT_LEFT, columns[c].second);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> actions[] = {
        {kIdOpenFolder, "Open folder"}, {kIdPlay, "Play"}, {kIdDelete, "Delete"}, {kIdRefresh, "Refresh"}};
    // The id is copied into each handler because it outlives the loop, and a structured binding
    // can't be captured portably by its bare name. Passing the id to Bind as well limits a handler
    // to its own button, whose click travels up to the dialog.
    for (const auto& [id, label] : actions) {
        buttons->Add(new wxButton(this, id, label), 0, wxRIGHT, 6);
        Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) {
            switch (id) {
            case kIdOpenFolder: OnOpenFolder(); break;
            case kIdPlay: OnPlay(); break;
            case kIdDelete: OnDelete(); break;
            // Of the four ids bound here, only kIdRefresh reaches this case.
            default:
                Reload();
                SetStatus("Listed again.", false);
                break;
            }
        }, id);
    }
    m_status = new wxStaticText(this, kIdStatus, wxString());

    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    panes->Add(m_tree, 1, wxEXPAND | wxRIGHT, 6);
    panes->Add(m_list, 2, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_summary, 0, wxEXPAND | wxALL, 8);
    column->Add(panes, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(buttons, 0, wxALL, 8);
    column->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(column);

    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &RecManageWindow::OnTreeSelection, this);
    // Play and Delete depend on a chosen row, so both selecting and deselecting must update them.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnPlay(); });
    // A modeless window: closing hides it, the next call lists afresh.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

// Keeps one window: a call with the same parent reuses it, hidden or not, and one with another
// parent replaces it.
RecManageWindow* RecManageWindow::Open(wxWindow* parent)
{
    RecManageWindow* window = g_window.get();
    if (window && window->GetParent() != parent) {
        // Destroying a top-level window may be put off until the event loop is idle, so g_window
        // can still refer to the old one here. Clearing the local pointer forces a new window, to
        // which g_window is then set.
        window->Destroy();
        window = nullptr;
    }
    if (!window) {
        window = new RecManageWindow(parent);
        g_window = window;
        // Done only for a new window, so a reused one stays where the user put it.
        window->CentreOnParent();
    }
    // The files may have changed while the window was hidden, so each call lists them again and
    // clears the last message.
    window->Reload();
    window->SetStatus(wxString(), false);
    window->wxDialog::Show();
    window->Raise();
    return window;
}

// Null before the first Open and after the window is destroyed; a closed window is only hidden and
// is still returned.
RecManageWindow* RecManageWindow::Current() { return g_window.get(); }

// An empty opener restores the desktop's default application for folders.
void RecManageWindow::SetFolderOpener(FolderOpener opener)
{
    std::lock_guard lock(g_openerLock);
    g_opener = std::move(opener);
}

// Reads the folder again and rebuilds summary, tree and list, keeping the tree selection where its
// item still exists.
void RecManageWindow::Reload()
{
    std::string keepVehicle;
    // -2 matches neither a vehicle item (-1) nor a channel (from 0), so without an earlier
    // selection nothing is selected again.
    int keepChannel = -2;
    if (const wxTreeItemId item = m_tree->GetSelection(); item.IsOk())
        if (const auto* data = dynamic_cast<ManageTreeItem*>(m_tree->GetItemData(item))) {
            // The selection is remembered by value because FillTree deletes the items and their
            // data. The line break keeps vehicle and device apart, so that "a" with "bc" differs
            // from "ab" with "c".
            keepVehicle = data->vehicle + '\n' + data->device;
            keepChannel = data->channel;
        }
    // Kept with the list, so that OnDelete and OnOpenFolder work on the same root the shown files
    // came from.
    m_root = InitialisedRoot();
    m_files = ListRecordings(m_root, WritingPaths());
    if (m_root.empty()) {
        m_summary->SetLabel("No recording folder: local recording has not been set up.");
    } else {
        ManageTotals totals;
        for (const RecordingFile& file : m_files)
            totals.Add(file);
        m_summary->SetLabel(m_files.empty() ? ManageText("No recordings in " + m_root)
                                            : ManageText(totals.Text() + " in " + m_root));
    }
    FillTree(keepVehicle, keepChannel);
}

void RecManageWindow::FillTree(const std::string& keepVehicle, int keepChannel)
{
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot(wxString());
    // Vehicles and their channels in the catalogue's order.
    std::vector<std::pair<std::string, std::string>> vehicles;
    // The maps only add up totals; the order of vehicles comes from the vector. The inner map
    // sorts channels by number.
    std::map<std::pair<std::string, std::string>, ManageTotals> vehicleTotals;
    std::map<std::pair<std::string, std::string>, std::map<int, ManageTotals>> channelTotals;
    for (const RecordingFile& file : m_files) {
        const auto key = std::make_pair(VehicleOf(file), file.device);
        // Must come before the totals are touched, since operator[] creates the entry that count
        // looks for.
        if (!vehicleTotals.count(key))
            vehicles.push_back(key);
        vehicleTotals[key].Add(file);
        channelTotals[key][file.channel].Add(file);
    }
    wxTreeItemId keep;
    for (const auto& key : vehicles) {
        const auto& [vehicle, device] = key;
        // A plate is followed by its device, as in "AB12 (cam1) - 2 files, 3.0 MB"; a vehicle
        // without a plate shows its device once.
        std::string label = vehicle == device ? vehicle : vehicle + " (" + device + ")";
        label += " - " + vehicleTotals[key].Text();
        const wxTreeItemId vehicleItem =
            m_tree->AppendItem(root, ManageText(label), -1, -1, new ManageTreeItem(vehicle, device, -1));
        const bool keptVehicle = keepVehicle == vehicle + '\n' + device;
        if (keptVehicle && keepChannel == -1)
            keep = vehicleItem;
        for (const auto& [channel, totals] : channelTotals[key]) {
            // Channels count from 0 inside and from 1 on screen, so channel 0 reads "Channel 1".
            const std::string channelLabel = "Channel " + std::to_string(channel + 1) + " - " + totals.Text();
            const wxTreeItemId channelItem = m_tree->AppendItem(vehicleItem, ManageText(channelLabel), -1, -1,
                                                                new ManageTreeItem(vehicle, device, channel));
            if (keptVehicle && keepChannel == channel)
                keep = channelItem;
        }
        m_tree->Expand(vehicleItem);
    }
    if (keep.IsOk())
        m_tree->SelectItem(keep);
    // Called even when no item is kept, for instance after a channel's last file was deleted: the
    // invalid item then lists all files.
    ShowFilesOf(keep);
}

// Fills m_shown and the list with the files of one tree item. An invalid item, or one without data
// such as the hidden root, stands for every file.
void RecManageWindow::ShowFilesOf(const wxTreeItemId& item)
{
    const auto* data = item.IsOk() ? dynamic_cast<ManageTreeItem*>(m_tree->GetItemData(item)) : nullptr;
    m_shown.clear();
    for (const RecordingFile& file : m_files)
        if (!data || data->Holds(file))
            m_shown.push_back(file);
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const RecordingFile& file = m_shown[i];
        // Rows are appended in order and the list isn't sorted afterwards, so row i stays
        // m_shown[i], as SelectedFile expects.
        const long row = m_list->InsertItem(static_cast<long>(i), ManageText(TimeText(file.start)));
        // Cuts "2025-03-14 08:05:09" to "08:05:09"; the date is already in the start column.
        m_list->SetItem(row, kColEnd, ManageText(TimeText(file.end).substr(11)));
        m_list->SetItem(row, kColSize, ManageText(SizeText(file.size)));
        // A file still being written shows as "Recording" even if it is an alarm recording.
        m_list->SetItem(row, kColKind, file.writing ? "Recording" : (file.alarm ? "Alarm" : "Normal"));
        m_list->SetItem(row, kColFile, ManageText(ManageFileName(file.path)));
    }
    // Emptying the list dropped its selection, so Play and Delete are disabled until a row is
    // chosen.
    UpdateButtons();
}

// Index into m_shown of the chosen row, or -1. The range check matters while ShowFilesOf has
// replaced m_shown but the list still has its old rows.
int RecManageWindow::SelectedFile() const
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && static_cast<size_t>(row) < m_shown.size() ? static_cast<int>(row) : -1;
}

// Open folder and Refresh stay enabled, as they work without a chosen file.
void RecManageWindow::UpdateButtons()
{
    const bool chosen = SelectedFile() >= 0;
    FindWindow(kIdPlay)->Enable(chosen);
    FindWindow(kIdDelete)->Enable(chosen);
}

void RecManageWindow::SetStatus(const wxString& text, bool error)
{
    // Set on every call, so that the red of an earlier error doesn't stay on an ordinary message.
    m_status->SetForegroundColour(error ? wxColour(192, 0, 0) : GetForegroundColour());
    m_status->SetLabel(text);
}

wxString RecManageWindow::GetStatusText() const { return m_status->GetLabel(); }
wxString RecManageWindow::GetSummaryText() const { return m_summary->GetLabel(); }

void RecManageWindow::OnTreeSelection(wxTreeEvent& event)
{
    ShowFilesOf(event.GetItem());
    // Lets the event go on to other handlers.
    event.Skip();
}

// Takes the most specific folder there is: the chosen file's day folder, else the selected
// vehicle's device folder, else the root.
void RecManageWindow::OnOpenFolder()
{
    std::string folder;
    if (const int index = SelectedFile(); index >= 0) {
        folder = ManageFolderOf(m_shown[static_cast<size_t>(index)].path);
    } else if (const wxTreeItemId item = m_tree->GetSelection(); item.IsOk()) {
        if (const auto* data = dynamic_cast<ManageTreeItem*>(m_tree->GetItemData(item)))
            folder = m_root + data->device + "/";
    }
    if (folder.empty())
        folder = m_root;
    // The folder may have gone since the last listing, and without a root it is empty; the two
    // cases get different messages.
    if (!ManageFolderExists(folder)) {
        SetStatus(folder.empty() ? wxString("There is no recording folder to open.")
                                 : ManageText("The folder " + folder + " does not exist."),
                  true);
        return;
    }
    // The opener is copied under the lock and called after its release, so a slow opener doesn't
    // block SetFolderOpener and one that calls it doesn't deadlock.
    FolderOpener opener;
    {
        std::lock_guard lock(g_openerLock);
        opener = g_opener;
    }
    const bool opened = opener ? opener(folder) : wxLaunchDefaultApplication(ManageText(folder));
    if (opened)
        SetStatus(ManageText("Opened " + folder), false);
    else
        SetStatus(ManageText("The folder " + folder + " could not be opened."), true);
}

void RecManageWindow::OnPlay()
{
    const int index = SelectedFile();
    if (index < 0)
        return;
    const RecordingFile& file = m_shown[static_cast<size_t>(index)];
    // One player at a time: the earlier one is destroyed before the next opens.
    if (RecPlayerWindow* player = m_player.get())
        player->Destroy();
    std::string error;
    m_player = RecPlayerWindow::Open(this, file.path, error);
    RecPlayerWindow* player = m_player.get();
    if (!player) {
        SetStatus(ManageText(ManageFileName(file.path) + " cannot be played: " + error + "."), true);
        return;
    }
    // Beside this window where the screen has room, so that the list stays in sight.
    const int display = wxDisplay::GetFromWindow(this);
    // A window that is on no display is treated as being on the first one.
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxPoint beside(GetScreenRect().GetRight() + 8, GetScreenRect().GetTop());
    // Moves the player only if all of it fits, 8 pixels to the right; otherwise it stays where it
    // opened.
    if (screen.Contains(wxRect(beside, player->GetSize())))
        player->Move(beside);
    SetStatus(ManageText("Playing " + ManageFileName(file.path)), false);
}

void RecManageWindow::OnDelete()
{
    const int index = SelectedFile();
    if (index < 0)
        return;
    // A copy, unlike in OnPlay, because Reload below replaces m_shown while the messages still
    // need the name.
    const RecordingFile file = m_shown[static_cast<size_t>(index)];
    const std::string name = ManageFileName(file.path);
    wxMessageDialog ask(this,
                        ManageText("Delete the recording " + name + " (" + SizeText(file.size) +
                                   ")?\nIt cannot be restored."),
                        "Delete recording", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    // No is the default button, and closing the question also counts as no.
    if (ask.ShowModal() != wxID_YES) {
        SetStatus("Nothing was deleted.", false);
        return;
    }
    // The player lets go of the file first.
    if (RecPlayerWindow* player = m_player.get(); player && player->GetPath() == file.path)
        player->Destroy();
    // The written paths are fetched again here, since a recording may have started or stopped
    // while the question was open.
    const DeleteResult result = DeleteRecording(m_root, file.path, WritingPaths());
    // Done whatever the outcome, so that a file which has gone or is now being written also shows
    // correctly.
    Reload();
    switch (result.outcome) {
    case DeleteOutcome::kDeleted: SetStatus(ManageText("Deleted " + name + "."), false); break;
    case DeleteOutcome::kBeingWritten:
        SetStatus(ManageText(name + " is being recorded now: stop its recording before deleting it."), true);
        break;
    case DeleteOutcome::kGone: SetStatus(ManageText(name + " is no longer there."), true); break;
    case DeleteOutcome::kNotARecording:
        SetStatus(ManageText(name + " is not a recording of this folder: nothing was deleted."), true);
        break;
    case DeleteOutcome::kFailed:
        // Only this outcome uses the saved errno, turned into text for the user.
        SetStatus(ManageText(name + " could not be deleted: " + std::strerror(result.error) + "."), true);
        break;
    }
}

} // namespace recstore
