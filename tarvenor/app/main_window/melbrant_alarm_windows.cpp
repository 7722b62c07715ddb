// The main window's alarm handling window and alarm picture window: each
// made hidden on first use and kept (closing only hides them); the pictures
// and report page a handled alarm asks for.
#include "base/status_records.h"
#include "controls/dialogs/dialog_results.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/picture/dlg_alarm_pic.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/shell/dialogs/dlg_download.h"
#include "tarvenor/shell/export/media_helpers.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_pane_report.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/video/snapshots/file_downloads.h"
#include "tarvenor/video/snapshots/media_file_record.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

// Works through two kinds of accessor: the Find methods only read a slot, while the Get methods
// first fill an empty one unless the main window is closing, so both kinds can return null.
// Opening the handling window ties it to the current event pane and alarm list, then picks the
// row. The picture path turns the alarm into a file notice, downloads it behind a modal progress
// window and passes the result to the snapshot window. The report path switches the layout before
// it looks for the page.
CDlgAlarmDeal* CMelbrantDlg::FindAlarmDeal() const { return static_cast<CDlgAlarmDeal*>(m_pAlarmDeal.get()); }

CDlgAlarmPic* CMelbrantDlg::FindAlarmPicDlg() const { return static_cast<CDlgAlarmPic*>(m_pAlarmPic.get()); }

CDlgAlarmDeal* CMelbrantDlg::GetAlarmDeal()
{
    if (!m_pAlarmDeal && !IsClosing()) {
        auto* deal = new CDlgAlarmDeal(this);
        m_pAlarmDeal = deal;
        // Without an event pane the window is still made, just with no list; OpenAlarmDeal sets
        // both again.
        if (CDlgPaneEvent* events = GetPaneEvent()) {
            deal->SetEventPane(events);
            deal->SetAlarmList(events->GetAlarmList());
        }
    }
    return FindAlarmDeal();
}

CDlgAlarmPic* CMelbrantDlg::GetAlarmPicDlg()
{
    if (!m_pAlarmPic && !IsClosing())
        m_pAlarmPic = new CDlgAlarmPic(this);
    return FindAlarmPicDlg();
}

void CMelbrantDlg::OpenAlarmDeal(int row)
{
    CDlgAlarmDeal* deal = GetAlarmDeal();
    if (!deal)
        return;
    // Repeated on every opening, so that a window made before the event pane existed still gets
    // its list.
    if (CDlgPaneEvent* events = GetPaneEvent()) {
        deal->SetEventPane(events);
        deal->SetAlarmList(events->GetAlarmList());
    }
    deal->SetAlarmIndex(row);
    if (!deal->IsShown())
        deal->CentreOnParent();
    deal->Show(true);
    deal->Raise();
}

void CMelbrantDlg::ShowAlarmPicture(const _tagGPSVehicleAlarm& record)
{
    CDlgAlarmPic* pictures = GetAlarmPicDlg();
    // A picture window already on screen keeps its present alarm; the new record is dropped, not
    // queued.
    if (!pictures || pictures->IsShown())
        return;
    pictures->CentreOnParent();
    pictures->Show(true);
    pictures->ClearDownloadFlags();
    pictures->SetAlarmRecord(record);
}

void CMelbrantDlg::DownloadAndShowPicture(const _tagGPSVehicleAlarm& record)
{
    // Picture state 2 (int16 at 420) or no attachment: nothing to fetch.
    int16_t pictureState = 0;
    // Copying the bytes reads the value without needing the address to be aligned for an int16.
    std::memcpy(&pictureState, reinterpret_cast<const uint8_t*>(&record) + 420, sizeof pictureState);
    const media_file::Notice notice = media_file::FromAlarm(record);
    if (pictureState == 2 || notice.value156 == 0 || notice.serverPath.empty())
        return;
    _tagGPSFile file = media_file::MakeFileRecord(notice);
    std::wstring root = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_DOWNPATH);
    // Only a non-empty root gets the slash: /data becomes /data/, while an empty root stays empty
    // instead of turning into the root of the file system.
    if (!root.empty() && root.back() != L'/')
        root += L'/';
    // The local file keeps the name it has on the server; without one the path would name only a
    // folder, so the download is given up.
    const std::wstring name = GetFileName(platform::AnsiToWide(notice.serverPath));
    if (name.empty())
        return;
    const std::wstring localPath = GetDownFilePath(root.c_str(), &file) + name;

    std::shared_ptr<IDownFile> download = snapshot_downloads::Make(1);
    ModalResult result(IDCANCEL);
    const wxWeakRef<CMelbrantDlg> self(this);
    m_bModalBusy = 1;
    {
        // The inner scope ends the progress window before the download is released, because the
        // window was given only a raw pointer to it.
        CDlgDownload progress(this);
        progress.SetDownFile(download.get(), &file, &localPath);
        result = RunModal(progress);
    }
    download.reset();
    // The window may have closed inside the progress window's loop.
    if (!IsStillOpen(self))
        return;
    // Cleared only after the check above, since this writes to a member of the main window.
    m_bModalBusy = 0;
    if (result != IDOK)
        return;
    std::wstring picture = localPath;
    // A terminal may send a key frame in place of a picture: decoded, it replaces the file.
    if (std::FILE* opened = std::fopen(platform::WideToUtf8(localPath).c_str(), "rb")) {
        std::wstring jpeg;
        const int decoded = IFrameToImageFile(opened, jpeg);
        std::fclose(opened);
        // Any other result leaves the downloaded file as it is, and it is shown under its own
        // path.
        if (decoded == 1) {
            std::error_code error;
            std::filesystem::rename(platform::WideToUtf8(jpeg), platform::WideToUtf8(localPath), error);
            // If the rename fails, the decoded file is shown from where it was written.
            if (error)
                picture = jpeg;
        }
    }
    snapshot_windows::ShowSnapshotPicture(this, picture);
}

void CMelbrantDlg::ShowAlarmReport(const _tagGPSVehicleAlarm& record, int subType)
{
    const int index = FindVumqPluginIndex();
    if (index < 0)
        return;
    // The switch makes the page on its first show.
    if (CDlgTopTag* bar = GetTopTag())
        bar->SwitchLayout(kPagePlugin, index);
    // The cast gives null for a missing page as well as for a page of another type.
    auto* report = dynamic_cast<CDlgPaneReport*>(GetVumqPage());
    if (!report)
        return;
    // The page gets the address of a local copy, so the caller's record is not exposed to changes.
    _tagGPSVehicleAlarm copy = record;
    report->SendToPlugin(&copy, subType);
}
