// The motion-detection command's snapshot file.
#include "tarvenor/fleet/device_pane/snapshot_temp_file.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace devcmd {

namespace {

// Makes a fresh folder, then a file inside it, and takes the folder away again if the second step
// fails. Pattern copies a template into a writable, null-ended buffer, because mkdtemp and
// mkstemps replace its X characters in place. The finished object owns the folder, so the path is
// good only while the object lives.
std::vector<char> Pattern(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

} // namespace

std::unique_ptr<CSnapshotTempFile> CSnapshotTempFile::Create(const std::string& tempRoot, int vehicleId, int channel)
{
    std::string root = tempRoot.empty() ? std::string("/tmp") : tempRoot;
    if (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::vector<char> folder = Pattern(root + "/tarvenor-snap-XXXXXX");
    if (!mkdtemp(folder.data()))
        return nullptr;
    const std::string folderPath = folder.data();
    std::vector<char> file = Pattern(folderPath + "/PelquinbmpXXXXXX.jpg");
    // The buffer's size counts the closing null, hence the -1. The 4 is the length of ".jpg",
    // which mkstemps must leave alone behind the X characters.
    const int fd = file.size() - 1 <= kMaxSnapshotPath ? mkstemps(file.data(), 4) : -1;
    if (fd < 0) {
        std::error_code error;
        std::filesystem::remove_all(folderPath, error);
        return nullptr;
    }
    close(fd);
    return std::unique_ptr<CSnapshotTempFile>(new CSnapshotTempFile(folderPath, file.data(), vehicleId, channel));
}

CSnapshotTempFile::CSnapshotTempFile(std::string folder, std::string path, int vehicleId, int channel)
    : m_folder(std::move(folder)), m_path(std::move(path)), m_vehicleId(vehicleId), m_channel(channel)
{
}

CSnapshotTempFile::~CSnapshotTempFile()
{
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

} // namespace devcmd
