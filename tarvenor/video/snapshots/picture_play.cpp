/*
 * Runs a cell's picture mode: announced pictures are queued, downloaded one at a time, loaded into
 * their channel's slot and then shown in turn. NotifyNewPicture fills the queue, and RunPass,
 * normally on the worker thread, moves each notice through the later stages. m_pictureLock covers
 * the pictures, their paths and what is shown, while m_noticeLock covers the queue alone. Init
 * must come before notices, because the initial channel count of 0 rejects them all.
 * CPicturePlayback is separate and holds a single picture under its own lock.
 */
#include "tarvenor/video/snapshots/picture_play.h"

#include "base/log_writer.h"
#include "base/tick.h"
#include "controls/base/language.h"
#include "controls/skin/img_base.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/file_helpers.h"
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
#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace {

constexpr int32_t kPicturePlayTextStopPictures = 16099;
constexpr int32_t kPicturePlayTextOpenFolder = 27042;

void PicturePlayRemoveFile(const std::wstring& path)
{
    ::unlink(platform::WideToUtf8(path).c_str());
}

} // namespace

class CPicturePlay::Worker : public CThreadBase {
public:
    explicit Worker(CPicturePlay& owner) : m_owner(owner) {}
    uint32_t Run() override
    {
        // The pass comes before the wait, so a new worker does its first pass without delay.
        do
            m_owner.RunPass();
        while (!WaitStop(static_cast<int>(picture_play_rules::kPassMs)));
        return 0;
    }

private:
    CPicturePlay& m_owner;
};

CPicturePlay::CPicturePlay(wnd::TargetId cell) : m_cell(cell)
{
    m_downloadFolder = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_DOWNPATH);
    // File names are appended directly to the folder, so it must end in a slash. An empty setting
    // stays empty, as a lone slash would mean the root folder.
    if (!m_downloadFolder.empty() && m_downloadFolder.back() != L'/')
        m_downloadFolder += L'/';
}

CPicturePlay::~CPicturePlay()
{
    // The worker goes first because its passes use m_download. The callback is then cleared before
    // the download is stopped, since it carries a pointer to this object.
    Stop();
    if (m_download) {
        m_download->SetMessageCallback(nullptr, nullptr);
        m_download->Stop();
    }
}

void CPicturePlay::Init(int vehicleId, int channelCount)
{
    m_vehicleId = vehicleId;
    m_channelCount = channelCount;
    CAutoLock guard(&m_pictureLock);
    // The clamped count keeps the index within the slots, whatever count the caller passes.
    for (int channel = 0; channel < picture_play_rules::UsableChannels(channelCount); ++channel) {
        if (!m_pictures[channel])
            m_pictures[channel] = CreateImage(1);
        m_paths[channel] = m_downloadFolder + picture_play_rules::PictureName(vehicleId, channel, false);
        m_pictures[channel]->LoadFromFile(wxString(m_paths[channel]));
    }
}

void CPicturePlay::Start(bool withWorker)
{
    if (m_running)
        return;
    {
        CAutoLock guard(&m_pictureLock);
        m_shownChannel = 0;
        // The switch interval counts from here, so a picture that arrives early still waits for it
        // to pass.
        m_lastSwitch = platform::GetTickCount();
    }
    m_running = true;
    if (withWorker) {
        m_worker = std::make_unique<Worker>(*this);
        m_worker->StartThread();
    }
}

void CPicturePlay::Stop()
{
    // Queued notices and a download under way are left as they are; passes after another Start go
    // on with them.
    if (!m_running)
        return;
    if (m_worker) {
        m_worker->StopThread(-1);
        m_worker.reset();
    }
    m_running = false;
}

void CPicturePlay::NotifyNewPicture(const _tagGPSFile& notice)
{
    const int channel = notice.iValue308;
    // This check is what lets RunPass use the notice's channel as an index into the slots later
    // on.
    if (!picture_play_rules::AcceptsChannel(channel, m_channelCount)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPicturePlay::NotifyNewPicture Channel Unvalid(%d > %d)",
                          channel, m_channelCount);
        return;
    }
    // Only the queue lock is taken, so the caller does not wait while a pass loads a picture.
    CAutoLock guard(&m_noticeLock);
    m_notices.push_back(notice);
}

