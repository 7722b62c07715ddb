#pragma once
// The result list of the record search page: the day's timeline per
// channel, the list of found files and the download list, switched by three
// tab buttons. Plays files through the page (UM_REC_PLAY with a request from
// the pool, UM_REC_STOP_PLAY) and hands downloads to the queue.
#include "base/obj_pool.h"
#include "controls/window/message_window.h"
#include "tarvenor/video/records/search_page/condition_rules.h"
#include "tarvenor/video/records/search_page/rec_model.h"
#include "tarvenor/video/records/search_page/rec_page_links.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/video/records/search_page/result_rules.h"
#include "tarvenor/video/records/search_page/row_menu_rules.h"

#include <wx/panel.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CWndRecordInfo;
class CXListCtrl;
class wxButton;

class CDlgRecSearchInfo : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 338, IDC_TAB_TIME = 1004, IDC_TAB_FILES = 1005, IDC_TAB_DOWNLOADS = 1006,
           IDC_TIMELINE = 300, IDC_FILES = 1131, IDC_DOWNLOADS = 1132 };
    enum class View { Timeline, Files, Downloads };
    // Menu commands.
    enum : int {
        ID_OPEN_FOLDER = 32859, ID_PLAY_LOCAL = 32861, ID_PLAY = 32862, ID_DOWNLOAD = 32863,
        ID_PLAY_CHANNEL = 32972, ID_SMOOTH = 33123, ID_SMOOTH_CHANNEL = 33140, ID_DOWNLOAD_CHANNEL = 33267,
        ID_DOWNLOAD_ALL_CHANNELS = 33283, ID_DOWNLOAD_ALL = 33308, ID_TRACK_PLAYBACK = 33264,
    };
    static constexpr uint32_t kTimerRepaint = 3;

    struct Environment {
        std::function<rec_model::DeviceView(const char* idno)> device;
        std::function<rec_model::VehicleView(int vehicleId)> vehicle;
        // The time-range popup over [begin, end); nullopt when cancelled.
        std::function<std::optional<std::pair<int, int>>(int begin, int end)> askRange;
        // A local file: the external player (recordings) or the desktop's viewer.
        std::function<void(const std::wstring& path, int fileType)> playLocal;
        std::function<void(const std::wstring& folder)> openFolder;
        // Column 1 of a file.
        std::function<std::wstring(const _tagGPSFile& file)> fileTypeText;
        std::function<void(const std::wstring& text)> message;
        // The search's day.
        std::function<void(int& year, int& month, int& day)> searchDate;
        // Whether rows offer track playback (privilege 631 and the track layout).
        std::function<bool()> trackAllowed;
        // Track playback of a row (33264): the vehicle name and the row's
        // range. Given by whoever makes the list; without it, nothing.
        std::function<void(const std::wstring& vehicle, const SYSTEMTIME& begin, const SYSTEMTIME& end)> trackPlayback;
    };
    static Environment DefaultEnvironment();

    CDlgRecSearchInfo(wxWindow* parent, Environment environment = DefaultEnvironment());
    ~CDlgRecSearchInfo() override;

    void SetDownloadQueue(IRecDownloadQueue* queue);
    void ShowView(View view);
    View GetView() const { return m_view; }
    void RequestRepaint();
    // Tells the file list at once about rows inserted since it last learnt
    // of them (it learns once per batch of found files).
    void ShowNewRows();

    // Row access (tests, the page).
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const SearchFileEntry& GetRow(int row) const { return *m_rows[static_cast<size_t>(row)]; }
    std::wstring GetCellText(int row, int column) const;
    CWndRecordInfo* GetTimeline() const { return m_timeline; }
    CXListCtrl* GetFileList() const { return m_files; }
    wxButton* GetTabButton(View view) const { return m_tabs[static_cast<int>(view)]; }

    // Plays a found entry on a channel (pictures: downloaded and shown).
    void PlayRecord(const SearchFileEntry& entry, int channel);
    void PlayRow(int row);
    void OnTimelineDoubleClick(int second, int channel);
    // Runs a menu command on the remembered or selected row.
    void RunCommand(int id);
    // A download command of the file list for one row; the files added.
    int DownloadRow(int row, int command);
    // The context menu of a row, as the right click shows it (texts filled).
    std::vector<PopupMenuItem> BuildRowMenu(int row) const;
    // Right click on a row: remembers it, shows the menu, runs the choice.
    void ShowRowMenu(int row);

private:
    void OnSize(wxSizeEvent& event);
    void LayoutViews();
    void InsertEntry(std::unique_ptr<SearchFileEntry> entry);
    void ClearRows();
    std::vector<int> ChannelsOf(const SearchFileEntry& entry) const;
    // The model's view of a file's device, read once per search.
    const rec_model::DeviceView& DeviceOf(const char (&idno)[32]) const;
    void SendPlayRequest(const SearchFileEntry& entry, int channel, int startMs);
    void SendToPage(uint32_t message, WPARAM wParam, LPARAM lParam);
    LRESULT OnListNotify(LPARAM lParam);
    int CommandRow() const;
    void DownloadRows(int command, bool playAfter);
    std::wstring Text(int id) const;

    Environment m_env;
    std::vector<std::unique_ptr<SearchFileEntry>> m_rows;
    std::vector<rec_result::RowKey> m_keys;
    mutable std::map<std::string, rec_model::DeviceView> m_devices;
    SearchFileEntry m_current{};
    int m_segmentBegin = 0;
    int m_segmentEnd = 0;
    int m_rememberedRow = -1;
    int m_firstUnshownRow = std::numeric_limits<int>::max(); // lowest row the list has not been told of
    bool m_rowFlushPending = false;
    int m_alarmCode = 0;
    CObjPool<_tagPlaybackRecInfo> m_requests{1024, 1024};
    IRecDownloadQueue* m_downloads = nullptr;
    View m_view = View::Timeline;

    wxButton* m_tabs[3] = {};
    CWndRecordInfo* m_timeline = nullptr;
    CXListCtrl* m_files = nullptr;
    wxWindow* m_downloadView = nullptr;
};
