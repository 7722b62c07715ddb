/*
 * Turns a stream of frames into a recording file through the player library's writer. Input opens
 * the file by itself on the first stream head or key frame, and later frames go there until Close
 * or the destructor ends it. The file is created under a name whose end time equals its start, and
 * CloseFile gives it the real end time. Failures reach the message callback once when they begin,
 * and once more when writing works again. Input, Close and the setters take the lock; the private
 * methods rely on it being held.
 */
#include "components/librecstore/rec_handle.h"

#include "base/media_tags.h"
#include "base/rec_file_name.h"
#include "components/librecstore/rec_folder.h"
#include "components/libplaycore/playcore.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace recstore {

namespace {

uint32_t PlayerCodeOf(uint32_t frameType)
{
    switch (frameType) {
    case kTagKeyVideo:
        return PLAYCORE_FRAME_KEY;
    case kTagVideo:
        return PLAYCORE_FRAME_VIDEO;
    case kTagAudio:
        return PLAYCORE_FRAME_AUDIO;
    default: // the stream head and any other data
        return PLAYCORE_FRAME_DATA;
    }
}

bool PathExists(const std::string& path)
{
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as absent.
    return std::filesystem::exists(path, error);
}

} // namespace

RecHandle::RecHandle(std::string root, const std::wstring& deviceIdno, int channel, int alarmType)
    : m_root(std::move(root)), m_device(platform::WideToUtf8(deviceIdno)), m_channel(channel), m_alarmType(alarmType)
{
}

RecHandle::~RecHandle()
{
    std::lock_guard lock(m_mutex);
    CloseFile(false);
}

void RecHandle::SetTexts(const std::string& plateUtf8, const std::string& alarmUtf8)
{
    std::lock_guard lock(m_mutex);
    m_plate = plateUtf8;
    m_alarm = alarmUtf8;
}

void RecHandle::SetMessageCallback(void* user, RECSTORE_RecMsgCB callback)
{
    std::lock_guard lock(m_mutex);
    m_messageUser = callback ? user : nullptr;
    m_messageCallback = callback;
}

void RecHandle::SetInfoCallback(void* user, RECSTORE_RecInfoCB callback)
{
    std::lock_guard lock(m_mutex);
    m_infoUser = callback ? user : nullptr;
    m_infoCallback = callback;
}

int RecHandle::Input(const void* data, int length, uint32_t frameType, uint32_t time1, uint32_t time2)
{
    if (length < 0 || (!data && length > 0))
        return 1;
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return 1;
    const bool head = frameType == RECSTORE_FRAME_HEAD;
    if (!m_writer) {
        // A file starts with the stream head or a key frame.
        if (!head && frameType != kTagKeyVideo)
            return 0;
        // A failed open leaves m_writer null, so the next head or key frame tries again.
        if (!OpenFile())
            return 1;
    }
    // Between the head and the first key frame nothing can be played back.
    if (!m_keySeen && !head && frameType != kTagKeyVideo)
        return 0;
    if (frameType == kTagKeyVideo)
        m_keySeen = true;
    const int result = PLAYCORE_WriteFrame(m_writer, data, length, PlayerCodeOf(frameType), head ? 0 : time1,
                                           head ? 0 : time2, 0, 0);
    // The writer stays open after a failed write; the next frame tries it again, and a success
    // ends the failure.
    if (result != PLAYCORE_OK) {
        ReportFailure(result);
        return 1;
    }
    ReportRecovered();
    return 0;
}

std::wstring RecHandle::FileName()
{
    std::lock_guard lock(m_mutex);
    return m_writer ? platform::Utf8ToWide(m_path) : std::wstring();
}

void RecHandle::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    // Set before CloseFile, whose callback may call Input on this same thread through the
    // re-entrant lock and must not open a new file.
    m_closed = true;
    CloseFile(true);
    m_messageCallback = nullptr;
    m_messageUser = nullptr;
    m_infoCallback = nullptr;
    m_infoUser = nullptr;
}

