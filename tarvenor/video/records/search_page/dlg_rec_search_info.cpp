// The record search page's result list.
#include "tarvenor/video/records/search_page/dlg_rec_search_info.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/column_width.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/sliders/wnd_record_info.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/code_page.h"
#include "tarvenor/shell/dialogs/dlg_time_rangle.h"
#include "tarvenor/shell/export/system_helpers.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace rec_info_pane {

using namespace rec_condition;
using namespace rec_result;

// These tables are indexed in parallel. Entry i of the tab texts labels the button that opens the
// View with value i, and entry c of the column texts and widths describes list column c, so a
// reordering has to be made in all of them and in GetCellText.
constexpr int kRiTabTexts[3] = {27083, 27084, 27085};
constexpr int kRiColumnTexts[7] = {27013, 27014, 27003, 27016, 27020, 27022, 27015};
// Minimum widths in pixels. The constructor widens a column whose heading needs more, so a longer
// translation is not cut off.
constexpr int kRiColumnWidths[7] = {200, 70, 90, 90, 90, 90, 240};
constexpr int kRiTextAllChannels = 27082;
constexpr int kRiTextNoPlayer = 27079;
constexpr int kRiTextMissingFile = 27114;
// Index of the hidden status column. It has to match the column inserted as "Status" and the case
// in GetCellText that fills it.
constexpr int kRiStatusColumn = 8;
// A COLORREF stores its bytes as 0x00BBGGRR, so this value is pure red, not blue.
constexpr COLORREF kRiAlarmRowColor = 0x0000FF;

std::wstring RecInfoText(int id) { return CLanguage::GetInstance()->GetString(id); }

// Reads a fixed-size char field that may be filled to its last byte. The search for the terminator
// stops at size, so a field without one is taken whole instead of being read past its end.
std::wstring RecInfoNarrow(const char* text, size_t size)
{
    return platform::AnsiToWide(std::string(text, std::find(text, text + size, '\0')));
}

// Starts the outside player with the file as its one argument.
void RecInfoStartPlayer(const std::wstring& player, const std::wstring& file)
{
    // The argument vector has to end with a null pointer. Passing the path as its own element, not
    // as part of a command line, keeps a path with spaces in one piece without quoting.
    const wchar_t* const argv[] = {player.c_str(), file.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}

} // namespace rec_info_pane

using namespace rec_info_pane;
using namespace rec_condition;
using namespace rec_result;

