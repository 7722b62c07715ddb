// The edition-16 picture download queue.
#include "tarvenor/shell/services/picture_down_queue.h"

#include "base/file_name_part.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "platform/code_page.h"

#include <wx/dc.h>
#include <wx/log.h>

#include <chrono>
#include <cstring>

namespace {

// An id that fills the whole field has no closing zero, so strnlen bounds the read to the field's
// size.
std::string QueueDeviceOf(const _tagGPSFile& record)
{
    return std::string(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof record.szDevIDNO));
}

// The record's channel, 0-based (the word at 308; 248 holds a channel mask).
int QueueChannelOf(const _tagGPSFile& record) { return record.iValue308; }

// FileNamePart takes a narrow string, so the text goes through UTF-8, which can carry any
// character, and back.
std::wstring QueueSafePart(const std::wstring& text)
{
    return platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(text).c_str()));
}

} // namespace

CPictureDownQueue::Names CPictureDownQueue::ModelNames()
{
    Names names;
    names.vehicle = [](const std::string& device) {
        CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVehicleFromDev(device.c_str()));
        return vehicle ? vehicle->GetName() : std::wstring();
    };
    names.channel = [](const std::string& device, int channel) {
        CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVehicleFromDev(device.c_str()));
        // A negative channel is caught before the cast, since -1 would become 4294967295. It gives
        // an empty name, as a device without a vehicle does.
        return vehicle && channel >= 0 ? vehicle->GetChnName(static_cast<unsigned>(channel)) : std::wstring();
    };
    return names;
}

CPictureDownQueue::CPictureDownQueue(wnd::TargetId frame, std::wstring folder,
                                     std::shared_ptr<IDownFile> downloader, Names names)
    : m_frame(frame), m_folder(std::move(folder)), m_downloader(std::move(downloader)), m_names(std::move(names))
{
}

CPictureDownQueue::~CPictureDownQueue()
{
    // The worker ends first, so nothing can start another download once the downloader is stopped.
    // The callback is then taken away because it carries a raw pointer to this queue.
    Stop();
    if (m_downloader) {
        m_downloader->Stop();
        m_downloader->SetMessageCallback(nullptr, nullptr);
    }
    std::lock_guard guard(m_lock);
    m_records.clear();
    m_finished.clear();
}

bool CPictureDownQueue::Start()
{
    if (m_running)
        return false;
    {
        // An earlier Stop leaves m_stop set; unless it is cleared before the thread starts, the
        // new worker would return at once.
        std::lock_guard guard(m_lock);
        m_stop = false;
    }
    m_running = true;
    m_worker = std::thread([this] { Run(); });
    return true;
}

// Waiting records and finished entries not yet shown stay queued, so a later Start goes on with
// them. It must not be called on the worker thread, which would then join itself.
void CPictureDownQueue::Stop()
{
    if (m_worker.joinable()) {
        {
            // Set under m_lock, so the worker cannot test the flag, miss the change and sleep
            // through the notify. The lock is released before the join because the worker needs it
            // to leave its wait.
            std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }
    m_running = false;
    std::lock_guard guard(m_pictureLock);
    m_picture = wxImage();
    m_picturePath.clear();
}

void CPictureDownQueue::AddRecord(const _tagGPSFile& record)
{
    {
        std::lock_guard guard(m_lock);
        m_records.push_back(record);
        // Keeps the wake-up for a worker that is busy instead of waiting, for whom notify_all
        // alone would be lost.
        m_woken = true;
    }
    m_wake.notify_all();
}

// StartNext calls this under m_lock, so the m_names functions must not call AddRecord, which would
// wait for the same lock.
std::wstring CPictureDownQueue::TargetPathOf(const _tagGPSFile& record) const
{
    // GetDownFilePath takes a non-const pointer, so it works on a copy and the caller's record
    // stays unchanged.
    _tagGPSFile copy = record;
    const std::string device = QueueDeviceOf(record);
    const std::wstring vehicle = m_names.vehicle ? m_names.vehicle(device) : std::wstring();
    const std::wstring file =
        GetFileName(platform::AnsiToWide(std::string(record.szFile, strnlen(record.szFile, sizeof record.szFile))));
    // The vehicle name comes from the server like the file name: made safe too.
    return GetDownFilePath(m_folder.c_str(), &copy) + QueueSafePart(vehicle) + L"_" + file;
}

void CPictureDownQueue::OnDownState(int state, int, void* user)
{
    auto* self = static_cast<CPictureDownQueue*>(user);
    {
        std::lock_guard guard(self->m_lock);
        // A state that comes after the download has ended is ignored, so a repeated completion
        // cannot list the same picture twice.
        if (!self->m_downloading)
            return;
        // Completed and failed both free the slot, but only a completed download queues a picture.
        // A failed record has already left m_records and is not tried again.
        if (state == download_state::kCompleted)
            self->m_finished.push_back({self->m_currentPath, QueueDeviceOf(self->m_current), QueueChannelOf(self->m_current)});
        else if (state != download_state::kFailed)
            return;
        self->m_downloading = false;
        self->m_woken = true;
    }
    self->m_wake.notify_all();
}

void CPictureDownQueue::Run()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        if (!m_downloading) {
            // OnDownState takes m_lock on the library's thread; holding it here could block both
            // threads if the downloader's Stop waits for that one.
            lock.unlock();
            const bool closed = m_downloader && m_downloader->Stop() != 0;
            lock.lock();
            // A started download clears m_ready, and only a nonzero result of the downloader's
            // Stop sets it again, so the next record waits until the last download is closed.
            // After a 0 the next pass asks again.
            if (closed)
                m_ready = true;
            lock.unlock();
            ShowNextFinished();
            lock.lock();
        }
        if (!m_records.empty() && m_ready)
            StartNext();
        // Once a second, sooner when a download ends or a record arrives.
        m_wake.wait_for(lock, std::chrono::milliseconds(kTickMs), [this] { return m_stop || m_woken; });
        // Cleared under the lock right after the wait, so a wake-up that arrives during the next
        // pass makes the following wait return at once.
        m_woken = false;
    }
}

