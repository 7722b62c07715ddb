#pragma once
// The download view of the record result list: a queue of found files
// copied to the local disk one at a time, with status, progress, rate and
// size per row; finished files are played or their folder opened, stopped
// and failed ones continued. The queue's states are in download_queue.h,
// the names of the local files in download_names.h.
//
// For the result list: AddFiles with the found files and the menu command
// that asked for them; RunCommand for the download list's own commands.
// UM_REC_PLAY_LOCAL (payload a heap std::wstring, MessagePayload::Copy) goes
// to the page given in the Host once a file to play has arrived.
#include "controls/window/message_window.h"
#include "tarvenor/video/records/queue/download_queue.h"
#include "tarvenor/video/records/sessions/record_entries.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/panel.h>

class CDownFile;
class CXListCtrl;

class CDlgRecDownloadList : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kListId = 1132 };
    enum Command : int {
        kCmdDownload = 32863,
        kCmdDownloadAll = 33308,
        kCmdChannelFirst = 33267,
        kCmdChannelLast = 33282,
        kCmdAllChannels = 33283,
        kCmdStop = 32857,
        kCmdContinue = 32858,
        kCmdDelete = 32860,
        kCmdPlay = 32861,
        kCmdOpenFolder = 32859,
        kCmdChooseFolder = 32881,
    };
    static constexpr uint32_t UM_REC_DOWN_MSG = 0x1403;
    static constexpr uint32_t UM_PLAYBACK_MSG = 0x401;
    static constexpr uint32_t UM_REC_PLAY_LOCAL = 0x2407;
    static constexpr uint32_t kTimerRate = 1;
    static constexpr uint32_t kTimerProgress = 2;
    static constexpr uint32_t kTimerPeriodMs = 1000;
    static constexpr int kPopupSeconds = 5;
    static constexpr int kEventKindNotice = 104;

    enum class DeleteAnswer { kYes, kNo, kCancel };
    // What the list asks of the page and the program; a missing one takes
    // the program's own (the main window's popup tip and event pane,
    // message boxes, the folder browser, the desktop's file manager).
    struct Host {
        wnd::TargetId page = wnd::kNoTarget;  // receives UM_REC_PLAY_LOCAL
        std::function<void(const std::wstring& text, const std::wstring& title)> popup;  // 5 seconds
        std::function<void(int32_t textId)> notify;
        std::function<DeleteAnswer()> askDelete;
        // The time range of a recording (seconds of the day); false: cancelled.
        std::function<bool(const _tagGPSFile& file, int32_t& begin, int32_t& end)> askRange;
        std::function<void(const std::wstring& message)> addEvent;  // event row of kind 104
        std::function<void(const std::wstring& path, int32_t fileType)> playLocalFile;
        std::function<bool(const std::wstring& folder)> openFolder;
        std::function<std::optional<std::wstring>(const std::wstring& start)> chooseFolder;
    };

    explicit CDlgRecDownloadList(wxWindow* parent);
    CDlgRecDownloadList(wxWindow* parent, Host host);
    ~CDlgRecDownloadList() override;

    // Adds copies of files for a command of the file list (32863 a plain
    // download, 33308 download all, 33267 + n channel n, 33283 all
    // channels); playAfter: each is posted to the page once downloaded. The
    // number of rows added (the page then shows this view).
    int AddFiles(const std::vector<SearchFileEntry>& files, int command, bool playAfter);
    // A command of the download list on its selected rows.
    void RunCommand(int command);

    const rec_queue::CDownloadQueue& Queue() const { return m_queue; }
    CXListCtrl* GetList() const { return m_list; }
    CDownFile* GetActiveDownload() const { return m_download.get(); }
    std::wstring DownloadFolder() const;
    // The search's alarm code; one edition files downloads under its marker's name.
    void SetAlarmCode(int code) { m_alarmCode = code; }
    // The folder new rows go under (made when it is the alarm code's).
    std::wstring FolderForNewRows() const;
    // The items of the context menu for the selected rows, in order.
    std::vector<int> ContextMenuCommands() const;

private:
    enum Column {
        kColStatus, kColTime, kColVehicle, kColChannel, kColProgress, kColRate, kColSize, kColLocation,
        kColPath, kColId, kColIdStatus,
    };
    void CreateList();
    void BindMessages();
    std::optional<size_t> AddOne(const SearchFileEntry& found, const std::wstring& folder, int command,
                                 bool playAfter, std::vector<std::wstring>& duplicates);
    void InsertRow(size_t row);
    void UpdateRow(size_t row);
    void SetCell(size_t row, int column, const std::wstring& text);
    int ListIndexOf(size_t row) const;
    std::vector<size_t> SelectedRows() const;
    void StartNext();
    bool StartDownload(size_t row);
    void StopActiveDownload(bool failed);
    void OnFinished();
    void OnFailed(int errorCode);
    void ReportDownloadError(const rec_queue::DownloadEntry& entry, const std::wstring& message);
    void ShowFinishedPopup(const rec_queue::DownloadEntry& entry);
    void ShowContextMenu();
    void OnTimerTick(uint32_t id) override;
    void OnSize(wxSizeEvent& event);
    void PlayRow(size_t row);
    void OpenFolderOf(size_t row);
    void ChooseFolder();
    std::wstring VehicleName(const _tagGPSFile& file) const;
    void Popup(const std::wstring& text, int titleId);
    // An event row of kind 104 in the event pane.
    void AddEvent(const std::wstring& text);

    Host m_host;
    rec_queue::CDownloadQueue m_queue;
    CXListCtrl* m_list = nullptr;
    std::unique_ptr<CDownFile> m_download;
    int64_t m_activeLength = 0;
    bool m_starting = false;  // the start routine's re-entry guard
    int m_alarmCode = 0;
};