// Connects the pane to the real model, dialogs and shell. The searchDate and trackPlayback
// callbacks are not set here, and the methods test a callback before calling it, so an unset one
// disables its feature instead of throwing.
CDlgRecSearchInfo::Environment CDlgRecSearchInfo::DefaultEnvironment()
{
    Environment env;
    env.device = &rec_model::Device;
    env.vehicle = &rec_model::Vehicle;
    // Begin and end are seconds of the day, as in the file's iBegin and iEnd. A cancelled dialog
    // gives nullopt, which PlayRecord takes as "do not play".
    env.askRange = [](int begin, int end) -> std::optional<std::pair<int, int>> {
        CDlgTimeRangle popup(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        popup.SetRange(static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
        if (RunModal(popup) != IDOK)
            return std::nullopt;
        return std::pair<int, int>(static_cast<int>(popup.GetBeginTime()), static_cast<int>(popup.GetEndTime()));
    };
    env.playLocal = [](const std::wstring& path, int fileType) {
        // Pictures open in the system's default application and recordings in the outside player.
        // Other file types, and a recording with an empty path, are ignored. Without an installed
        // player the user is asked, and the answer 1 opens the web client.
        if (fileType == rec_codes::kFilePicture) {
            wxLaunchDefaultApplication(path);
            return;
        }
        if (fileType != rec_codes::kFileRecording || path.empty())
            return;
        std::wstring player;
        if (FindTolvardPlayerPath(player)) {
            CLogWriter::Write(CLogWriter::GetInstance(), 2, L"CDlgRecSearchInfo::PlayLocalFile[%ls][%ls]",
                              player.c_str(), path.c_str());
            RecInfoStartPlayer(player, path);
        } else if (ShowMsgTipById(kRiTextNoPlayer, L"", kMsgTipQuestion) == 1) {
            OpenWebClient();
        }
    };
    env.fileTypeText = &rec_model::FileTypeText;
    env.openFolder = [](const std::wstring& folder) { wxLaunchDefaultApplication(folder); };
    env.message = [](const std::wstring& text) { ShowMsgTip(text, L"", kMsgTipNotice); };
    env.trackAllowed = [] {
        // Both conditions must hold: the user's privilege and the layout switch for tracks.
        return CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(631) != 0 &&
               CStaticObject<CLayoutMgr>::GetInstance()->IsShowTrack() != 0;
    };
    return env;
}

CDlgRecSearchInfo::CDlgRecSearchInfo(wxWindow* parent, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_env(std::move(environment))
{
    for (int i = 0; i < 3; ++i) {
        m_tabs[i] = new wxButton(this, IDC_TAB_TIME + i, RecInfoText(kRiTabTexts[i]), wxDefaultPosition, wxSize(76, 30));
        // The view is computed per pass and captured by value, because the loop variable is gone
        // by the time a button is pressed.
        const View view = static_cast<View>(i);
        m_tabs[i]->Bind(wxEVT_BUTTON, [this, view](wxCommandEvent&) { ShowView(view); });
    }
    m_timeline = new CWndRecordInfo(this, IDC_TIMELINE);
    // The timeline asks for channel count and names by vehicle id when it needs them. An unknown
    // vehicle gives nullopt, so the timeline can tell it from a known vehicle without channels.
    m_timeline->SetVehicleLookup([this](int vehicleId) -> std::optional<RecordVehicle> {
        if (!m_env.vehicle)
            return std::nullopt;
        const rec_model::VehicleView vehicle = m_env.vehicle(vehicleId);
        if (!vehicle.known)
            return std::nullopt;
        RecordVehicle out;
        out.channelCount = vehicle.channelCount;
        for (const std::wstring& name : vehicle.channelNames)
            out.channelNames.push_back(name);
        return out;
    });
    // With LVS_OWNERDATA the list stores no rows. It is told a count and fetches each cell through
    // the data source set below, so m_rows is the one place where the results live.
    m_files = new CXListCtrl(this, IDC_FILES, wxDefaultPosition, wxDefaultSize,
                             LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    m_files->SetExtendedStyle(m_files->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int c = 0; c < 7; ++c) {
        const wxString heading = RecInfoText(kRiColumnTexts[c]);
        const int width = std::max(kRiColumnWidths[c], list_columns::TextWidth(m_files, heading));
        m_files->InsertColumnEx(c, heading, LVCFMT_LEFT, width, -1);
    }
    // The time column shows a recording's day and span whole.
    SearchFileEntry widest;
    // A sample entry running from 08:58:58 to 18:58:58 (seconds 32338 to 68338), formatted by the
    // same TimeColumn as real rows and then measured.
    widest.file.iYear = 2088;
    widest.file.iMonth = 8;
    widest.file.iDay = 28;
    widest.file.iBegin = 8 * 3600 + 58 * 60 + 58;
    widest.file.iEnd = 18 * 3600 + 58 * 60 + 58;
    m_files->SetColumnWidth(0, std::max(m_files->GetColumnWidth(0),
                                        list_columns::TextWidth(m_files, wxString(TimeColumn(widest)))));
    // The location column shows every place's name whole.
    for (const int location :
         {rec_codes::kLocationDevice, rec_codes::kLocationStorage, rec_codes::kLocationDownload, 0})
        m_files->SetColumnWidth(4, std::max(m_files->GetColumnWidth(4),
                                            list_columns::TextWidth(m_files, RecInfoText(LocationTextId(location)))));
    // Relation and Status have zero width and are there for the list's own use. GetCellText
    // returns "Warning" in the status column for alarm files, and that exact text selects the row
    // colour registered below.
    m_files->InsertColumnEx(7, L"Relation", LVCFMT_LEFT, 0, -1);
    m_files->InsertColumnEx(8, L"Status", LVCFMT_LEFT, 0, -1);
    m_files->SetIdStatusColumns(7, kRiStatusColumn);
    m_files->SetStatusTextColor(L"Warning", kRiAlarmRowColor);
    m_files->SetOwnerDataSource([this](int row, int column) { return wxString(GetCellText(row, column)); });
    m_files->Hide();

    // Take moves the entry out of the payload, so this pane owns it from here on.
    OnMessage(UM_REC_SEARCH_FILE, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        InsertEntry(payload.Take<SearchFileEntry>());
        return LRESULT(0);
    });
    OnMessage(UM_REC_DEVICE, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        m_timeline->SetDevice(static_cast<int>(wParam));
        return LRESULT(0);
    });
    // A new search empties the results before its first file arrives. A picture search also
    // switches to the file list; the other types leave the chosen view alone.
    OnMessage(UM_REC_SEARCH_BEGIN, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        ClearRows();
        if (static_cast<int>(wParam) == rec_codes::kFilePicture)
            ShowView(View::Files);
        return LRESULT(0);
    });
    OnMessage(UM_REC_ALARM_CODE, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        m_alarmCode = static_cast<int>(wParam);
        if (m_downloads)
            m_downloads->SetAlarmCode(m_alarmCode);
        return LRESULT(0);
    });
    OnMessage(WM_RECORD_INFO_DBLCLK, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        OnTimelineDoubleClick(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) { return OnListNotify(lParam); });
    Bind(wxEVT_SIZE, &CDlgRecSearchInfo::OnSize, this);
    // Comes last because ShowView touches the timeline and the list and lays out the tabs, all of
    // which must exist by then.
    ShowView(View::Timeline);
}

