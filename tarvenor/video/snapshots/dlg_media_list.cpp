/*
 * Lists media files announced by terminals and downloads them on request, with the two lists
 * behind tab buttons. An alarm becomes a numbered notice in CMediaNotices, and the file page lists
 * it under that number. Open and download commands travel as posted messages holding a request
 * kind and a notice number to the download page, which looks the notice up again because the cap
 * may have dropped it meanwhile. That page runs one download at a time; the reports come from a
 * library thread and are posted back with the download's serial, so that those of a replaced
 * download can be told apart.
 */
#include "tarvenor/video/snapshots/dlg_media_list.h"

#include "base/status_records.h"
#include "controls/base/language.h"
#include "controls/lists/list_ctrl.h"
#include "controls/skin/colorref.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/shell/dialogs/down_file.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/video/snapshots/file_downloads.h"
#include "tarvenor/video/snapshots/shell_open.h"

#include <algorithm>

namespace mlr = media_list_rules;

namespace {

constexpr int kMediaListWidth = 900;
constexpr int kMediaListHeight = 360;
constexpr int32_t kMediaListTextTabFile = 27015;
constexpr int32_t kMediaListTextTabLoad = 27085;
constexpr int32_t kMediaListTextOpenFile = 27042;
constexpr int32_t kMediaListTextOpenFolder = 27041;
constexpr int32_t kMediaListTextLocationFile = 84550;
constexpr int32_t kMediaListTextLocationLoad = 84551;
const wxSize kMediaListTabButtonFallback(80, 26);

std::wstring MediaListMediaText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

bool MediaListShowPlate()
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
}

void MediaListMakeColumns(CListCtrl* list, const std::vector<mlr::Column>& columns)
{
    // The new styles are added to those already set, so the list keeps the others.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    for (size_t i = 0; i < columns.size(); ++i)
        // A column of no width shows no heading either.
        list->InsertColumn(static_cast<int>(i), columns[i].width ? MediaListMediaText(columns[i].textId) : L"",
                           columns[i].centred ? LVCFMT_CENTER : LVCFMT_LEFT, columns[i].width);
}

// Vehicle text and plate colour of a notice's terminal.
std::pair<std::wstring, std::wstring> MediaListVehicleOf(const media_file::Notice& notice)
{
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(notice.idno.c_str());
    const std::wstring idno = platform::AnsiToWide(notice.idno);
    // With no vehicle for the terminal, its number is all there is to build the text from, and the
    // plate colour stays empty.
    if (!vehicle)
        return {mlr::VehicleText(false, L"", L"", idno), L""};
    return {mlr::VehicleText(true, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME),
                                          COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO), idno),
            COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR)};
}

// -1 when no row is selected; the callers test for that before using the row.
int MediaListSelectedRow(CListCtrl* list) { return list->GetNextItem(-1, LVNI_SELECTED); }

} // namespace

// ---- CMediaNotices

int CMediaNotices::Add(const _tagGPSVehicleAlarm& alarm)
{
    m_notices.push_back(media_file::FromAlarm(alarm));
    // With a cap of 3, the fourth notice makes the count 4, so number 0 is dropped and m_first
    // becomes 1. The number returned is 1 + 3 - 1 = 3, so numbers go on rising and are not used
    // again.
    if (Count() > m_cap) {
        m_notices.pop_front();
        ++m_first;
    }
    return m_first + Count() - 1;
}

// Null for a number that was dropped or not yet given. The pointer stays good while the notice is
// kept: adding at the back and removing at the front of a deque does not move the other elements.
const media_file::Notice* CMediaNotices::Get(int number) const
{
    // With m_first 5 and three notices, numbers 5 to 7 give positions 0 to 2; number 4 gives -1
    // and number 8 gives 3, and both find nothing.
    const int at = number - m_first;
    return number >= 0 && at >= 0 && at < Count() ? &m_notices[static_cast<size_t>(at)] : nullptr;
}

// ---- CDlgMediaListFile

