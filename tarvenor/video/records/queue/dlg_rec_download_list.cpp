// The record download queue's window.
#include "tarvenor/video/records/queue/dlg_rec_download_list.h"

#include "base/log_writer.h"
#include "controls/base/process_start.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/helpers/dev_names.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/dialogs/dlg_time_rangle.h"
#include "tarvenor/shell/export/system_helpers.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/records/queue/download_names.h"
#include "tarvenor/video/records/sessions/down_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <wx/dirdlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace rec_download_list_impl {

using namespace rec_queue;

// Language texts of the list.
enum : int32_t {
    kTextStatus = 27035, kTextTime = 27013, kTextVehicle = 27003, kTextChannel = 27016, kTextProgress = 27018,
    kTextRate = 27076, kTextSize = 27022, kTextLocation = 27020, kTextLocalPath = 27017,
    kTextFailed = 27037, kTextFinished = 27038, kTextDownFailedTitle = 27069, kTextAlreadyListed = 27070,
    kTextNoticeFiles = 27115, kTextVehicleLabel = 39782, kTextFileLabel = 39776, kTextPathLabel = 39773,
    kTextReasonLabel = 39629, kTextDownloadError = 27045, kTextAskDelete = 27046, kTextFileMissing = 27114,
    kTextAllChannels = 27082, kTextChooseFolder = 10013,
    kMenuPlay = 27042, kMenuOpenFolder = 27041, kMenuStop = 27039, kMenuContinue = 27043, kMenuDelete = 27040,
    kMenuChooseFolder = 27060,
};
constexpr int kColumnWidths[] = {60, 185, 90, 90, 80, 80, 80, 90, 200, 0, 0};
// CreateList reads this table and the widths with the column number as index, up to kColPath, so a
// new column in that range needs an entry in both, at the same place.
constexpr int32_t kColumnTexts[] = {kTextStatus, kTextTime, kTextVehicle, kTextChannel, kTextProgress, kTextRate,
                                    kTextSize, kTextLocation, kTextLocalPath};
// The first three kinds arrive in wParam of UM_REC_DOWN_MSG. The last value is compared with
// lParam of a status report, where it means success rather than an error.
constexpr int kReportStatus = 1, kReportFinished = 3, kReportProgress = 4, kStatusFinished = 63;
// Values compared with wParam of UM_PLAYBACK_MSG, through which segment downloads report.
constexpr int kPlayEnded = 1025, kPlayStopped = 1026, kPlayAllReceived = 1027;

std::wstring Text(int32_t id) { return cellenv::Text(id); }

// Record fields may fill their whole width without a terminator. Bounding the length keeps a full
// field of 4 bytes at 4 characters instead of reading on into the next field.
std::string Bounded(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// Gives 0 for a device that is not known, which AddOne and StartDownload take as a reason to turn
// the file down.
long DeviceOf(const _tagGPSFile& file)
{
    return COMMONMGRDEV_FindDvsDeviceByIDNO(Bounded(file.szDevIDNO, sizeof(file.szDevIDNO)).c_str());
}

// A device of 0 answers false, so callers can ask without testing it first.
bool DeviceFlag(long device, int index) { return device && COMMONDEV_GetDevInt(device, index) != 0; }

// Device kinds that serve a time segment of a recording.
bool ServesSegments(long device)
{
    // The answer goes into MethodChoice, where it helps decide whether the user is asked for a
    // time range.
    if (!device)
        return false;
    if (COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL) == 6 || COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_TYPE) == 27)
        return true;
    for (int index : {37, 36, 41, 40, 42, 30})
        if (COMMONDEV_GetDevInt(device, index) != 0)
            return true;
    return false;
}

// The ";<channel>" suffix some devices need; left off when it would not
// fit the name's field.
void AppendChannelSuffix(_tagGPSFile& file)
{
    const std::string suffix = ";" + std::to_string(file.iValue308);
    const size_t length = strnlen(file.szFile, sizeof(file.szFile));
    // The strict comparison leaves room for the terminator, which the copy includes. In a field of
    // 100 bytes, a name of 97 characters still takes ";3", while one of 98 stays as it is.
    if (length + suffix.size() < sizeof(file.szFile))
        std::memcpy(file.szFile + length, suffix.c_str(), suffix.size() + 1);
}

std::wstring LocationText(int32_t location)
{
    switch (location) {
    case 1: return Text(27003);
    case 2: return Text(27004);
    case 4: return Text(27078);
    default: return Text(27063);
    }
}

std::wstring NameForNotice(const DownloadEntry& entry)
{
    // The duplicate notice shows this short name, not the full local path that made the file a
    // duplicate.
    return entry.searchFileType == kFileTypePicture ? PictureName(entry.file) : GetFileName(RecordName(entry.file));
}

} // namespace rec_download_list_impl

namespace dl = rec_download_list_impl;

CDlgRecDownloadList::CDlgRecDownloadList(wxWindow* parent) : CDlgRecDownloadList(parent, Host{}) {}