CDlgRecSearchInfo::~CDlgRecSearchInfo() = default;

std::wstring CDlgRecSearchInfo::Text(int id) const { return RecInfoText(id); }

// The pane keeps a plain pointer and does not delete the queue, so the queue must outlive the pane
// or be replaced by null first. Its view is requested while the pane has none; a second call with
// the same queue therefore does not create another window.
void CDlgRecSearchInfo::SetDownloadQueue(IRecDownloadQueue* queue)
{
    m_downloads = queue;
    if (m_downloads && !m_downloadView) {
        m_downloadView = m_downloads->CreateView(this);
        if (m_downloadView) {
            m_downloadView->SetId(IDC_DOWNLOADS);
            m_downloadView->Show(m_view == View::Downloads);
        }
        LayoutViews();
    }
}

void CDlgRecSearchInfo::ShowView(View view)
{
    // Files may have arrived since the last flush. The list gets its current row count before it
    // can become visible.
    ShowNewRows();
    m_view = view;
    m_timeline->Show(view == View::Timeline);
    m_files->Show(view == View::Files);
    if (m_downloadView)
        m_downloadView->Show(view == View::Downloads);
    LayoutViews();
}

void CDlgRecSearchInfo::RequestRepaint()
{
    // A one-shot timer: the callback stops it before repainting, so one request leads to one
    // refresh after about 100 ms.
    SetTimer(kTimerRepaint, 100, [this] {
        KillTimer(kTimerRepaint);
        Refresh(false);
    });
}

void CDlgRecSearchInfo::OnSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutViews();
}

