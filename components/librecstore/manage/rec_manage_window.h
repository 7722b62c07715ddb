#pragma once
// The library's management window (RECSTORE_ManageRec): the recordings it
// made, by vehicle and channel on the left, the files of the chosen vehicle
// or channel with their time and size on the right; open their folder, play
// one, delete one (asked first). What fails is said on the status line.
#include "components/librecstore/manage/rec_catalog.h"
#include "components/librecstore/manage/rec_player_window.h"

#include <wx/dialog.h>
#include <wx/treebase.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;

namespace recstore {

class RecManageWindow : public wxDialog {
public:
    enum {
        kIdTree = 7001,
        kIdFiles = 7002,
        kIdOpenFolder = 7003,
        kIdPlay = 7004,
        kIdDelete = 7005,
        kIdRefresh = 7006,
        kIdSummary = 7007,
        kIdStatus = 7008,
    };
    // Columns of the file list.
    enum { kColStart, kColEnd, kColSize, kColKind, kColFile, kColumnCount };

    // The one window under parent, made on first use, listed afresh and shown in front.
    static RecManageWindow* Open(wxWindow* parent);
    // The window while it exists.
    static RecManageWindow* Current();

    // Opens a folder for the operator: the desktop's file manager unless
    // replaced (tests). True when it started.
    using FolderOpener = std::function<bool(const std::string& folder)>;
    static void SetFolderOpener(FolderOpener opener);

    // Reads the folder again, keeping the chosen vehicle or channel.
    void Reload();

    // The files the list shows now, in its order.
    const std::vector<RecordingFile>& GetShownFiles() const { return m_shown; }
    const std::vector<RecordingFile>& GetAllFiles() const { return m_files; }
    wxTreeCtrl* GetTree() const { return m_tree; }
    wxListCtrl* GetFileList() const { return m_list; }
    wxString GetStatusText() const;
    wxString GetSummaryText() const;
    RecPlayerWindow* GetPlayer() const { return m_player.get(); }

private:
    explicit RecManageWindow(wxWindow* parent);
    void FillTree(const std::string& keepVehicle, int keepChannel);
    void ShowFilesOf(const wxTreeItemId& item);
    int SelectedFile() const;
    void UpdateButtons();
    void SetStatus(const wxString& text, bool error);
    void OnTreeSelection(wxTreeEvent& event);
    void OnOpenFolder();
    void OnPlay();
    void OnDelete();

    wxTreeCtrl* m_tree = nullptr;
    wxListCtrl* m_list = nullptr;
    wxStaticText* m_summary = nullptr;
    wxStaticText* m_status = nullptr;
    std::string m_root;
    std::vector<RecordingFile> m_files;
    std::vector<RecordingFile> m_shown;
    wxWeakRef<RecPlayerWindow> m_player;
};

} // namespace recstore