std::string RecHandle::PathFor(const std::string& folder, const SYSTEMTIME& end, int attempt) const
{
    // A second recording of the channel within the same second gets a counter beside the plate.
    std::string extra = m_plate;
    // Plate "AB" with attempt 2 gives "AB_2", an empty plate just "2".
    if (attempt > 0)
        extra += (extra.empty() ? "" : "_") + std::to_string(attempt);
    char name[RECSTORE_NAME_SIZE];
    if (!FormatRecName(m_device.c_str(), extra.c_str(), m_start, end, m_channel, m_alarmType, name, sizeof name))
        return {};
    return folder + name;
}

std::string RecHandle::FreePath(const std::string& folder, const SYSTEMTIME& end) const
{
    // An empty path ends the search at once, since a name that does not fit gains nothing from a
    // counter. With all 100 names taken the result is empty as well.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = PathFor(folder, end, attempt);
        if (path.empty() || !PathExists(path))
            return path;
    }
    return {};
}

bool RecHandle::OpenFile()
{
    if (m_root.empty()) {
        ReportFailure(ENOENT);
        return false;
    }
    m_start = platform::GetLocalTime();
    m_folder = DayFolder(m_root, m_device, m_start);
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    const std::string path = error ? std::string() : FreePath(m_folder, m_start);
    if (path.empty()) {
        // With the folder in place, an empty path means that the name did not fit or that every
        // attempt was taken; both are reported as ENAMETOOLONG.
        ReportFailure(error ? error.value() : ENAMETOOLONG);
        return false;
    }
    void* writer = nullptr;
    const int opened = PLAYCORE_OpenWriterEx(&writer, path.c_str(), 0);
    if (opened != PLAYCORE_OK || !writer) {
        ReportFailure(opened);
        return false;
    }
    PLAYCORE_FILE_INFO info{};
    info.stBegin = m_start;
    info.uiChannel = static_cast<uint32_t>(m_channel);
    PLAYCORE_SetFileHead(writer, &info, sizeof info);
    m_writer = writer;
    m_path = path;
    // The length is measured on the steady clock, so setting the system time during a recording
    // does not distort the end time.
    m_opened = std::chrono::steady_clock::now();
    if (m_infoCallback) {
        const std::wstring wide = platform::Utf8ToWide(m_path);
        m_infoCallback(RECSTORE_FILE_OPENED, 0, wide.c_str(), 0, 0, &m_start, 0, 0, 0, 0, m_infoUser);
    }
    return true;
}

void RecHandle::CloseFile(bool report)
{
    if (!m_writer)
        return;
    PLAYCORE_CloseWriter(m_writer);
    m_writer = nullptr;
    m_keySeen = false;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_opened).count();
    // The name carries the end time: the file takes its final name now.
    const SYSTEMTIME end = AddSecondsLocal(m_start, seconds);
    // If the closing name equals the present one, as when no full second has passed, it is kept;
    // FreePath would find the file itself in the way and add a counter.
    const std::string finalPath = PathFor(m_folder, end, 0) == m_path ? m_path : FreePath(m_folder, end);
    // link, not rename: it never replaces a file of that name.
    if (!finalPath.empty() && finalPath != m_path && ::link(m_path.c_str(), finalPath.c_str()) == 0)
        m_path = ::unlink(m_path.c_str()) == 0 ? finalPath : m_path;
    // m_path is the name the file can be found under: still the opening one if link or unlink
    // failed.
    if (report && m_infoCallback) {
        const std::wstring wide = platform::Utf8ToWide(m_path);
        m_infoCallback(RECSTORE_FILE_CLOSED, 0, wide.c_str(), 0, 0, &m_start, 0, 0, 0, 0, m_infoUser);
    }
}

// value is an errno for folder and name trouble, and the player library's code when opening or
// writing fails.
void RecHandle::ReportFailure(int value)
{
    if (m_failing)
        return; // once per failure, not once per frame
    m_failing = true;
    if (m_messageCallback)
        m_messageCallback(1, value, m_messageUser);
}

void RecHandle::ReportRecovered()
{
    if (!m_failing)
        return;
    m_failing = false;
    if (m_messageCallback)
        m_messageCallback(0, 0, m_messageUser);
}

} // namespace recstore