// Stacks the tabs down the left edge and gives the three views the same rectangle beside them.
// With tabs of 76 by 30 their tops are at 1, 31 and 61 and the views start at x = 77. The clamps
// to zero cover a pane smaller than the tabs, as during creation.
void CDlgRecSearchInfo::LayoutViews()
{
    const wxSize client = GetClientSize();
    int y = 1;
    int buttonWidth = 0;
    for (wxButton* tab : m_tabs) {
        const wxSize size = tab->GetSize();
        tab->SetSize(1, y, size.x, size.y);
        y += size.y;
        buttonWidth = std::max(buttonWidth, size.x);
    }
    const wxRect area(buttonWidth + 1, 1, std::max(0, client.x - buttonWidth - 1), std::max(0, client.y - 1));
    // The download view is null until a queue has supplied one.
    for (wxWindow* view : {static_cast<wxWindow*>(m_timeline), static_cast<wxWindow*>(m_files), m_downloadView}) {
        if (view)
            view->SetSize(area);
    }
    // The file-name column takes what the others leave of the width.
    int used = 0;
    for (int c = 0; c < 6; ++c)
        used += m_files->GetColumnWidth(c);
    // Column 6 grows but is not shrunk here. If the columns before it take 630 and the list is
    // 1000 wide, the rest is 370 and a 240 wide column becomes 370. In a list 800 wide the rest is
    // 170, so the column keeps its width.
    const int rest = m_files->GetClientSize().x - used;
    if (rest > m_files->GetColumnWidth(6))
        m_files->SetColumnWidth(6, rest);
}

// Produces a cell's text on demand for the list, and also serves the commands: the track playback
// parses column 0 and passes on column 2. A row outside m_rows gives an empty text, which matters
// because the list's count can lag behind m_rows until ShowNewRows runs.
std::wstring CDlgRecSearchInfo::GetCellText(int row, int column) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const SearchFileEntry& entry = *m_rows[static_cast<size_t>(row)];
    const _tagGPSFile& f = entry.file;
    switch (column) {
    case 0:
        return TimeColumn(entry);
    case 1:
        return m_env.fileTypeText ? m_env.fileTypeText(f) : std::wstring();
    case 2: {
        const rec_model::DeviceView& device = DeviceOf(f.szDevIDNO);
        return device.vehicle.name;
    }
    case 3: {
        const rec_model::DeviceView& device = DeviceOf(f.szDevIDNO);
        // Without a known vehicle there are no channel names or count to format, so the cell stays
        // empty.
        if (!device.vehicle.known)
            return {};
        const auto names = ChannelNames(ChannelsOf(entry), device.vehicle.channelNames);
        return ChannelText(names, device.vehicle.channelCount, device.vehicle.allChannelsText, f.iValue308,
                           Text(kRiTextAllChannels));
    }
    case 4:
        return Text(LocationTextId(f.iLocation));
    case 5:
        return GetFileSize(static_cast<unsigned>(f.iFileLen));
    case 6: {
        const rec_model::DeviceView& device = DeviceOf(f.szDevIDNO);
        return FileNameColumn(f, device.vehicle.cutNameAtSemicolon);
    }
    case kRiStatusColumn:
        return f.iFileType == rec_codes::kClassAlarm ? L"Warning" : L"";
    default:
        return {};
    }
}

std::vector<int> CDlgRecSearchInfo::ChannelsOf(const SearchFileEntry& entry) const
{
    const rec_model::DeviceView& device = DeviceOf(entry.file.szDevIDNO);
    return GetFileChannels(entry.file, device.channels);
}

