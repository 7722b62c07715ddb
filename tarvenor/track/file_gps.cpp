/*
 * Keeps track files in a folder of their own for each server and user, and lists, checks, deletes,
 * saves and loads them there. SetTrackFolder has to succeed first: while m_folder is empty, PathOf
 * returns an empty path and the operations built on it fail. Reading goes through CFileTrackSource
 * to the track file reader. Saving, either in one piece or through a stream that is begun and
 * later finished, first claims the name, so a file that already exists is not replaced.
 */
#include "tarvenor/track/file_gps.h"

#include "base/file_name_part.h"
#include "controls/base/deskbase_helpers.h"
#include "controls/lists/list_ctrl.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"
#include "tarvenor/track/track_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name from outside that may stand as one part of a path, unchanged.
bool IsSingleSafeName(const std::wstring& name)
{
    if (name.empty())
        return false;
    // A name is refused, not repaired: it must survive the trip to UTF-8 and back, and
    // FileNamePart must return it whole. A changed name could otherwise address a different file
    // than the one asked for.
    const std::string utf8 = platform::WideToUtf8(name);
    return platform::Utf8ToWide(utf8) == name && FileNamePart(utf8.c_str()) == utf8;
}

bool HasTrackExtension(const std::wstring& name)
{
    // A bare .gps with nothing before it does not count, while the letter case of the extension
    // does not matter: A.GPS is accepted.
    if (name.size() <= 4)
        return false;
    std::wstring tail = name.substr(name.size() - 4);
    for (wchar_t& c : tail)
        c = static_cast<wchar_t>(std::towlower(c));
    return tail == L".gps";
}

// A regular file opened for reading; never blocks on a pipe or device.
class CFileTrackSource : public ITrackByteSource {
public:
    explicit CFileTrackSource(const std::string& path)
    {
        // O_NONBLOCK keeps the open itself from waiting when the path is a pipe without a writer.
        // The type is then checked on the open descriptor, so the file examined is the one that
        // will be read, even if the path changes meanwhile.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return;
        }
        m_fd = fd;
    }
    ~CFileTrackSource() override
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close it twice.
    CFileTrackSource(const CFileTrackSource&) = delete;
    CFileTrackSource& operator=(const CFileTrackSource&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    size_t Read(void* buffer, size_t size) override
    {
        if (m_fd < 0)
            return 0;
        // A read interrupted by a signal is repeated. Any other error gives 0, which the caller
        // cannot tell from the end of the file.
        for (;;) {
            const ssize_t n = read(m_fd, buffer, size);
            if (n >= 0)
                return static_cast<size_t>(n);
            if (errno != EINTR)
                return 0;
        }
    }

private:
    int m_fd = -1;
};

// Claims the name with an exclusive create, so that no file is overwritten,
// and removes the claim unless the content replaced it.
class CNewFileClaim {
public:
    explicit CNewFileClaim(const std::string& path) : m_path(path)
    {
        // O_CREAT with O_EXCL fails when the name exists, so checking and taking it are one step.
        // The empty file holds the name, which is why the descriptor can be closed at once.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            close(fd);
            m_claimed = true;
        }
    }
    ~CNewFileClaim()
    {
        // Tests m_claimed as well, so a file that was there before, and made the claim fail, is
        // not deleted.
        if (m_claimed && !m_kept)
            unlink(m_path.c_str());
    }
    CNewFileClaim(const CNewFileClaim&) = delete;
    CNewFileClaim& operator=(const CNewFileClaim&) = delete;

    bool Claimed() const { return m_claimed; }
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    bool m_claimed = false;
    bool m_kept = false;
};

// The head starts zeroed, so a short name is followed by zeros. A longer one is cut at the field
// size, and a name that fills the field has no terminating NUL.
_tagTrackFileHead TrackFileHead(int vehicleId, const std::wstring& vehicleName)
{
    _tagTrackFileHead head{};
    std::memcpy(head.szMagic, kTrackFileMagic, sizeof(kTrackFileMagic));
    const std::string narrow = platform::WideToAnsi(vehicleName);
    std::memcpy(head.szVehiName, narrow.data(), std::min(narrow.size(), sizeof(head.szVehiName)));
    head.nVehiID = vehicleId;
    return head;
}