// Hooks left empty in the host make the methods fall back on the application's own popups, dialogs
// and launchers, so a window built with an empty Host still works by itself.
CDlgRecDownloadList::CDlgRecDownloadList(wxWindow* parent, Host host)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY), m_host(std::move(host))
{
    CreateList();
    BindMessages();
    Bind(wxEVT_SIZE, &CDlgRecDownloadList::OnSize, this);
}

CDlgRecDownloadList::~CDlgRecDownloadList()
{
    // Messages are detached first so that a report from the transfer being stopped cannot reach a
    // window that is going away. ForgetActive comes after the stop because StopActiveDownload
    // still looks up the active row.
    DetachMessages();
    if (m_download) {
        StopActiveDownload(true);
        m_queue.ForgetActive();
    }
}

void CDlgRecDownloadList::CreateList()
{
    m_list = new CXListCtrl(this, kListId, wxDefaultPosition, GetClientSize());
    for (int column = 0; column < kColPath + 1; ++column)
        m_list->InsertColumnEx(column, dl::Text(dl::kColumnTexts[column]), LVCFMT_LEFT, dl::kColumnWidths[column]);
    // Two columns of zero width carry data for the list control and not for the user. Their
    // numbers must match the ones handed to SetIdStatusColumns.
    m_list->InsertColumnEx(kColId, L"Relation", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(kColIdStatus, L"rec_queue::Status", LVCFMT_LEFT, 0);
    m_list->SetIdStatusColumns(kColId, kColIdStatus);
}

void CDlgRecDownloadList::BindMessages()
{
    // Reports that arrive while no transfer is held are dropped, for example one still waiting
    // when the user stopped the download. Success comes either as a status report with value 63 or
    // as kind 3; other status values go to OnFailed as error codes.
    OnMessage(UM_REC_DOWN_MSG, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        if (!m_download)
            return LRESULT(0);
        const int kind = static_cast<int>(wParam);
        const int value = static_cast<int>(lParam);
        if ((kind == dl::kReportStatus && value == dl::kStatusFinished) || kind == dl::kReportFinished) {
            OnFinished();
        } else if (kind == dl::kReportStatus) {
            OnFailed(value);
        } else if (kind == dl::kReportProgress) {
            // The value is measured against the length noted when the download started, so the
            // percentage does not depend on the selection or on other rows.
            if (const auto row = m_queue.ActiveRow())
                SetCell(*row, kColProgress, rec_queue::WholeFilePercentText(static_cast<uint32_t>(value), m_activeLength));
        }
        return LRESULT(0);
    });
    // Segment downloads finish here instead of through UM_REC_DOWN_MSG. A stop carries no error
    // code, so OnFailed gets 0, and other codes are ignored.
    OnMessage(UM_PLAYBACK_MSG, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        if (!m_download)
            return LRESULT(0);
        if (static_cast<int>(wParam) == dl::kPlayAllReceived)
            OnFinished();
        else if (static_cast<int>(wParam) == dl::kPlayStopped)
            OnFailed(0);
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != kListId)
            return LRESULT(0);
        const int item = reinterpret_cast<const NMListView*>(lParam)->iItem;
        if (header->code == NM_RCLICK) {
            ShowContextMenu();
        } else if (header->code == NM_DBLCLK) {
            // The double click goes through the same command as the menu, so it acts on the
            // selection mark and not on the item in the notification.
            RunCommand(kCmdPlay);
        } else if (header->code == NM_CLICK && item >= 0 && static_cast<size_t>(item) < m_queue.Size()) {
            // A single click offers a finished file to the page again, but just for rows that were
            // added with playAfter. The bounds test before this also catches the item number -1 of
            // a click beside the rows.
            const rec_queue::DownloadEntry& entry = m_queue.At(static_cast<size_t>(item));
            if (entry.status == rec_queue::Status::kFinished && entry.playAfter)
                wnd::Post(m_host.page, UM_REC_PLAY_LOCAL, 0, 0, wnd::MessagePayload::Copy(entry.localPath));
        }
        return LRESULT(0);
    });
}

std::wstring CDlgRecDownloadList::DownloadFolder() const
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_DOWNPATH);
}

// In edition 20 new rows go into a subfolder named after the marker of m_alarmCode, and it is
// created here. A failed creation is not reported: the path is returned all the same, and the
// trouble shows when the download starts.
std::wstring CDlgRecDownloadList::FolderForNewRows() const
{
    constexpr int kEditionAlarmFolders = 20;
    const std::wstring base = DownloadFolder();
    if (!CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(kEditionAlarmFolders))
        return base;
    const std::wstring folder = rec_queue::AlarmCodeFolder(
        base, CStaticObject<CVMgrMyMapInfomation>::GetInstance()->GetMarkerName(m_alarmCode));
    std::error_code error;
    std::filesystem::create_directories(platform::WideToUtf8(folder), error);
    return folder;
}

std::wstring CDlgRecDownloadList::VehicleName(const _tagGPSFile& file) const
{
    const std::string device = dl::Bounded(file.szDevIDNO, sizeof(file.szDevIDNO));
    // A device without a vehicle gives an empty name, which the popups show as a label with
    // nothing after it.
    CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVehicleFromDev(device.c_str()));
    return vehicle ? vehicle->GetName() : std::wstring();
}