// Takes ownership of a found file and inserts it at the place its key gives. The key and the
// timeline segment are made first, because the entry is moved into m_rows near the end and is null
// afterwards.
void CDlgRecSearchInfo::InsertEntry(std::unique_ptr<SearchFileEntry> entry)
{
    if (!entry)
        return;
    const RowKey key = KeyOf(entry->file);
    const size_t at = InsertPosition(m_keys, key);
    int year = 0, month = 0, day = 0;
    // Without the callback the date stays 0/0/0. OnTimeline gets it together with the entry and
    // decides whether the file is drawn on the timeline.
    if (m_env.searchDate)
        m_env.searchDate(year, month, day);
    if (OnTimeline(*entry, year, month, day))
        m_timeline->AddSegmentList(ChannelsOf(*entry), entry->file.iBegin, entry->file.iEnd, entry->file.iFileType);
    // m_keys and m_rows are parallel: element i of one belongs to element i of the other, so both
    // are changed at the same index.
    m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    // Keeps the remembered row on the same file. If row 5 is remembered and a file goes in at 3,
    // it becomes 6. The value -1 for "none" is below any position and stays unchanged.
    if (m_rememberedRow >= static_cast<int>(at))
        ++m_rememberedRow;
    // Files arrive one message each: the list learns its new rows once per
    // batch of messages, not once per row (its scroll bars are costly).
    m_firstUnshownRow = std::min(m_firstUnshownRow, static_cast<int>(at));
    // One deferred call serves all rows inserted before it runs, and the flag keeps a second one
    // from being queued.
    if (!m_rowFlushPending) {
        m_rowFlushPending = true;
        CallAfter([this] { ShowNewRows(); });
    }
}

// Tells the list about rows inserted since the last call and redraws from the lowest changed one,
// since everything below an insertion has moved. With 10 rows shown and files inserted at 3 and
// then 7, the count becomes 12 and rows 3 to 11 are redrawn. The largest int means that nothing is
// waiting.
void CDlgRecSearchInfo::ShowNewRows()
{
    m_rowFlushPending = false;
    if (m_firstUnshownRow >= GetRowCount()) {
        m_firstUnshownRow = std::numeric_limits<int>::max();
        return;
    }
    m_files->SetItemCount(GetRowCount());
    m_files->RedrawItems(m_firstUnshownRow, GetRowCount() - 1);
    m_firstUnshownRow = std::numeric_limits<int>::max();
}

// Looks a device up once per search and caches the answer, because cells are drawn and channels
// computed far more often than devices change. ClearRows empties the cache, so a reference from
// here must not be kept beyond the start of the next search.
const rec_model::DeviceView& CDlgRecSearchInfo::DeviceOf(const char (&idno)[32]) const
{
    const std::string key(idno, std::find(idno, idno + sizeof idno, '\0'));
    auto it = m_devices.find(key);
    if (it == m_devices.end())
        it = m_devices.emplace(key, m_env.device ? m_env.device(key.c_str()) : rec_model::DeviceView{}).first;
    return it->second;
}

void CDlgRecSearchInfo::ClearRows()
{
    // The model may have changed since the last search.
    m_devices.clear();
    // A flush queued earlier may still run after this. It finds the reset marker and does nothing,
    // unless new rows have come in, which it then shows.
    m_rows.clear();
    m_keys.clear();
    m_rememberedRow = -1;
    m_firstUnshownRow = std::numeric_limits<int>::max();
    m_files->SetItemCount(0);
    m_files->InvalidateList();
    m_timeline->ClearSegments();
}

void CDlgRecSearchInfo::SendToPage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // A parent that is no message target gets nothing, and the request is dropped without an
    // error.
    const wnd::TargetId page = wnd::TargetOf(GetParent());
    if (page != wnd::kNoTarget)
        wnd::Send(page, message, wParam, lParam);
}

// Sends one play request to the page. The entry is copied to m_current because the caller's may be
// a temporary, as in the smooth playback command; the pointer in the request stays good until the
// next play replaces the copy. The request itself is released when Send returns, so the receiver
// must not keep it.
void CDlgRecSearchInfo::SendPlayRequest(const SearchFileEntry& entry, int channel, int startMs)
{
    const rec_model::DeviceView& device = DeviceOf(entry.file.szDevIDNO);
    m_current = PlayCopy(entry, channel, device.protocol6, device.property43);
    _tagPlaybackRecInfo* request = m_requests.Alloc();
    request->entry = &m_current;
    request->channel = channel;
    request->start = startMs;
    SendToPage(UM_REC_PLAY, reinterpret_cast<WPARAM>(request), static_cast<LPARAM>(m_segmentEnd));
    m_requests.Free(request);
    // The segment belongs to one request. Without the reset, the next whole-file play would send
    // the old end along.
    m_segmentBegin = 0;
    m_segmentEnd = 0;
}