// The file is the head followed by the points exactly as they lie in memory, so a change to the
// layout of _VehicleTrack_S changes the file format. Null entries are skipped, and the file may
// then hold fewer records than the list has entries.
std::string TrackFileBytes(int vehicleId, const std::wstring& vehicleName, const TrackPointList& points)
{
    const _tagTrackFileHead head = TrackFileHead(vehicleId, vehicleName);
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof(head));
    bytes.reserve(sizeof(head) + points.size() * sizeof(_VehicleTrack_S));
    for (const _VehicleTrack_S* point : points) {
        if (point)
            bytes.append(reinterpret_cast<const char*>(point), sizeof(*point));
    }
    return bytes;
}

} // namespace

bool CFileGPS::SetTrackFolder()
{
    const CMgrAppInfo* appInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    return SetTrackFolder(CStaticObject<CMgrConfig>::GetInstance()->GetAppDataPath(), appInfo->GetDirSvrIP(0),
                          appInfo->GetLoginUsr());
}

bool CFileGPS::SetTrackFolder(const std::wstring& appDataPath, const std::wstring& server, const std::wstring& user)
{
    // Cleared before the checks, so a failed call leaves no folder at all instead of the one of
    // the previous login.
    m_folder.clear();
    if (appDataPath.empty() || !IsSingleSafeName(server) || !IsSingleSafeName(user))
        return false;
    std::wstring folder = appDataPath;
    // The data path may come with or without its final slash: /data, server srv and user op give
    // /data/GPSData/srv-op/. The slash at the end matters, because PathOf simply appends the file
    // name.
    if (folder.back() != L'/')
        folder += L'/';
    folder += L"GPSData/" + server + L"-" + user + L"/";
    // True only for a folder that was there already; look for it afterwards.
    CreateDirChainW(folder.c_str());
    std::error_code error;
    if (!std::filesystem::is_directory(platform::WideToUtf8(folder), error))
        return false;
    m_folder = folder;
    return true;
}

// Every file name given to this class is turned into a path here, so this is the place where names
// are refused. Callers must test for the empty result before they use it.
std::string CFileGPS::PathOf(const std::wstring& fileName) const
{
    if (m_folder.empty() || !IsSingleSafeName(fileName))
        return {};
    return platform::WideToUtf8(m_folder + fileName);
}

// Reads only the head. vehicleId is written only when the head has a known form and otherwise
// keeps the caller's value.
bool CFileGPS::CheckTrackFile(const std::wstring& fileName, int& vehicleId)
{
    const std::string path = PathOf(fileName);
    if (path.empty())
        return false;
    CFileTrackSource source(path);
    if (!source.IsOpen())
        return false;
    _tagTrackFileHead head{};
    if (ReadTrackHead(source, head) == TrackFileForm::Unknown)
        return false;
    vehicleId = head.nVehiID;
    return true;
}

bool CFileGPS::DeleteTrackFile(const std::wstring& fileName)
{
    const std::string path = PathOf(fileName);
    return !path.empty() && unlink(path.c_str()) == 0;
}

// With knownOnly set, an empty isKnown accepts no vehicle and the result is empty; without
// knownOnly it is not called.
std::vector<TrackFileEntry> CFileGPS::CollectTrackFiles(bool knownOnly, const std::function<bool(int)>& isKnown)
{
    std::vector<TrackFileEntry> files;
    if (m_folder.empty())
        return files;
    std::error_code error;
    // The error_code forms do not throw for file system errors: a folder that cannot be opened
    // gives an empty list, and an error on the way ends the loop with the files found so far.
    std::filesystem::directory_iterator it(platform::WideToUtf8(m_folder), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::wstring name = platform::Utf8ToWide(it->path().filename().string());
        if (!HasTrackExtension(name))
            continue;
        TrackFileEntry entry;
        entry.fileName = name;
        if (!CheckTrackFile(name, entry.vehicleId))
            continue;
        if (knownOnly && !(isKnown && isKnown(entry.vehicleId)))
            continue;
        struct stat st {};
        // A file that vanished since its head was read is left out.
        if (stat(PathOf(name).c_str(), &st) != 0)
            continue;
        entry.writeTime = FormatFileTime(st.st_mtime);
        files.push_back(std::move(entry));
    }
    // Directory order is unspecified, so sorting gives the list a stable order.
    std::sort(files.begin(), files.end(),
              [](const TrackFileEntry& a, const TrackFileEntry& b) { return a.fileName < b.fileName; });
    return files;
}