// Tries the host's hook, then the application services, then the log, so the text is not lost when
// the window runs without either of the first two.
void CDlgRecDownloadList::Popup(const std::wstring& text, int titleId)
{
    if (m_host.popup)
        m_host.popup(text, dl::Text(titleId));
    else if (IAppServices* services = GetAppServices())
        services->ShowPopupTip(text, dl::Text(titleId), false, kPopupSeconds);
    else
        CLogWriter::Write(CLogWriter::GetInstance(), 2, L"%ls: %ls", dl::Text(titleId).c_str(), text.c_str());
}

void CDlgRecDownloadList::AddEvent(const std::wstring& text)
{
    if (m_host.addEvent) {
        m_host.addEvent(text);
        return;
    }
    // Without an event pane the event is dropped; the popup shown by ReportDownloadError is then
    // the user's notice.
    CDlgPaneEvent* events = CurrentEventPane();
    if (!events)
        return;
    // The record is reset as a whole before it is filled, so no field can keep a value from an
    // earlier use of the pool.
    _tagEventInfo* event = EventPool().Alloc();
    *event = _tagEventInfo{};
    event->kind = kEventKindNotice;
    event->time = platform::GetLocalTime();
    event->text = text;
    events->InsertEventRow(event, 0);
}

// Collects the files, then lets AddOne queue them one by one, and returns how many rows were
// added. Files already complete on disk count as added; duplicates, unknown devices and cancelled
// range choices do not.
int CDlgRecDownloadList::AddFiles(const std::vector<SearchFileEntry>& files, int command, bool playAfter)
{
    std::vector<SearchFileEntry> copies;
    std::vector<SearchFileEntry> noticed;
    for (const SearchFileEntry& found : files) {
        // Files with the notice flag are announced before they join the others.
        if (found.file.ucValue243) {
            noticed.push_back(found);
            if (m_host.notify)
                m_host.notify(dl::kTextNoticeFiles);
            else
                ShowMsgTipById(dl::kTextNoticeFiles, L"", kMsgTipNotice);
            copies.insert(copies.end(), noticed.begin(), noticed.end());
            noticed.clear();
        } else {
            copies.push_back(found);
        }
    }
    int added = 0;
    std::vector<std::wstring> duplicates;
    std::wstring duplicateVehicle;
    // The folder is settled once for the whole batch. An empty batch skips it, since the lookup
    // may create a directory.
    const std::wstring folder = copies.empty() ? std::wstring() : FolderForNewRows();
    for (const SearchFileEntry& copy : copies) {
        // AddOne returns nothing for several reasons, so a grown list is what tells a duplicate
        // from the others. The notice names one vehicle, the first non-empty name among the
        // duplicates.
        const size_t before = duplicates.size();
        if (AddOne(copy, folder, command, playAfter, duplicates))
            ++added;
        if (duplicates.size() != before && duplicateVehicle.empty())
            duplicateVehicle = VehicleName(copy.file);
    }
    if (!duplicates.empty())
        Popup(rec_queue::DuplicateNotice(dl::Text(dl::kTextVehicleLabel), duplicateVehicle, duplicates, dl::Text(dl::kTextAlreadyListed)),
              dl::kTextDownFailedTitle);
    return added;
}