void CPicturePlay::Draw(wxDC& dc, const wxRect& rect)
{
    // The lock is held through the drawing, because a pass may replace the image object. The range
    // check matters before Start, while the shown channel is still -1.
    CAutoLock guard(&m_pictureLock);
    if (m_shownChannel >= 0 && m_shownChannel < picture_play_rules::kSlotCount && m_pictures[m_shownChannel] &&
        m_pictures[m_shownChannel]->IsLoaded())
        m_pictures[m_shownChannel]->DrawToRect(dc, rect);
}

std::wstring CPicturePlay::GetTitleText() const
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    if (!vehicle)
        return {};
    return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L" - " +
           COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, GetShownChannel());
}

void CPicturePlay::AddMenuItems(std::vector<PopupMenuItem>& menu, size_t position) const
{
    if (!m_running)
        return;
    // A position past the end is reduced to the end, which keeps the insert iterator valid.
    position = std::min(position, menu.size());
    CLanguage* language = CLanguage::GetInstance();
    std::vector<PopupMenuItem> items{{kCmdStopPictures, language->GetString(kPicturePlayTextStopPictures), false,
                                      kPicturePlayTextStopPictures}};
    // The shown file stays empty until a pass first takes a channel from the show queue, so the
    // folder entry depends on more than the mode running.
    if (snapshot_shell::FileExists(GetShownFile()))
        items.push_back(
            {kCmdOpenFolder, language->GetString(kPicturePlayTextOpenFolder), false, kPicturePlayTextOpenFolder});
    menu.insert(menu.begin() + static_cast<std::ptrdiff_t>(position), items.begin(), items.end());
}

void CPicturePlay::OpenFolder() const
{
    snapshot_shell::OpenContainingFolder(GetShownFile());
}

int CPicturePlay::GetShownChannel() const
{
    CAutoLock guard(&m_pictureLock);
    return m_shownChannel;
}

std::wstring CPicturePlay::GetShownFile() const
{
    CAutoLock guard(&m_pictureLock);
    return m_shownFile;
}

bool CPicturePlay::IsChannelLoaded(int channel) const
{
    CAutoLock guard(&m_pictureLock);
    return channel >= 0 && channel < picture_play_rules::kSlotCount && m_pictures[channel] &&
           m_pictures[channel]->IsLoaded();
}

size_t CPicturePlay::GetQueuedNotices() const
{
    CAutoLock guard(&m_noticeLock);
    return m_notices.size();
}

// The caller must hold m_pictureLock. The channel shown may differ from the one asked for when
// that one has no loaded picture.
void CPicturePlay::ShowChannelLocked(int channel)
{
    const int shown = picture_play_rules::ResolveShown(channel, [this](int c) {
        return m_pictures[c] && m_pictures[c]->IsLoaded();
    });
    if (shown < 0)
        return;
    m_shownChannel = shown;
    // Posted even if the channel is unchanged, since its picture may be a new one that needs a
    // repaint.
    wnd::Post(m_cell, kPictureShownMessage, static_cast<WPARAM>(shown), 0);
}

// The order of the steps matters: a picture loaded in step 2 is shown by a later pass at the
// earliest, while the download that step 2 completes frees step 3 to start the next one in the
// same pass.
void CPicturePlay::RunPass()
{
    // 1. A downloaded picture waits and its 10 s came.
    {
        CAutoLock guard(&m_pictureLock);
        int channel = -1;
        if (m_showQueue.TakeDue(platform::GetTickCount(), m_lastSwitch, channel) && channel >= 0 &&
            channel < picture_play_rules::kSlotCount) {
            m_shownFile = m_paths[channel];
            ShowChannelLocked(channel);
            m_lastSwitch = platform::GetTickCount();
        }
    }
    // 2. A download ended: its picture replaces the channel's.
    {
        CAutoLock guard(&m_pictureLock);
        // A download is outstanding while m_downloadChannel is not negative. Stop is called only
        // after the end was reported; if it does not return 1, the state stays as it is and the
        // next pass tries again.
        if (!m_downloading.load() && m_downloadChannel >= 0 && m_download && m_download->Stop() == 1) {
            auto picture = CreateImage(1);
            picture->LoadFromFile(wxString(m_downloadTarget));
            // The file is read into a fresh image, so one that cannot be loaded leaves the
            // channel's old picture and path in place. The channel is queued and the next download
            // allowed either way.
            if (picture->IsLoaded()) {
                m_pictures[m_downloadChannel] = std::move(picture);
                m_paths[m_downloadChannel] = m_downloadTarget;
            }
            m_showQueue.Push(m_downloadChannel);
            m_downloadChannel = -1;
            m_ready = true;
        }
    }
    // 3. The oldest notice is fetched once the last download is done.
    if (m_ready) {
        _tagGPSFile notice{};
        bool have = false;
        {
            // The notice is copied out and the lock released before the download starts, so
            // NotifyNewPicture is not held up by it.
            CAutoLock guard(&m_noticeLock);
            if (!m_notices.empty()) {
                notice = m_notices.front();
                m_notices.pop_front();
                have = true;
            }
        }
        if (have)
            DownloadNotice(notice);
    }
    ++m_passes;
}