CDlgMediaListFile::CDlgMediaListFile(wxWindow* parent, const CMediaNotices& notices)
    : wnd::CMessageWindowT<wxPanel>(parent, kTemplateId), m_notices(notices)
{
    m_list = new CListCtrl(this, IDC_LIST, wxPoint(0, 0), GetClientSize(), LVS_REPORT | LVS_SHOWSELALWAYS);
    MediaListMakeColumns(m_list, mlr::FileColumns(MediaListShowPlate()));
    Bind(wxEVT_SIZE, &CDlgMediaListFile::OnSize, this);
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != IDC_LIST)
            return LRESULT(0);
        // The header is the first part of NMListView, so the same pointer serves for both. iItem
        // is negative for a click beside the rows, which the tests below leave out.
        const int row = reinterpret_cast<const NMListView*>(lParam)->iItem;
        if (hdr->code == NM_DBLCLK && row >= 0) {
            // The page finds the download page through its top-level window; under a window of
            // another type the double click does nothing.
            auto* media = dynamic_cast<CDlgMediaList*>(wxGetTopLevelParent(this));
            if (media) {
                media->ShowTab(1);
                // The item data is the notice's number. The row itself would not do, since each
                // new notice pushes the rows down.
                wnd::Post(media->GetLoadPage()->GetTargetId(), mlr::UM_MEDIA_FILE_COMMAND, mlr::kRequestDownloadOpen,
                          m_list->GetItemData(row));
            }
        } else if (hdr->code == NM_RCLICK && row >= 0) {
            CMenuManager menu;
            menu.CreatePopup();
            menu.AddItem(kCmdOpen, MediaListMediaText(kMediaListTextOpenFile));
            menu.AddItem(kCmdDownload, MediaListMediaText(kMediaListTextTabLoad));
            // ExecuteCommand ignores any value other than the two commands, and it acts on the
            // selected row.
            ExecuteCommand(menu.TrackAtCursor(this));
        }
        return LRESULT(0);
    });
}

// The message handler captures this, so it is detached before the page's members go.
CDlgMediaListFile::~CDlgMediaListFile() { DetachMessages(); }

void CDlgMediaListFile::OnSize(wxSizeEvent& event)
{
    m_list->SetSize(GetClientSize());
    event.Skip();
}

void CDlgMediaListFile::AddNotice(int index)
{
    // Nothing is listed for a number the notices no longer hold.
    const media_file::Notice* notice = m_notices.Get(index);
    if (!notice)
        return;
    const auto [vehicle, plate] = MediaListVehicleOf(*notice);
    // Each notice goes in at row 0, so the calls below all fill the row just made.
    m_list->InsertItem(0, media_file::TimeText(notice->time));
    m_list->SetItemText(0, mlr::kFileType, GetFileType(notice->fileType));
    m_list->SetItemText(0, mlr::kFileVehicle, vehicle);
    m_list->SetItemText(0, mlr::kFilePlate, plate);
    // Channels count from 0 in the notice and from 1 on screen: channel 0 is shown as 1.
    m_list->SetItemText(0, mlr::kFileChannel, std::to_wstring(notice->channel + 1));
    m_list->SetItemText(0, mlr::kFileLocation, MediaListMediaText(kMediaListTextLocationFile));
    m_list->SetItemText(0, mlr::kFileSize, GetFileSize(notice->size));
    m_list->SetItemText(0, mlr::kFileServerPath, platform::AnsiToWide(notice->serverPath));
    // Commands read this number back to name the notice, whatever row it has moved to by then.
    m_list->SetItemData(0, index);
    // The newest rows are on top; the oldest go with their notices.
    while (m_list->GetItemCount() > m_notices.Cap())
        m_list->DeleteItem(m_list->GetItemCount() - 1);
}

void CDlgMediaListFile::ExecuteCommand(int command)
{
    const int row = MediaListSelectedRow(m_list);
    auto* media = dynamic_cast<CDlgMediaList*>(wxGetTopLevelParent(this));
    if (row < 0 || !media)
        return;
    if (command == kCmdOpen) {
        // Opening leaves the file page in front, while a download switches to the download page.
        // Both are carried out by the download page's handler.
        wnd::Post(media->GetLoadPage()->GetTargetId(), mlr::UM_MEDIA_FILE_COMMAND, mlr::kRequestOpen,
                  m_list->GetItemData(row));
    } else if (command == kCmdDownload) {
        media->ShowTab(1);
        wnd::Post(media->GetLoadPage()->GetTargetId(), mlr::UM_MEDIA_FILE_COMMAND, mlr::kRequestDownload,
                  m_list->GetItemData(row));
    }
}

// ---- CDlgMediaListLoad