// Under m_lock.
void CPictureDownQueue::StartNext()
{
    m_current = m_records.front();
    m_records.pop_front();
    if (!m_downloader)
        return;
    m_currentPath = TargetPathOf(m_current);
    m_downloader->SetMessageCallback(this, &CPictureDownQueue::OnDownState);
    // m_lock stays held across Start, so an end state reported from another thread waits until
    // m_downloading is true and is not discarded by OnDownState.
    if (m_downloader->Start(&m_current, m_currentPath) != 0) {
        m_ready = false;
        m_downloading = true;
    }
}

void CPictureDownQueue::ShowNextFinished()
{
    Finished entry;
    {
        std::lock_guard guard(m_lock);
        if (m_finished.empty())
            return;
        entry = std::move(m_finished.front());
        m_finished.pop_front();
    }
    if (entry.path.empty())
        return;
    {
        std::lock_guard guard(m_pictureLock);
        // The old picture goes before the load, which runs without m_pictureLock, so painting is
        // not held up and DrawPicture returns false meanwhile.
        m_picture = wxImage();
        m_picturePath.clear();
    }
    if (m_frame == wnd::kNoTarget)
        return;
    auto shown = std::make_unique<ShownPicture>();
    shown->path = entry.path;
    {
        wxLogNull quiet; // a broken picture shows nothing, without a message box
        shown->image.LoadFile(wxString(entry.path), wxBITMAP_TYPE_ANY);
    }
    const std::wstring vehicle = m_names.vehicle ? m_names.vehicle(entry.device) : std::wstring();
    const std::wstring channel = m_names.channel ? m_names.channel(entry.device, entry.channel) : std::wstring();
    shown->title = vehicle;
    COMMON_AddStringStatus(shown->title, channel, L" - ");
    {
        std::lock_guard guard(m_pictureLock);
        // A plain assignment would share the pixels through a reference count that is not
        // thread-safe, while the payload goes on to the frame's thread. Copy gives each side its
        // own data.
        m_picture = shown->image.Copy();
        m_picturePath = entry.path;
    }
    // Posted even when the load failed, so the receiver has to check the image with IsOk.
    wnd::Post(m_frame, UM_SHOW_PICTURE, 0, 0, wnd::MessagePayload::Adopt(std::move(shown)));
}

bool CPictureDownQueue::DrawPicture(wxDC& dc, const wxRect& rect)
{
    std::lock_guard guard(m_pictureLock);
    if (!m_picture.IsOk() || rect.IsEmpty())
        return false;
    // Stretches to the rectangle without keeping proportions: an 800 x 600 picture in a 400 x 400
    // rectangle is squeezed sideways.
    dc.DrawBitmap(wxBitmap(m_picture.Scale(rect.width, rect.height)), rect.GetTopLeft());
    return true;
}