// Plays one file on one channel. Pictures are downloaded and opened afterwards, other
// non-recordings are ignored, and a recording for which NeedsRange holds is sent after the user
// has chosen a part of it.
void CDlgRecSearchInfo::PlayRecord(const SearchFileEntry& entry, int channel)
{
    if (entry.fileType == rec_codes::kFilePicture) {
        SendToPage(UM_REC_STOP_PLAY, 0, 0);
        // DownloadRows does not see the entry; it works from the remembered row, or else the
        // selection. Callers therefore set m_rememberedRow before they come here.
        DownloadRows(ID_DOWNLOAD, true);
        return;
    }
    if (entry.fileType != rec_codes::kFileRecording)
        return;
    if (!NeedsRange(entry.file)) {
        SendPlayRequest(entry, channel, 0);
        return;
    }
    if (!m_env.askRange)
        return;
    const auto range = m_env.askRange(entry.file.iBegin, entry.file.iEnd);
    if (!range)
        return;
    m_segmentBegin = range->first;
    m_segmentEnd = range->second;
    // A negative channel means that none was chosen, and the file's own value is used. The start
    // offset is worked out from the chosen begin and the file's begin.
    SendPlayRequest(entry, channel < 0 ? entry.file.iValue308 : channel,
                    SegmentStartMs(m_segmentBegin, entry.file.iBegin));
}

void CDlgRecSearchInfo::PlayRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // Remembered before playing, so that a picture's download acts on this row.
    m_rememberedRow = row;
    const SearchFileEntry& entry = GetRow(row);
    if (entry.location == rec_codes::kLocationLocal) {
        if (m_env.playLocal)
            m_env.playLocal(RecInfoNarrow(entry.file.szFile, sizeof entry.file.szFile), entry.fileType);
        return;
    }
    // Starts with the file's first channel. A file that yields no channels is not played.
    const std::vector<int> channels = ChannelsOf(entry);
    if (!channels.empty())
        PlayRecord(entry, channels.front());
}

void CDlgRecSearchInfo::OnTimelineDoubleClick(int second, int channel)
{
    // One entry per element of m_rows in the same order, so the hit's row number can index m_rows
    // directly.
    std::vector<TimelineRow> rows;
    rows.reserve(m_rows.size());
    for (const auto& entry : m_rows)
        rows.push_back({entry->file.iBegin, entry->file.iEnd, ChannelsOf(*entry)});
    const auto hit = FindTimelineHit(rows, second, channel);
    if (!hit)
        return;
    const SearchFileEntry& entry = *m_rows[hit->row];
    if (entry.location == rec_codes::kLocationLocal) {
        if (m_env.playLocal)
            m_env.playLocal(RecInfoNarrow(entry.file.szFile, sizeof entry.file.szFile), entry.fileType);
        return;
    }
    // Goes straight to the request without asking for a range, since the place that was clicked
    // already gives the start.
    SendPlayRequest(entry, channel, hit->startMs);
}

// The remembered row wins as long as it still exists; otherwise the first selected row is taken,
// or -1 when nothing is selected.
int CDlgRecSearchInfo::CommandRow() const
{
    if (m_rememberedRow >= 0 && m_rememberedRow < GetRowCount())
        return m_rememberedRow;
    return m_files->GetNextItem(-1, LVNI_SELECTED);
}