CDlgMediaListLoad::CDlgMediaListLoad(wxWindow* parent, const CMediaNotices& notices)
    : wnd::CMessageWindowT<wxPanel>(parent, kTemplateId), m_notices(notices)
{
    m_list = new CListCtrl(this, IDC_LIST, wxPoint(0, 0), GetClientSize(), LVS_REPORT | LVS_SHOWSELALWAYS);
    MediaListMakeColumns(m_list, mlr::LoadColumns(MediaListShowPlate()));
    Bind(wxEVT_SIZE, &CDlgMediaListLoad::OnSize, this);
    // Requests from the file page and from this page's own menu both arrive here: wParam is the
    // request kind, lParam the notice's number.
    OnMessage(mlr::UM_MEDIA_FILE_COMMAND, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        OnFileCommand(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(mlr::UM_MEDIA_DOWNLOAD, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) {
        // A report without a serial cannot be matched to a download and is dropped.
        if (const auto serial = payload.GetValue<uint64_t>())
            OnDownloadReport(static_cast<int>(wParam), static_cast<int>(lParam), *serial);
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_LIST && hdr->code == NM_RCLICK &&
            reinterpret_cast<const NMListView*>(lParam)->iItem >= 0) {
            CMenuManager menu;
            menu.CreatePopup();
            menu.AddItem(kCmdOpen, MediaListMediaText(kMediaListTextOpenFile));
            menu.AddItem(kCmdOpenFolder, MediaListMediaText(kMediaListTextOpenFolder));
            ExecuteCommand(menu.TrackAtCursor(this));
        }
        return LRESULT(0);
    });
}

CDlgMediaListLoad::~CDlgMediaListLoad()
{
    // The handlers go first, so no report is handled during the teardown. The routes are members
    // and outlive this body, so a callback that runs while EndDownload stops the library still
    // reads a live route.
    DetachMessages();
    EndDownload();
}

void CDlgMediaListLoad::OnSize(wxSizeEvent& event)
{
    m_list->SetSize(GetClientSize());
    event.Skip();
}

void CDlgMediaListLoad::ExecuteCommand(int command)
{
    const int row = MediaListSelectedRow(m_list);
    if (row < 0)
        return;
    // Opening goes through the same request as from the file page, so a file that is not on disk
    // is downloaded first. The folder comes from the path stored for the row and needs no notice,
    // so it still works after the notice was dropped.
    if (command == kCmdOpen)
        wnd::Post(GetTargetId(), mlr::UM_MEDIA_FILE_COMMAND, mlr::kRequestOpen, m_list->GetItemData(row));
    else if (command == kCmdOpenFolder && static_cast<size_t>(row) < m_localPaths.size())
        snapshot_shell::OpenContainingFolder(m_localPaths[static_cast<size_t>(row)]);
}

std::wstring CDlgMediaListLoad::LocalPathOf(const media_file::Notice& notice)
{
    // This also fills m_record, which OnFileCommand later hands to the download's Start; the path
    // has to be built before that call.
    media_file::FillFileRecord(notice, m_record);
    std::wstring root = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_DOWNPATH);
    // "/data" becomes "/data/". An empty setting stays empty, because adding the slash would turn
    // it into the root directory.
    if (!root.empty() && root.back() != L'/')
        root += L'/';
    return GetDownFilePath(root.c_str(), &m_record) + media_file::LocalName(notice);
}

void CDlgMediaListLoad::InsertRow(int notice, const std::wstring& localPath)
{
    // The notice must still be kept, as the pointer is used without a test; OnFileCommand has
    // looked it up just before.
    const media_file::Notice& file = *m_notices.Get(notice);
    const auto [vehicle, plate] = MediaListVehicleOf(file);
    // m_rows, m_localPaths and the list are matched by row index, so each gets its new entry at
    // the top. Inserting into only one of them, or at another place, would make commands and
    // reports hit the wrong row.
    m_rows.InsertTop(notice);
    m_localPaths.insert(m_localPaths.begin(), localPath);
    m_list->InsertItem(0, MediaListMediaText(mlr::kTextWaiting));
    m_list->SetItemText(0, mlr::kLoadTime, media_file::TimeText(file.time));
    m_list->SetItemText(0, mlr::kLoadVehicle, vehicle);
    m_list->SetItemText(0, mlr::kLoadPlate, plate);
    m_list->SetItemText(0, mlr::kLoadChannel, std::to_wstring(file.channel + 1));
    m_list->SetItemText(0, mlr::kLoadProgress, L"0%");
    m_list->SetItemText(0, mlr::kLoadSpeed, L"0 kb/s");
    m_list->SetItemText(0, mlr::kLoadSize, GetFileSize(file.size));
    m_list->SetItemText(0, mlr::kLoadLocation, MediaListMediaText(kMediaListTextLocationLoad));
    m_list->SetItemText(0, mlr::kLoadLocalPath, localPath);
    m_list->SetItemData(0, notice);
}

