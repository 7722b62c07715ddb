/*
 * Collects a picture that arrives in pieces into one temporary file and ties the file's life to
 * the object. Put opens the file lazily and writes by offset, so pieces may come in varying order.
 * The stored path decides ownership: while it is set, Remove and the destructor delete that file,
 * and Release gives it up. Close keeps the path.
 */
#include "tarvenor/shell/tasks/snapshot_picture_file.h"

#include "libdeskbase/settings/mgr_config.h"
#include "libmedialink/snap/snap_picture.h"
#include "platform/code_page.h"

#include <unistd.h>

#include <vector>

CSnapshotPictureFile::~CSnapshotPictureFile() { Remove(); }

// The sum is made in 64 bits: offset 0xFFFFFFF0 with length 0x20 gives 0x100000010, where 32 bits
// would wrap to 0x10 and pass.
bool CSnapshotPictureFile::PieceFits(uint32_t offset, uint32_t length)
{
    return static_cast<uint64_t>(offset) + length <= CSnapPicture::kMaxSize;
}

bool CSnapshotPictureFile::Put(const uint8_t* data, uint32_t length, uint32_t offset, const wchar_t* prefix)
{
    if ((data == nullptr && length != 0) || !PieceFits(offset, length))
        return false;
    if (!m_file) {
        if (m_path.empty())
            m_path = CStaticObject<CMgrConfig>::GetInstance()->GetTempFileNameW(prefix);
        if (m_path.empty())
            return false;
        m_file.reset(std::fopen(platform::WideToUtf8(m_path).c_str(), "wb+"));
        if (!m_file)
            return false;
    }
    std::FILE* file = m_file.get();
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    if (end < 0)
        return false;
    // With 1000 bytes on disk and offset 1500, 500 zeros are written, which leaves the position at
    // 1500 for the data.
    if (static_cast<uint64_t>(end) < offset) {
        // Within the limit, so the gap is bounded.
        const std::vector<uint8_t> zeros(offset - static_cast<uint64_t>(end), 0);
        if (std::fwrite(zeros.data(), 1, zeros.size(), file) != zeros.size())
            return false;
    } else if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    return length == 0 || std::fwrite(data, 1, length, file) == length;
}

void CSnapshotPictureFile::Close() { m_file.reset(); }

void CSnapshotPictureFile::Remove()
{
    m_file.reset();
    if (!m_path.empty())
        ::unlink(platform::WideToUtf8(m_path).c_str());
    m_path.clear();
}

void CSnapshotPictureFile::Release()
{
    m_file.reset();
    m_path.clear();
}

// The given file now belongs to this object, so a later Remove or the destructor deletes it.
void CSnapshotPictureFile::Replace(const std::wstring& path)
{
    Remove();
    m_path = path;
}