void CFileGPS::ListTrackFiles(CListCtrl* list, bool knownOnly)
{
    if (!list)
        return;
    const auto files =
        CollectTrackFiles(knownOnly, [](int deviceId) { return COMMONMGRDEV_FindDvsDeviceByID(deviceId) != 0; });
    for (const TrackFileEntry& file : files) {
        const int row = list->InsertItem(list->GetItemCount(), file.fileName);
        if (row >= 0)
            list->SetItemText(row, 1, file.writeTime);
    }
}

int CFileGPS::SaveTrack(int vehicleId, const std::wstring& vehicleName, const std::wstring& fileName,
                        const TrackPointList& points)
{
    if (points.empty())
        return 0;
    const std::string path = PathOf(fileName);
    if (path.empty())
        return 0;
    // The claim comes before the content is put together, so a name already in use costs no work.
    // If writing fails, the return destroys the claim and with it the empty file.
    CNewFileClaim claim(path);
    if (!claim.Claimed())
        return 0;
    if (!platform::ini::WriteFileAtomically(path, TrackFileBytes(vehicleId, vehicleName, points)))
        return 0;
    // Only after the write has succeeded; without this call the destructor would delete the
    // finished file.
    claim.Keep();
    return 1;
}

// A refused name also cancels the stream, so it does not stay tied to an earlier recording.
bool CFileGPS::BeginTrack(const std::wstring& fileName, CTrackFileStream& stream)
{
    const std::string path = PathOf(fileName);
    if (path.empty()) {
        stream.Cancel();
        return false;
    }
    return stream.Begin(path);
}

// Three outcomes: no value when the stream was not begun for this very path, 0 when the name is
// taken or finishing fails, and 1 when the file is in place.
std::optional<int> CFileGPS::FinishTrack(int vehicleId, const std::wstring& vehicleName, const std::wstring& fileName,
                                         CTrackFileStream& stream)
{
    const std::string path = PathOf(fileName);
    if (path.empty() || stream.Path() != path) {
        // Begun for another name or folder (or not at all).
        stream.Cancel();
        return std::nullopt;
    }
    // The name is claimed only now, not in BeginTrack, so a file created under it during the
    // recording makes this return 0.
    CNewFileClaim claim(path);
    if (!claim.Claimed()) {
        stream.Cancel();
        return 0;
    }
    // The head is handed over at the end, after the points. On failure the claim is dropped on
    // return, as Keep is not reached.
    if (!stream.Finish(TrackFileHead(vehicleId, vehicleName)))
        return 0;
    claim.Keep();
    return 1;
}

int CFileGPS::LoadTrack(const std::wstring& fileName, TrackPointList& points, int& vehicleId,
                        std::string& vehicleName, CObjPool<_VehicleTrack_S>& pool, int& distanceMileage,
                        int& firstPlausible, int& lastPlausible)
{
    const std::string path = PathOf(fileName);
    if (path.empty())
        return 0;
    CFileTrackSource source(path);
    if (!source.IsOpen())
        return 0;
    // Works on copies of the three values, so a failed load leaves the caller's as they were. The
    // points, vehicle id and name go to the reader directly and have no such protection.
    TrackLoadState state{distanceMileage, firstPlausible, lastPlausible};
    if (!ReadTrackFile(source, points, vehicleId, vehicleName, pool, state))
        return 0;
    distanceMileage = state.distanceMileage;
    firstPlausible = state.firstPlausible;
    lastPlausible = state.lastPlausible;
    return 1;
}

std::wstring CFileGPS::FormatFileTime(time_t time)
{
    struct tm local {};
    if (!localtime_r(&time, &local))
        return {};
    wchar_t text[64];
    // tm_year counts from 1900 and tm_mon from 0, so March is stored as 2 and printed as 03. A
    // time that localtime_r cannot convert gives an empty text above.
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%4d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}