void CDlgMediaListLoad::OnFileCommand(int kind, int notice)
{
    // The notice may have been dropped between the posting of the request and its arrival.
    const media_file::Notice* file = m_notices.Get(notice);
    if (!file)
        return;
    const std::wstring localPath = LocalPathOf(*file);
    // A notice gets at most one row, however often it is requested. Kinds for which AddsRow is
    // false may run without a row, which is why each later use of the row tests for a negative
    // index.
    if (m_rows.RowOf(notice) < 0 && mlr::AddsRow(kind))
        InsertRow(notice, localPath);
    // A file already on disk counts as finished: no transfer starts, and a download running for
    // another notice goes on.
    if (snapshot_shell::FileExists(localPath)) {
        Finish(kind, notice);
        return;
    }
    // One download at a time: a new one stops and frees the running one.
    EndDownload();
    m_download = snapshot_downloads::Make(file->fileClass);
    const int row = m_rows.RowOf(notice);
    // No downloader for this file class: the request ends here, and a row, if there is one, shows
    // the failure.
    if (!m_download) {
        if (row >= 0)
            m_list->SetItemText(row, mlr::kLoadState, MediaListMediaText(mlr::kTextFailed));
        return;
    }
    // The library keeps a raw pointer to the route, so each route has its own heap block, which
    // stays in place when the vector grows. Routes of ended downloads are kept as well, because a
    // late callback may still read them.
    m_routes.push_back(std::make_unique<ReportRoute>(ReportRoute{GetTargetId(), ++m_serial}));
    m_download->SetNotifyWnd(wnd::kNoTarget, 0);
    // The callback is set before Start, so that even the first report finds its route.
    m_download->SetMessageCallback(m_routes.back().get(), &CDlgMediaListLoad::Report);
    m_downloadNotice = notice;
    m_downloadKind = kind;
    // Only an answer of 1 means started. After any other, EndDownload clears the state, so
    // IsDownloading is false again and a later request begins afresh.
    if (m_download->Start(&m_record, localPath) != 1) {
        EndDownload();
        if (row >= 0)
            m_list->SetItemText(row, mlr::kLoadState, MediaListMediaText(mlr::kTextFailed));
    }
}

void CDlgMediaListLoad::Report(int kind, int value, void* user)
{
    // A library thread: the report goes to the page with its download's serial.
    const auto* route = static_cast<const ReportRoute*>(user);
    // Only the route is read here, no member of the page, since the page's data belongs to the
    // window's thread.
    if (route)
        wnd::Post(route->page, mlr::UM_MEDIA_DOWNLOAD, static_cast<WPARAM>(kind), static_cast<LPARAM>(value),
                  wnd::MessagePayload::Value(route->serial));
}

void CDlgMediaListLoad::OnDownloadReport(int kind, int value, uint64_t serial)
{
    // Both tests are needed. After download 1 is replaced by download 2, a queued report with
    // serial 1 differs from m_serial 2. After download 2 has ended, its late reports still carry
    // serial 2, but m_download is null.
    if (!m_download || serial != m_serial)
        return; // a download that was replaced
    // Copied first, because EndDownload sets m_downloadNotice to -1 and the cases below still need
    // the number.
    const int notice = m_downloadNotice;
    const int requestKind = m_downloadKind;
    const int row = m_rows.RowOf(notice);
    switch (kind) {
    case mlr::kReportProgress:
        // (The notice may have left the capped list while it downloads.)
        if (const media_file::Notice* file = m_notices.Get(notice); file && mlr::AddsRow(requestKind) && row >= 0)
            m_list->SetItemText(row, mlr::kLoadProgress, mlr::ProgressText(static_cast<uint32_t>(value), file->size));
        break;
    case mlr::kReportDone:
        // The download is stopped and released before Finish, which may open the file.
        EndDownload();
        Finish(requestKind, notice);
        break;
    case mlr::kReportStatus:
        // A status report ends the download too. A text id of 0 leaves the row's state as it was.
        EndDownload();
        if (const int32_t text = mlr::StatusText(requestKind, value); text && row >= 0)
            m_list->SetItemText(row, mlr::kLoadState, MediaListMediaText(text));
        break;
    default:
        break;
    }
}

