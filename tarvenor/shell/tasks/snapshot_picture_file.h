#pragma once
// The temporary file a remote snapshot's pieces are written into, each at its
// offset. A piece whose offset and length reach past the media library's
// picture limit is refused: no gap is zero-filled up to an offset a peer
// chose.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CSnapshotPictureFile {
public:
    CSnapshotPictureFile() = default;
    ~CSnapshotPictureFile(); // closes and deletes the file
    CSnapshotPictureFile(const CSnapshotPictureFile&) = delete;
    CSnapshotPictureFile& operator=(const CSnapshotPictureFile&) = delete;

    // The piece at its offset. The file opens on first use (a temporary
    // name with the given prefix, "wb+"); a gap before the offset is
    // zero-filled. False for a piece past the limit or a failed write.
    bool Put(const uint8_t* data, uint32_t length, uint32_t offset, const wchar_t* prefix);
    // Closes the file; keeps it on disk.
    void Close();
    // Closes and deletes the file; the path becomes empty.
    void Remove();
    // Forgets the file without deleting it (another owner took it).
    void Release();
    // Makes path the picture: the temporary file is closed and deleted.
    void Replace(const std::wstring& path);

    std::FILE* File() const { return m_file.get(); }
    const std::wstring& Path() const { return m_path; }

    // The limit a piece must keep within (offset + length, no wrap).
    static bool PieceFits(uint32_t offset, uint32_t length);

private:
    struct FileClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileClose> m_file;
    std::wstring m_path;
};