// Chooses the files in this order: all rows for the "all" command, else the remembered row, else
// every selected row. The download view opens if the queue reports at least one file added.
void CDlgRecSearchInfo::DownloadRows(int command, bool playAfter)
{
    if (!m_downloads)
        return;
    std::vector<SearchFileEntry> files;
    if (command == ID_DOWNLOAD_ALL) {
        for (const auto& entry : m_rows)
            files.push_back(*entry);
    } else if (m_rememberedRow >= 0 && m_rememberedRow < GetRowCount()) {
        files.push_back(*m_rows[static_cast<size_t>(m_rememberedRow)]);
    } else {
        for (int row = m_files->GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_files->GetNextItem(row, LVNI_SELECTED))
            files.push_back(*m_rows[static_cast<size_t>(row)]);
    }
    if (!files.empty() && m_downloads->Download(files, command, playAfter) > 0)
        ShowView(View::Downloads);
}

int CDlgRecSearchInfo::DownloadRow(int row, int command)
{
    if (!m_downloads || row < 0 || row >= GetRowCount())
        return 0;
    const int added = m_downloads->Download({GetRow(row)}, command, false);
    if (added > 0)
        ShowView(View::Downloads);
    return added;
}

// Carries out a menu command. The row is resolved before the download branch clears
// m_rememberedRow, and the downloads come before the check for a missing entry because they gather
// their own rows.
void CDlgRecSearchInfo::RunCommand(int id)
{
    const int row = CommandRow();
    const SearchFileEntry* entry = row >= 0 ? &GetRow(row) : nullptr;
    if (id == ID_DOWNLOAD_ALL || id == ID_DOWNLOAD || id == ID_DOWNLOAD_ALL_CHANNELS) {
        // These take the selected rows, not the remembered one.
        m_rememberedRow = -1;
        DownloadRows(id, false);
        return;
    }
    // The remembered row is kept here, so a single channel's download applies to the file whose
    // menu was opened.
    if (id >= ID_DOWNLOAD_CHANNEL && id < ID_DOWNLOAD_CHANNEL + 16) {
        DownloadRows(id, false);
        return;
    }
    if (!entry)
        return;
    if (id == ID_PLAY) {
        PlayRecord(*entry, entry->file.iValue308);
    } else if (id >= ID_PLAY_CHANNEL && id < ID_PLAY_CHANNEL + 16) {
        // The channel is coded in the command id: ID_PLAY_CHANNEL + 3 plays channel 3, for 16 ids
        // from 0 to 15.
        PlayRecord(*entry, id - ID_PLAY_CHANNEL);
    } else if (id == ID_SMOOTH || (id >= ID_SMOOTH_CHANNEL && id < ID_SMOOTH_CHANNEL + 16)) {
        // Works on a copy because the name gets a suffix for this request alone; the stored row
        // keeps the real file name for later commands.
        SearchFileEntry copy = *entry;
        AppendToName(copy.file, "-re");
        PlayRecord(copy, id == ID_SMOOTH ? entry->file.iValue308 : id - ID_SMOOTH_CHANNEL);
    } else if (id == ID_PLAY_LOCAL) {
        if (m_env.playLocal)
            m_env.playLocal(RecInfoNarrow(entry->file.szFile, sizeof entry->file.szFile), entry->fileType);
    } else if (id == ID_TRACK_PLAYBACK) {
        // Year, month, day, begin h m s, end h m s of the time column; the vehicle from column 2.
        const auto range = ParseTimeRange(GetCellText(row, 0));
        if (!range || !m_env.trackPlayback)
            return;
        const auto& v = *range;
        // Builds both ends from the same date. For 28 August 2088, 08:58:58 to 18:58:58, v holds
        // 2088, 8, 28, 8, 58, 58, 18, 58, 58, so the begin takes v[3] to v[5] and the end v[6] to
        // v[8].
        auto at = [&v](int hour, int minute, int second) {
            SYSTEMTIME st{};
            st.wYear = static_cast<uint16_t>(v[0]);
            st.wMonth = static_cast<uint16_t>(v[1]);
            st.wDay = static_cast<uint16_t>(v[2]);
            st.wHour = static_cast<uint16_t>(hour);
            st.wMinute = static_cast<uint16_t>(minute);
            st.wSecond = static_cast<uint16_t>(second);
            return st;
        };
        m_env.trackPlayback(GetCellText(row, 2), at(v[3], v[4], v[5]), at(v[6], v[7], v[8]));
    } else if (id == ID_OPEN_FOLDER && entry->location == rec_codes::kLocationLocal) {
        const std::wstring path = RecInfoNarrow(entry->file.szFile, sizeof entry->file.szFile);
        // With an error code, exists reports a failure by returning false instead of throwing, so
        // an unreadable path gets the same message as a missing file.
        std::error_code ec;
        if (std::filesystem::exists(platform::WideToUtf8(path), ec)) {
            if (m_env.openFolder)
                m_env.openFolder(wxFileName(path).GetPath().ToStdWstring());
        } else if (m_env.message) {
            m_env.message(Text(kRiTextMissingFile));
        }
    }
}