// Does nothing when no download is held, so it can be called at any time.
void CDlgMediaListLoad::EndDownload()
{
    if (!m_download)
        return;
    // The callback is taken away before Stop, so that stopping does not send further reports
    // through it. The object is released last.
    m_download->SetMessageCallback(nullptr, nullptr);
    m_download->Stop();
    m_download.reset();
    m_downloadNotice = -1;
}

void CDlgMediaListLoad::Finish(int requestKind, int notice)
{
    const mlr::Finish what = mlr::FinishOf(requestKind);
    const media_file::Notice* file = m_notices.Get(notice);
    // Opening needs the notice, to build the path from. Marking the row does not, so a row is
    // still set to done after its notice was dropped.
    if (what.open && file)
        snapshot_shell::OpenFile(LocalPathOf(*file));
    const int row = m_rows.RowOf(notice);
    if (what.markDone && row >= 0) {
        m_list->SetItemText(row, mlr::kLoadProgress, L"100%");
        m_list->SetItemText(row, mlr::kLoadState, MediaListMediaText(mlr::kTextDone));
    }
}

// ---- CDlgMediaList

CDlgMediaList::CDlgMediaList(wxWindow* parent, int noticeCap) : m_notices(noticeCap)
{
    SetResizable(true);
    Create(parent, wxSize(kMediaListWidth, kMediaListHeight), kTemplateId);
    const std::pair<int, int32_t> tabs[] = {{IDC_TAB_FILE, kMediaListTextTabFile},
                                            {IDC_TAB_LOAD, kMediaListTextTabLoad}};
    for (const auto& [id, text] : tabs) {
        auto* button = new CCxButton(this, id);
        button->SetImages(SkinImagePath("playback_tab.jpg"), SkinImagePath("playback_tab_over.jpg"),
                          SkinImagePath("playback_tab_over.jpg"));
        // A button that got no usable size from its images, less than 4 pixels wide, is given 80 x
        // 26 so that it can be seen and clicked.
        if (button->GetSize().x < 4)
            button->SetSize(kMediaListTabButtonFallback);
        button->SetButtonText(MediaListMediaText(text));
        button->SetTextColor(MakeColorRef(5, 5, 5));
        button->SetHoverTextColor(MakeColorRef(128, 128, 128));
        (id == IDC_TAB_FILE ? m_tabFile : m_tabLoad) = button;
    }
    // Both pages refer to the window's own notices, so a number is all that has to pass between
    // them.
    m_filePage = new CDlgMediaListFile(this, m_notices);
    m_loadPage = new CDlgMediaListLoad(this, m_notices);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowTab(0); }, IDC_TAB_FILE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowTab(1); }, IDC_TAB_LOAD);
    ShowTab(0);
    const wxSize client = GetClientSize();
    // Size events during Create come before the buttons and pages exist, and OnSizeHook returns
    // early for them; this call does the first real layout.
    OnSizeHook(0, client.x, client.y);
}

CDlgMediaList::~CDlgMediaList() { DetachMessages(); }

void CDlgMediaList::AddAlarmRecord(const _tagGPSVehicleAlarm& alarm)
{
    ShowTab(0);
    // Add runs before AddNotice, so the notice is already stored when the page looks its number
    // up.
    m_filePage->AddNotice(m_notices.Add(alarm));
}

void CDlgMediaList::ShowTab(int tab)
{
    // Any value other than 1 selects the file page.
    m_tab = tab == 1 ? 1 : 0;
    m_filePage->Show(m_tab == 0);
    m_loadPage->Show(m_tab == 1);
    m_tabFile->SetSelected(m_tab == 0);
    m_tabLoad->SetSelected(m_tab == 1);
}

void CDlgMediaList::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    if (!m_tabFile || !m_filePage)
        return;
    const wxSize button = m_tabFile->GetSize();
    m_tabFile->Move(1, kTitleHeight);
    m_tabLoad->Move(1, kTitleHeight + button.y);
    // With a button of 80 x 26 and a client area of 900 x 360, the page starts at x 83 and is 810
    // wide and 327 high. The lower limit of 10 keeps the size positive in a very small window.
    const wxRect page(button.x + 3, kTitleHeight, std::max(10, cx - button.x - 10), std::max(10, cy - 33));
    m_filePage->SetSize(page);
    m_loadPage->SetSize(page);
}