// Turns one found file into a queue entry: settles channel, method and local name, turns down a
// path that is already queued, then adds the row and starts it if possible. Returns the new row,
// or nothing when the device is unknown, the range choice is cancelled, no name results or the
// path is a duplicate.
std::optional<size_t> CDlgRecDownloadList::AddOne(const SearchFileEntry& found, const std::wstring& folder,
                                                   int command, bool playAfter, std::vector<std::wstring>& duplicates)
{
    const long device = dl::DeviceOf(found.file);
    if (!device)
        return std::nullopt;
    rec_queue::DownloadEntry entry;
    entry.file = found.file;
    entry.searchFileType = found.fileType;
    entry.searchLocation = found.location;
    entry.playAfter = playAfter;
    // The channel is coded in the command itself: kCmdChannelFirst + 2 asks for channel 2. It
    // replaces the channel in the queued copy, while found keeps the one from the search.
    const bool perChannel = command >= kCmdChannelFirst && command <= kCmdChannelLast;
    if (perChannel) {
        entry.perChannel = true;
        entry.file.iValue308 = command - kCmdChannelFirst;
        entry.file.iValue248 = 0;
    }
    const bool recording = found.fileType == rec_queue::kFileTypeRecording;
    // The suffix is built from the channel in entry.file, so this has to come after the
    // per-channel command has replaced it.
    if (recording && found.location == 1 && dl::DeviceFlag(device, DEV_INT_IS_PROTOCOL6) &&
        !dl::DeviceFlag(device, DEV_INT_PROTOCOL6_GROUP))
        dl::AppendChannelSuffix(entry.file);

    // NeedsRangeChoice sees these facts before the user has chosen. rangeIsWholeFile can be filled
    // in only afterwards, and so ChooseMethod is called after the dialog.
    rec_queue::MethodChoice choice;
    choice.fileType = found.fileType;
    choice.wholeFileCommand = command == kCmdAllChannels || command == kCmdDownloadAll;
    choice.perChannel = perChannel;
    choice.segmentFlag = found.file.ucValue242 != 0;
    choice.deviceHasProperty43 = dl::DeviceFlag(device, DEV_INT_PROTOCOL6_GROUP);
    choice.searchLocation = found.location;
    choice.deviceServesSegments = dl::ServesSegments(device);
    std::wstring name;
    if (rec_queue::NeedsRangeChoice(choice)) {
        int32_t begin = found.file.iBegin;
        int32_t end = found.file.iEnd;
        bool chosen = false;
        if (m_host.askRange) {
            chosen = m_host.askRange(found.file, begin, end);
        } else {
            CDlgTimeRangle range(this);
            range.SetRange(static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
            chosen = RunModal(range) == IDOK;
            begin = static_cast<int32_t>(range.GetBeginTime());
            end = static_cast<int32_t>(range.GetEndTime());
        }
        if (!chosen)
            return std::nullopt;
        entry.segmentBegin = begin;
        entry.segmentEnd = end;
        // Leaving both ends unchanged counts as the whole file. For a recording from 0 to 3600, a
        // choice of 600 to 1200 makes this false, and ChooseMethod can tell the two cases apart.
        choice.rangeIsWholeFile = begin == found.file.iBegin && end == found.file.iEnd;
        entry.method = rec_queue::ChooseMethod(choice);
        if (entry.method == rec_queue::Method::kSegment) {
            // Device files carry a set of alarm flags, server files one alarm type.
            const std::string number = dl::Bounded(found.file.szDevIDNO, sizeof(found.file.szDevIDNO));
            const std::wstring alarmText =
                found.file.iFileType == 1
                    ? GetFileTypeEx(COMMONMGRVEHI_FindVehicleFromDev(number.c_str()), 1, found.file.iAlarmKind,
                                    found.location == 1 ? 1 : 0)
                    : std::wstring();
            // The chosen times go into the name, so two different segments of one recording can be
            // queued without meeting the duplicate check.
            name = rec_queue::SegmentName(entry.file, VehicleName(found.file), alarmText, begin, end);
        }
    } else {
        entry.method = rec_queue::Method::kWholeFile;
    }
    // The name is still empty here when no segment was chosen, and the file then goes by the name
    // made from its own record.
    if (name.empty())
        name = found.fileType == rec_queue::kFileTypePicture ? rec_queue::PictureName(entry.file) : rec_queue::OwnName(entry.file);
    if (name.empty())
        return std::nullopt;

    // The path call takes a pointer it could write through, so it gets a copy and the caller's
    // record stays unchanged.
    _tagGPSFile folderRecord = found.file;
    entry.localPath = GetDownFilePath(folder.c_str(), &folderRecord) + name;
    // Two rows with one path would write to the same file, so the path, not the record, decides
    // what a duplicate is.
    if (m_queue.HasPath(entry.localPath)) {
        duplicates.push_back(dl::NameForNotice(entry));
        return std::nullopt;
    }
    unsigned long size = 0;
    // A file counts as downloaded only if its size matches the record exactly; a partial one is
    // queued again. The cast through uint32_t reads the length as unsigned, so a stored -1
    // compares as 4294967295.
    const bool onDisk = IsFileEixt(entry.localPath.c_str(), size) != 0 &&
                        static_cast<int64_t>(size) == static_cast<int64_t>(static_cast<uint32_t>(found.file.iFileLen));
    // The entry is moved into the queue here, so later steps read it back through m_queue.At. The
    // list row must exist before StartNext runs, because starting a download writes into its
    // cells.
    const rec_queue::CDownloadQueue::AddResult result = m_queue.Add(std::move(entry), onDisk);
    InsertRow(result.row);
    if (result.kind == rec_queue::CDownloadQueue::Added::kAlreadyDownloaded) {
        const rec_queue::DownloadEntry& done = m_queue.At(result.row);
        SetCell(result.row, kColProgress, L"100%");
        ShowFinishedPopup(done);
        // Replaces the size that UpdateRow took from the record with the one measured on disk.
        SetCell(result.row, kColSize, GetFileSize(static_cast<unsigned>(size)));
        if (done.playAfter)
            wnd::Post(m_host.page, UM_REC_PLAY_LOCAL, 0, 0, wnd::MessagePayload::Copy(done.localPath));
    } else {
        StartNext();
    }
    return result.row;
}

// Queue rows and list items share one numbering. Whatever adds, removes or reorders entries in one
// has to do the same in the other, or cells and commands hit the wrong file.
int CDlgRecDownloadList::ListIndexOf(size_t row) const { return static_cast<int>(row); }

// Appends the item with its status text and then lets UpdateRow fill the rest. Scrolling comes
// last so that the newest row is in view.
void CDlgRecDownloadList::InsertRow(size_t row)
{
    const rec_queue::DownloadEntry& entry = m_queue.At(row);
    const int item = m_list->InsertItem(m_list->GetItemCount(), dl::Text(rec_queue::StatusTextId(entry.status)));
    m_list->SetItemData(item, static_cast<LPARAM>(entry.id));
    if (entry.file.iFileType == 1)
        m_list->SetItemStatus(item, 3);  // alarm files in the alarm colour
    UpdateRow(row);
    m_list->EnsureVisible(item, false);
}

// Rewrites the cells that come from the entry. Progress and rate are left alone because the
// running transfer keeps them up to date.
void CDlgRecDownloadList::UpdateRow(size_t row)
{
    const rec_queue::DownloadEntry& entry = m_queue.At(row);
    const _tagGPSFile& file = entry.file;
    std::wstring channel;
    // The per-channel flag is tested first: a channel picked by command is looked up by its number
    // even if that is 98, which otherwise stands for all channels.
    if (entry.perChannel) {
        std::wstring main;
        GetDevAndChnName(platform::Utf8ToWide(dl::Bounded(file.szDevIDNO, sizeof(file.szDevIDNO))).c_str(),
                         file.iValue308, main, channel);
    } else if (file.iValue308 == 98) {
        channel = dl::Text(dl::kTextAllChannels);
    } else {
        std::wstring main;
        GetDevAndChnName(platform::Utf8ToWide(dl::Bounded(file.szDevIDNO, sizeof(file.szDevIDNO))).c_str(),
                         file.iValue308, main, channel);
    }
    SetCell(row, kColStatus, dl::Text(rec_queue::StatusTextId(entry.status)));
    SetCell(row, kColTime, rec_queue::RowTimeText(entry));
    SetCell(row, kColVehicle, VehicleName(file));
    SetCell(row, kColChannel, channel);
    SetCell(row, kColSize, GetFileSize(static_cast<unsigned>(file.iFileLen)));
    SetCell(row, kColLocation, dl::LocationText(file.iLocation));
    SetCell(row, kColPath, entry.localPath);
}

void CDlgRecDownloadList::SetCell(size_t row, int column, const std::wstring& text)
{
    m_list->SetItemText(ListIndexOf(row), column, text);
}

std::vector<size_t> CDlgRecDownloadList::SelectedRows() const
{
    std::vector<size_t> rows;
    // The search begins after -1, that is at the first item, and goes downward, so the rows come
    // out ascending and front() is the topmost selected one.
    for (int item = m_list->GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list->GetNextItem(item, LVNI_SELECTED))
        rows.push_back(static_cast<size_t>(item));
    return rows;
}

void CDlgRecDownloadList::StartNext()
{
    if (const auto row = m_queue.NextToStart())
        StartDownload(*row);
}

// Starts the given row or, if that fails, the next queued one, until a start succeeds or nothing
// is left. The result is true when some file started, which need not be the one asked for.
bool CDlgRecDownloadList::StartDownload(size_t row)
{
    // Showing a popup inside the loop may lead back here. The flag turns the nested call away, so
    // it cannot put a second transfer into m_download.
    if (m_starting)
        return false;
    m_starting = true;
    bool started = false;
    bool skipped = false;
    // A failed start moves on to the next queued file, which may fail too.
    for (std::optional<size_t> next = row; next; next = m_queue.NextToStart()) {
        const rec_queue::DownloadEntry& entry = m_queue.At(*next);
        auto download = std::make_unique<CDownFile>(entry.searchFileType);
        int ok = 0;
        skipped = false;
        if (dl::DeviceOf(entry.file)) {
            // The target is set before the start so that reports sent right away already have
            // somewhere to go.
            download->SetNotify(GetTargetId(), UM_REC_DOWN_MSG);
            if (entry.method == rec_queue::Method::kSegment) {
                const auto offsets = rec_queue::SegmentOffsets(entry.file, entry.segmentBegin, entry.segmentEnd);
                ok = download->StartSegment(entry.file, entry.localPath.c_str(), offsets.first, offsets.second, 0);
                download->SetSegmentNotify(GetTargetId(), UM_PLAYBACK_MSG);
            } else if (entry.method == rec_queue::Method::kWholeFile) {
                ok = download->Start(entry.file, entry.localPath.c_str());
            } else {
                // An entry with neither method fails without a popup. An unknown device leaves
                // skipped false and so is announced.
                skipped = true;
            }
        }
        if (ok) {
            // The transfer is kept only once it has started. The message handlers and the timers
            // test m_download, so a failed attempt is invisible to them.
            m_download = std::move(download);
            m_activeLength = static_cast<uint32_t>(entry.file.iFileLen);
            m_queue.Started(*next);
            SetCell(*next, kColStatus, dl::Text(rec_queue::StatusTextId(rec_queue::Status::kDownloading)));
            SetTimer(kTimerRate, kTimerPeriodMs);
            SetTimer(kTimerProgress, kTimerPeriodMs);
            started = true;
            break;
        }
        download.reset();
        // The failure has to be recorded before the loop asks NextToStart again, or the same file
        // could be offered once more.
        m_queue.StartFailed(*next);
        SetCell(*next, kColStatus, dl::Text(dl::kTextFailed));
        if (!skipped)
            Popup(dl::Text(dl::kTextVehicleLabel) + L":" + VehicleName(entry.file) + L"\r" +
                      GetFileName(rec_queue::RecordName(entry.file)) + dl::Text(dl::kTextFailed),
                  dl::kTextDownFailedTitle);
    }
    m_starting = false;
    return started;
}

// Ends the transfer and its timers and updates the row, but leaves the queue as it is. Callers
// follow with the queue call that fits: ForgetActive, ActiveFinished, ActiveFailed or Remove.
void CDlgRecDownloadList::StopActiveDownload(bool failed)
{
    const auto row = m_queue.ActiveRow();
    if (m_download) {
        m_download->Stop();
        m_download.reset();
    }
    KillTimer(kTimerRate);
    KillTimer(kTimerProgress);
    if (!row || !m_list)
        return;
    // A finished entry keeps its finished text whatever the argument says; the argument picks the
    // text for the others.
    const bool finished = m_queue.At(*row).status == rec_queue::Status::kFinished;
    SetCell(*row, kColStatus, dl::Text(finished ? dl::kTextFinished : (failed ? dl::kTextFailed : 27049)));
    SetCell(*row, kColRate, L"");
}

void CDlgRecDownloadList::ShowFinishedPopup(const rec_queue::DownloadEntry& entry)
{
    Popup(dl::Text(dl::kTextVehicleLabel) + L":" + VehicleName(entry.file) + L"\r" + dl::Text(dl::kTextFileLabel) + L":" +
              GetFileName(rec_queue::RecordName(entry.file)) + L"\r" + dl::Text(dl::kTextPathLabel) + L":" + entry.localPath,
          dl::kTextFinished);
}

void CDlgRecDownloadList::OnFinished()
{
    const auto row = m_queue.ActiveRow();
    if (!row)
        return;
    // The status is set before StopActiveDownload, which reads it to choose the row's text.
    // ActiveFinished follows last, because the stop still needs the active row.
    m_queue.At(*row).status = rec_queue::Status::kFinished;
    SetCell(*row, kColProgress, L"100%");
    // The copy keeps the names and the path usable below, whatever the queue does with its own
    // entry in the meantime.
    const rec_queue::DownloadEntry entry = m_queue.At(*row);
    ShowFinishedPopup(entry);
    StopActiveDownload(false);
    m_queue.ActiveFinished();
    // The size is measured again because a segment can be smaller than the recording whose length
    // the row has shown so far.
    unsigned long size = 0;
    IsFileEixt(entry.localPath.c_str(), size);
    SetCell(*row, kColSize, GetFileSize(static_cast<unsigned>(size)));
    if (entry.playAfter)
        wnd::Post(m_host.page, UM_REC_PLAY_LOCAL, 0, 0, wnd::MessagePayload::Copy(entry.localPath));
    StartNext();
}

// Closes the transfer, marks the entry as failed and reports it before going on, so one bad file
// does not hold up those waiting behind it.
void CDlgRecDownloadList::OnFailed(int errorCode)
{
    const auto row = m_queue.ActiveRow();
    if (!row)
        return;
    const rec_queue::DownloadEntry entry = m_queue.At(*row);
    StopActiveDownload(true);
    m_queue.ActiveFailed();
    SetCell(*row, kColStatus, dl::Text(dl::kTextFailed));
    ReportDownloadError(entry, dl::Text(dl::kTextDownloadError) + GETErrorString(errorCode));
    StartNext();
}

// Reports the same failure twice: a popup with vehicle, file and reason, and a shorter line in the
// event pane.
void CDlgRecDownloadList::ReportDownloadError(const rec_queue::DownloadEntry& entry, const std::wstring& message)
{
    Popup(dl::Text(dl::kTextVehicleLabel) + L":" + VehicleName(entry.file) + L"\r" + dl::Text(dl::kTextFileLabel) + L":" +
              GetFileName(rec_queue::RecordName(entry.file)) + L"\r" + dl::Text(dl::kTextReasonLabel) + L":" + message,
          dl::kTextFailed);
    AddEvent(GetFileName(rec_queue::RecordName(entry.file)) + L" " + message);
}

// Both timers come here and are told apart by id. A tick that arrives after the download has ended
// finds no transfer or no active row and does nothing.
void CDlgRecDownloadList::OnTimerTick(uint32_t id)
{
    const auto row = m_queue.ActiveRow();
    if (!m_download || !row)
        return;
    if (id == kTimerRate) {
        SetCell(*row, kColRate, std::to_wstring(m_download->GetFlowRate()) + L" KB/S");
    } else if (id == kTimerProgress) {
        int percent = 0;
        // A result of 0 means the percentage was filled in; otherwise the cell keeps its last
        // value.
        if (m_download->GetProgress(&percent) == 0)
            SetCell(*row, kColProgress, std::to_wstring(percent) + L"%");
    }
}

// Stop and continue depend on the whole selection, so one queued and one failed row together bring
// up both. Play depends on the row with the selection mark, the same one RunCommand will play.
std::vector<int> CDlgRecDownloadList::ContextMenuCommands() const
{
    const std::vector<size_t> rows = SelectedRows();
    bool anyRunning = false;
    bool anyResumable = false;
    for (size_t row : rows) {
        const rec_queue::Status status = m_queue.At(row).status;
        anyRunning = anyRunning || status == rec_queue::Status::kDownloading || status == rec_queue::Status::kQueued;
        anyResumable = anyResumable || status == rec_queue::Status::kStopped || status == rec_queue::Status::kFailed;
    }
    std::vector<int> commands;
    const int mark = m_list->GetSelectionMark();
    // The mark can be -1 or point past the rows, so it is checked before it is used as a queue
    // index.
    if (!rows.empty() && mark >= 0 && static_cast<size_t>(mark) < m_queue.Size() &&
        m_queue.At(static_cast<size_t>(mark)).status == rec_queue::Status::kFinished)
        commands.push_back(kCmdPlay);
    commands.push_back(kCmdOpenFolder);
    if (anyRunning)
        commands.push_back(kCmdStop);
    if (anyResumable)
        commands.push_back(kCmdContinue);
    commands.push_back(kCmdDelete);
    commands.push_back(kCmdChooseFolder);
    return commands;
}

void CDlgRecDownloadList::ShowContextMenu()
{
    wxMenu menu;
    for (int command : ContextMenuCommands()) {
        int32_t text = 0;
        switch (command) {
        case kCmdPlay: text = dl::kMenuPlay; break;
        case kCmdOpenFolder: text = dl::kMenuOpenFolder; break;
        case kCmdStop: text = dl::kMenuStop; break;
        case kCmdContinue: text = dl::kMenuContinue; break;
        case kCmdDelete: text = dl::kMenuDelete; break;
        default: text = dl::kMenuChooseFolder; break;
        }
        menu.Append(command, dl::Text(text));
    }
    // Menu ids are the command numbers themselves, so the id can be passed straight on. PopupMenu
    // returns after the menu has closed, which lets the menu live on the stack.
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
    PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

// The selection is read once at the start and used throughout, so changes to the list during a
// command do not alter which rows it works on.
void CDlgRecDownloadList::RunCommand(int command)
{
    const std::vector<size_t> rows = SelectedRows();
    switch (command) {
    case kCmdStop: {
        // Whether the active row is selected has to be known before m_queue.Stop changes the
        // states. The transfer is closed first, so it no longer runs for an entry the queue calls
        // stopped.
        const auto active = m_queue.ActiveRow();
        const bool activeAmong = active && std::find(rows.begin(), rows.end(), *active) != rows.end();
        if (activeAmong && m_download) {
            m_download->Stop();
            m_download.reset();
            KillTimer(kTimerRate);
            KillTimer(kTimerProgress);
            SetCell(*active, kColRate, L"");
        }
        m_queue.Stop(rows);
        // The status is tested for each row because a selection may include files, such as
        // finished ones, that the stop does not apply to.
        for (size_t row : rows)
            if (m_queue.At(row).status == rec_queue::Status::kStopped)
                SetCell(row, kColStatus, dl::Text(rec_queue::StatusTextId(rec_queue::Status::kStopped)));
        if (activeAmong)
            StartNext();
        break;
    }
    case kCmdDownload:
    case kCmdContinue: {
        // The result tells whether nothing is being downloaded. If a transfer is running, the rows
        // are just marked as queued and wait for their turn.
        const bool idle = m_queue.Continue(rows);
        for (size_t row : rows)
            if (m_queue.At(row).status == rec_queue::Status::kQueued)
                SetCell(row, kColStatus, dl::Text(rec_queue::StatusTextId(rec_queue::Status::kQueued)));
        if (idle)
            StartNext();
        break;
    }
    case kCmdDelete: {
        if (rows.empty())
            break;
        // Yes removes the rows and their files, No removes the rows and keeps the files, and
        // Cancel changes nothing.
        DeleteAnswer answer = DeleteAnswer::kCancel;
        if (m_host.askDelete) {
            answer = m_host.askDelete();
        } else {
            const int result = wxMessageBox(dl::Text(dl::kTextAskDelete), wxString(), wxYES_NO | wxCANCEL, this);
            answer = result == wxYES ? DeleteAnswer::kYes : (result == wxNO ? DeleteAnswer::kNo : DeleteAnswer::kCancel);
        }
        if (answer == DeleteAnswer::kCancel)
            break;
        const auto active = m_queue.ActiveRow();
        // The transfer has to be stopped before Remove, while its row can still be found and
        // before its file is deleted.
        if (active && std::find(rows.begin(), rows.end(), *active) != rows.end())
            StopActiveDownload(false);
        const rec_queue::CDownloadQueue::Removed removed = m_queue.Remove(rows);
        std::vector<size_t> sorted = rows;
        // Deleting from the bottom up keeps the remaining numbers valid. For rows 1 and 3,
        // removing 1 first would make 3 mean the former row 4. Sorting also puts repeated rows
        // side by side, as unique requires.
        std::sort(sorted.rbegin(), sorted.rend());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (size_t row : sorted)
            m_list->DeleteItem(ListIndexOf(row));
        if (answer == DeleteAnswer::kYes) {
            // The removed entries still hold the paths after the queue has let them go. The error
            // code form does not throw, so a missing or locked file does not keep the loop from
            // the next ones.
            std::error_code error;
            for (const rec_queue::DownloadEntry& entry : removed.entries)
                std::filesystem::remove(platform::WideToUtf8(entry.localPath), error);
        }
        if (removed.activeRemoved)
            StartNext();
        break;
    }
    case kCmdPlay: {
        const int mark = m_list->GetSelectionMark();
        // With nothing selected the command opens the download folder instead, so a double click
        // beside the rows still has an effect.
        if (rows.empty() || mark < 0) {
            const std::wstring folder = DownloadFolder();
            if (m_host.openFolder)
                m_host.openFolder(folder);
            else
                wxLaunchDefaultApplication(wxString(folder));
        } else if (static_cast<size_t>(mark) < m_queue.Size()) {
            PlayRow(static_cast<size_t>(mark));
        }
        break;
    }
    case kCmdOpenFolder:
        if (!rows.empty())
            OpenFolderOf(rows.front());
        break;
    case kCmdChooseFolder:
        ChooseFolder();
        break;
    default:
        break;
    }
}

// Ignores files that are not finished. Pictures open in the system's default application, while
// recordings need the separate player, and nothing happens if it is not found.
void CDlgRecDownloadList::PlayRow(size_t row)
{
    const rec_queue::DownloadEntry& entry = m_queue.At(row);
    if (entry.status != rec_queue::Status::kFinished)
        return;
    if (m_host.playLocalFile) {
        m_host.playLocalFile(entry.localPath, entry.searchFileType);
        return;
    }
    if (entry.searchFileType == rec_queue::kFileTypePicture) {
        wxLaunchDefaultApplication(wxString(entry.localPath));
    } else if (entry.searchFileType == rec_queue::kFileTypeRecording && !entry.localPath.empty()) {
        std::wstring player;
        if (FindTolvardPlayerPath(player)) {
            const std::string program = platform::WideToUtf8(player);
            // The argument list begins with the program itself, as is usual for a process, and the
            // file to play comes second.
            StartProgram(program, {program, platform::WideToUtf8(entry.localPath)});
        }
    }
}

void CDlgRecDownloadList::OpenFolderOf(size_t row)
{
    const rec_queue::DownloadEntry& entry = m_queue.At(row);
    std::error_code error;
    const std::filesystem::path path(platform::WideToUtf8(entry.localPath));
    // The test is for the file, not its folder, so a file deleted outside the window or not yet
    // written gives the notice even though the folder exists.
    if (!std::filesystem::exists(path, error)) {
        if (m_host.notify)
            m_host.notify(dl::kTextFileMissing);
        else
            ShowMsgTipById(dl::kTextFileMissing, L"", kMsgTipNotice);
        return;
    }
    const std::wstring folder = platform::Utf8ToWide(path.parent_path().string());
    if (m_host.openFolder)
        m_host.openFolder(folder);
    else
        wxLaunchDefaultApplication(wxString(folder));
}

// Changes the folder for rows added later. Entries already queued keep the full local path they
// were given in AddOne.
void CDlgRecDownloadList::ChooseFolder()
{
    const std::wstring start = DownloadFolder();
    std::optional<std::wstring> chosen;
    if (m_host.chooseFolder) {
        chosen = m_host.chooseFolder(start);
    } else {
        wxDirDialog dialog(this, dl::Text(dl::kTextChooseFolder), start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (RunModal(dialog) == IDOK)
            chosen = dialog.GetPath().ToStdWstring();
    }
    if (!chosen || chosen->empty())
        return;
    // The stored folder ends in a slash, so "/data/rec" is saved as "/data/rec/". The empty test
    // above is what makes back() valid here.
    if (chosen->back() != L'/')
        chosen->push_back(L'/');
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStr(INI_ID_DOWNPATH, *chosen);
}

void CDlgRecDownloadList::OnSize(wxSizeEvent& event)
{
    if (m_list) {
        m_list->SetSize(GetClientSize());
        // The local-path column takes what is left of the width.
        int used = 0;
        for (int column = 0; column < kColPath; ++column)
            used += m_list->GetColumnWidth(column);
        // With the starting widths the columns before the path take 755. A client width of 1200
        // leaves 441 for the path, while 900 leaves 141, less than its 200, and the column stays
        // as it is. It can grow here but not shrink.
        const int rest = GetClientSize().x - used - 4;
        if (rest > m_list->GetColumnWidth(kColPath))
            m_list->SetColumnWidth(kColPath, rest);
    }
    // Passing the event on lets the default size handling run as well.
    event.Skip();
}