// Gathers what is known about the file and its device, lets RowMenu choose the items, and then
// fills in their texts. An invalid row gives an empty menu, which ShowRowMenu does not open.
std::vector<PopupMenuItem> CDlgRecSearchInfo::BuildRowMenu(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const SearchFileEntry& entry = GetRow(row);
    const rec_model::DeviceView& device = DeviceOf(entry.file.szDevIDNO);
    rec_menu::RowFacts facts;
    facts.local = entry.location == rec_codes::kLocationLocal;
    facts.fileType = entry.fileType;
    const std::vector<int> channels = ChannelsOf(entry);
    facts.channelCount = static_cast<int>(channels.size());
    facts.channel5Monitor = device.channels.channel5Monitor;
    // Smooth playback needs both: the file still lies on the device, and the device supports it.
    facts.smoothPlay = entry.location == rec_codes::kLocationDevice && device.smoothPlay;
    // A time range in the time column (longer than 27 characters), privilege 631 and the track layout.
    facts.trackPlayback = GetCellText(row, 0).size() > 27 && m_env.trackAllowed && m_env.trackAllowed();
    std::vector<PopupMenuItem> items = rec_menu::RowMenu(facts);
    const auto names = ChannelNames(channels, device.vehicle.channelNames);
    for (PopupMenuItem& item : items) {
        if (item.textId)
            item.text = Text(item.textId);
        for (size_t i = 0; i < item.submenu.size(); ++i) {
            PopupMenuItem& sub = item.submenu[i];
            // A submenu item without a text id takes the channel name at its own position, so
            // submenu order and channel order have to agree. Positions beyond the names get an
            // empty text.
            sub.text = sub.textId ? Text(sub.textId) : i < names.size() ? names[i] : std::wstring();
        }
    }
    return items;
}

void CDlgRecSearchInfo::ShowRowMenu(int row)
{
    const std::vector<PopupMenuItem> items = BuildRowMenu(row);
    if (items.empty())
        return;
    // Set before the menu runs, because RunCommand finds its row through CommandRow. Using the
    // member instead of the local number also lets InsertEntry move it along if files arrive while
    // the menu is open.
    m_rememberedRow = row;
    CMenuManager menu;
    menu.CreatePopup();
    int cursor = 0;
    for (const PopupMenuItem& item : items)
        menu.InsertAt(cursor, item);
    const int command = menu.TrackAtCursor(this);
    if (command)
        RunCommand(command);
}

LRESULT CDlgRecSearchInfo::OnListNotify(LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Notifications from windows other than the file list are ignored before the larger structure
    // is read.
    if (!header || header->hwndFrom != m_files)
        return 0;
    auto* nm = reinterpret_cast<NMListView*>(lParam);
    // iItem is negative when the click hit no row, so clicks on the empty area do nothing.
    if (header->code == NM_DBLCLK && nm->iItem >= 0)
        PlayRow(nm->iItem);
    else if (header->code == NM_RCLICK && nm->iItem >= 0)
        ShowRowMenu(nm->iItem);
    return 0;
}
