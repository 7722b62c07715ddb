/*
 * Files snapshot pictures on disk and keeps a list of them in memory. AddSnapshotPicture reads the
 * capture folder from the settings, has MakePictureName find an unused name by vehicle and date,
 * copies the temporary file there and appends an entry whose index it returns. ShowPicture takes
 * such an index and hands the file's name to the viewer set before. The entries, the current index
 * and the viewer are guarded by m_lock, and an index holds until RemoveAll.
 */
#include "tarvenor/shell/tasks/capture_record_list.h"

#include "base/file_name_part.h"
#include "base/log_writer.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/shell/export/file_helpers.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace {

std::wstring SafePart(const std::wstring& text)
{
    return platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(text).c_str()));
}

// A path that stat cannot reach for whatever reason counts as absent, so MakePictureName takes it
// as free.
bool FileExists(const std::wstring& path)
{
    struct stat info {};
    return ::stat(platform::WideToUtf8(path).c_str(), &info) == 0;
}

std::tm LocalTime(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Year from 2000 in bits 0-5, month 6-9, day 10-14, hour 15-19, minute 20-25, second 26-31.
// Midnight of 2024-03-05 gives 24 + (3 << 6) + (5 << 10) = 5336. The seconds are in the top bits,
// so packed values do not sort by time.
uint32_t PackLocal(const std::tm& t)
{
    return (static_cast<uint32_t>(t.tm_year + 1900 - 2000) & 0x3F) | ((static_cast<uint32_t>(t.tm_mon + 1) & 0xF) << 6) |
           ((static_cast<uint32_t>(t.tm_mday) & 0x1F) << 10) | ((static_cast<uint32_t>(t.tm_hour) & 0x1F) << 15) |
           ((static_cast<uint32_t>(t.tm_min) & 0x3F) << 20) | ((static_cast<uint32_t>(t.tm_sec) & 0x3F) << 26);
}

} // namespace

// root must end in a slash, as the folder is appended directly. An unknown vehicle 7 on channel 0
// gives root, then 7/2024-03-05/CH1E-20240305-080910.BMP.
std::wstring CCaptureRecordList::MakePictureName(const std::wstring& root, const SnapshotJob& job)
{
    const std::tm t = LocalTime(job.dueTime);
    wchar_t date[32];
    swprintf(date, 32, L"%04d-%02d-%02d/", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    wchar_t stamp[32];
    swprintf(stamp, 32, L"%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
             t.tm_sec);
    std::wstring folder;
    std::wstring base;
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(job.vehicleId)) {
        // Names from the server become one safe part of the path each.
        folder = root + SafePart(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)) + L"(" +
                 SafePart(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO)) + L")/" + date;
        base = SafePart(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, job.channel)) + L"-" + stamp;
    } else {
        folder = root + std::to_wstring(job.vehicleId) + L"/" + date;
        base = L"CH" + std::to_wstring(job.channel + 1) + L"E-" + stamp;
    }
    std::wstring name = folder + base + L".BMP";
    // Two pictures of one channel in the same second would share a name; the later ones get _1, _2
    // and so on.
    for (int n = 1; FileExists(name); ++n)
        name = folder + base + L"_" + std::to_wstring(n) + L".BMP";
    return name;
}

int CCaptureRecordList::AddSnapshotPicture(const SnapshotJob& job, const std::wstring& tempFile)
{
    std::wstring root = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_IMGPATH);
    if (root.empty()) {
        // No capture folder (never so after the settings' start): nothing is
        // written relative to the working folder.
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CCaptureRecordList no capture folder");
        return -1;
    }
    if (root.back() != L'/')
        root += L'/';
    const std::wstring name = MakePictureName(root, job);
    const size_t cut = name.rfind(L'/');
    // The cut keeps the trailing slash, so only the folder part is created and not the picture's
    // name.
    if (cut != std::wstring::npos)
        CreateDirectoryRecursive(name.substr(0, cut + 1), true);
    // With an error_code the copy reports a failure instead of throwing, so the code below runs
    // either way.
    std::error_code error;
    std::filesystem::copy_file(platform::WideToUtf8(tempFile), platform::WideToUtf8(name),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CCaptureRecordList copy failed: %s",
                          error.message().c_str());
    Entry entry;
    entry.vehicleId = job.vehicleId;
    entry.channel = job.channel;
    entry.kind = 0;
    // -1 marks a picture taken without an alarm.
    entry.state = job.alarmFlag ? static_cast<int32_t>(job.alarmType) : -1;
    entry.subType = job.alarmSubType;
    entry.time = PackLocal(LocalTime(job.dueTime));
    entry.fileName = name;
    // Locked only now, so the slow file work does not hold up readers of the list.
    CAutoLock guard(&m_lock);
    m_entries.push_back(std::move(entry));
    return static_cast<int>(m_entries.size()) - 1;
}

int CCaptureRecordList::ShowPicture(int index)
{
    std::wstring file;
    PictureViewer viewer;
    {
        // The name and viewer are copied under the lock and used after it, so a slow viewer does
        // not block other threads.
        CAutoLock guard(&m_lock);
        if (index < 0 || index >= static_cast<int>(m_entries.size()) || m_entries[static_cast<size_t>(index)].fileName.empty())
            return 0;
        m_currentPicture = index;
        file = m_entries[static_cast<size_t>(index)].fileName;
        viewer = m_viewer;
    }
    if (viewer)
        viewer(file);
    return 1;
}

void CCaptureRecordList::SetPictureViewer(PictureViewer viewer)
{
    CAutoLock guard(&m_lock);
    m_viewer = std::move(viewer);
}

int CCaptureRecordList::GetCount() const
{
    CAutoLock guard(&m_lock);
    return static_cast<int>(m_entries.size());
}

bool CCaptureRecordList::GetEntry(int index, Entry& out) const
{
    CAutoLock guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return false;
    out = m_entries[static_cast<size_t>(index)];
    return true;
}

void CCaptureRecordList::RemoveAll()
{
    // Only the list is emptied; the picture files stay on disk.
    CAutoLock guard(&m_lock);
    m_entries.clear();
    m_currentPicture = -1;
}