void CPicturePlay::DownloadReport(int kind, int /*value*/, void* user)
{
    // Only the atomic flag is touched here, so the report needs no lock; the rest is left to the
    // next pass. Progress reports are ignored.
    if (user && (kind == 1 || kind == 3))
        static_cast<CPicturePlay*>(user)->m_downloading.store(false);
}

std::wstring CPicturePlay::TargetFor(const _tagGPSFile& notice, bool extra) const
{
    // With saving on, each picture gets a name with the local time and older ones are kept.
    // Otherwise the name depends only on vehicle and channel, and a new picture replaces the last.
    if (CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SAVE_PIC) != 0) {
        _tagGPSFile record = notice;
        std::wstring channelName;
        // The extra zero byte ends the string even when the IDNO fills its whole field.
        char idno[sizeof record.szDevIDNO + 1] = {};
        std::memcpy(idno, record.szDevIDNO, sizeof record.szDevIDNO);
        if (const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno))
            channelName = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, notice.iValue308);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return GetDownFilePath(m_downloadFolder.c_str(), &record) +
               picture_play_rules::SavedPictureName(channelName, local.tm_year + 1900, local.tm_mon + 1,
                                                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    }
    return m_downloadFolder + picture_play_rules::PictureName(m_vehicleId, notice.iValue308, extra);
}

bool CPicturePlay::StartDownload(const _tagGPSFile& notice, const std::wstring& target)
{
    // A fixed name may still hold the previous picture, so that file is removed before the new
    // download.
    if (CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SAVE_PIC) == 0)
        PicturePlayRemoveFile(target);
    // The flag is set before the start: a download that ends at once clears it.
    m_downloading.store(true);
    if (m_download->Start(&notice, target) == 1)
        return true;
    m_downloading.store(false);
    return false;
}

void CPicturePlay::DownloadNotice(const _tagGPSFile& notice)
{
    // The download object is made on first use and reused for later notices.
    if (!m_download)
        m_download = snapshot_downloads::Make(0);
    if (!m_download)
        return;
    m_download->Stop();
    m_download->SetMessageCallback(this, &CPicturePlay::DownloadReport);
    std::wstring target = TargetFor(notice, false);
    bool started = StartDownload(notice, target);
    // The second name is tried only for fixed names: for vehicle 7 and channel 2, 7-2_extra.jpg
    // follows a failed start with 7-2.jpg.
    if (!started && CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SAVE_PIC) == 0) {
        target = TargetFor(notice, true);
        started = StartDownload(notice, target);
    }
    // The notice has already left the queue and is not put back. m_ready stays true, so the next
    // pass goes on with the one after it.
    if (!started)
        return;
    CAutoLock guard(&m_pictureLock);
    // A report that comes before these lines only clears m_downloading; step 2 reads the channel
    // and target in a later pass, once all are set.
    m_ready = false;
    m_downloadChannel = notice.iValue308;
    m_downloadTarget = target;
}

// ---- CPicturePlayback

CPicturePlayback::CPicturePlayback() = default;
CPicturePlayback::~CPicturePlayback() = default;

bool CPicturePlayback::Load(const std::wstring& path)
{
    auto picture = CreateImage(1);
    picture->LoadFromFile(wxString(path));
    // The file is read before the lock is taken, so Draw is not blocked meanwhile. A failed load
    // replaces the earlier picture too.
    CAutoLock guard(&m_lock);
    m_picture = std::move(picture);
    m_state = m_picture->IsLoaded();
    return m_state;
}

void CPicturePlayback::Draw(wxDC& dc, const wxRect& rect)
{
    CAutoLock guard(&m_lock);
    if (m_picture && m_picture->IsLoaded())
        m_picture->DrawToRect(dc, rect);
}

void CPicturePlayback::Reset()
{
    CAutoLock guard(&m_lock);
    // Only the flag behind IsLoaded is cleared; the image is held until the next Load replaces it.
    m_state = false;
}

bool CPicturePlayback::IsLoaded() const
{
    CAutoLock guard(&m_lock);
    return m_state && m_picture && m_picture->IsLoaded();
}
