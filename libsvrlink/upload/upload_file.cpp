/*
 * Uploads a file through a send session whose parameter block depends on the kind of upload. A
 * derived class records the path, measures the file where its kind needs that, and stores the
 * block in m_params; StartUpload then opens the file and starts the worker. The session pulls
 * blocks through Seek and ReadNext and hands the server's answer to OnReply, which keeps it for
 * the getters. The open file marks an upload as started, and m_resultLock guards the result shared
 * between the worker and callers.
 */
#include "libsvrlink/upload/upload_file.h"

#include "base/log_writer.h"
#include "base/md5_digest.h"
#include "libsvrlink/transfer/transfer_text.h"
#include "libsvrlink/upload/upgrade_file_info.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Each kind has its own view of the same parameter bytes; the size check stops a record that does
// not fill the general block exactly.
template <typename Record>
void StoreParams(_tagTransferParams& params, const Record& record)
{
    static_assert(sizeof(Record) == sizeof(params));
    std::memcpy(&params, &record, sizeof(params));
}

template <typename Record>
Record LoadParams(const _tagTransferParams& params)
{
    static_assert(sizeof(Record) == sizeof(params));
    Record record;
    std::memcpy(&record, &params, sizeof(record));
    return record;
}

// The wire carries 32-bit sizes.
uint32_t WireSize(uint64_t size) { return static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)); }

} // namespace

// On failure the size is 0 and md5 is left as it was, so callers must go by the return value.
bool UploadMeasureFile(const std::string& path, uint64_t& size, std::string* md5)
{
    size = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    // A file that opens but cannot be measured counts as size 0, and the function still returns
    // true.
    if (fseeko(file, 0, SEEK_END) == 0)
        size = static_cast<uint64_t>(std::max<off_t>(ftello(file), 0));
    if (md5 == nullptr) {
        std::fclose(file);
        return true;
    }
    // Measuring left the position at the end, where the digest would find nothing to read.
    std::rewind(file);
    CMd5Digest digest;
    digest.UpdateFile(file); // closes it
    *md5 = digest.HexText();
    return true;
}

// ---- CULFile ----

CULFile::~CULFile() { StopUpload(); }

// A null path is kept apart from an empty one: with m_hasPath false, StartUpload does not try to
// open anything.
void CULFile::SetNarrowPath(const char* path)
{
    m_narrow = path ? path : "";
    m_isWide = false;
    m_hasPath = path != nullptr;
}

void CULFile::SetWidePath(const wchar_t* path)
{
    m_wide = path ? path : L"";
    m_isWide = true;
    m_hasPath = path != nullptr;
}

std::string CULFile::ShownPath() const { return m_isWide ? platform::WideToAnsi(m_wide) : m_narrow; }

// Wide paths are opened as UTF-8, while ShownPath gives the ANSI spelling that is sent as a name.
// Narrow paths are used as given for both.
std::string CULFile::OpenPath() const { return m_isWide ? platform::WideToUtf8(m_wide) : m_narrow; }

int CULFile::StartUpload()
{
    // An upload already started is left alone.
    if (m_file)
        return 1;
    if (m_hasPath)
        m_file.reset(std::fopen(OpenPath().c_str(), "rb"));
    const int error = m_file ? 0 : errno;
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "StartUpload %08X, error:%d, length:%d",
                      m_file ? static_cast<unsigned>(fileno(m_file.get())) : 0u, error,
                      static_cast<int>(std::min<uint64_t>(m_length, INT_MAX)));
    if (!m_file)
        return 1;
    {
        // Cleared before the worker starts, so the getters do not give out the previous file's
        // name and id during this upload.
        CAutoLock lock(&m_resultLock);
        m_result = _tagUploadResult{};
    }
    // A worker that cannot start (or an earlier one still ending) sends
    // nothing: that is a failed start, not an upload under way.
    if (StartSend() != 1) {
        // Closing the file also clears the mark of a started upload, so a later StartUpload can
        // try again.
        m_file.reset();
        return 1;
    }
    return 0;
}

int CULFile::StopUpload()
{
    if (!m_file)
        return 1;
    // The worker reads through m_file, so it has to stop before the file is closed.
    StopSend();
    m_file.reset();
    return 0;
}

void CULFile::Seek(uint32_t offset)
{
    if (m_file)
        fseeko(m_file.get(), static_cast<off_t>(offset), SEEK_SET);
}

int CULFile::ReadNext(uint8_t* data, uint32_t& length, uint32_t& wordA, uint32_t& wordB)
{
    if (!m_file)
        return 0;
    // Taken before the read, because it is the offset of the block about to be read, not of the
    // one after it.
    const off_t position = ftello(m_file.get());
    // Offsets travel as 32 bits: a file does not go on past them.
    if (position < 0 || static_cast<uint64_t>(position) > UINT32_MAX)
        return 0;
    // length comes in as the room in data and goes out as the bytes read; a block is at most
    // kUploadBlockBytes.
    const size_t room = std::min<uint32_t>(length, kUploadBlockBytes);
    const size_t got = std::fread(data, 1, room, m_file.get());
    // End of file and a read error look the same here: both end the blocks.
    if (got == 0)
        return 0;
    const uint64_t offset = static_cast<uint64_t>(position);
    // Counts up to the start of this block: a 10000-byte file reports 0, 40 and 81.
    // SetProgressLength keeps m_length above 0 for the division, and the cap covers a file that is
    // larger than its stated length.
    const uint64_t percent = std::min<uint64_t>(offset * 100 / m_length, 100);
    ReportMsg(kSessionMsgProgress, static_cast<int>(percent));
    length = static_cast<uint32_t>(got);
    wordB = static_cast<uint32_t>(offset);   // at 8: the block's file offset
    wordA = 0;                               // at 12
    return 1;
}

void CULFile::OnReply(uint8_t type, const uint8_t* payload, uint32_t length)
{
    // A short frame is ignored, as reading a whole result from it would run past the payload;
    // extra bytes at the end are accepted.
    if (type != kStreamFrameUploadResult || length < sizeof(_tagUploadResult))
        return;
    _tagUploadResult result;
    std::memcpy(&result, payload, sizeof(result));
    {
        // Stored before the report, so a listener told of success can already ask for the name and
        // id. The lock ends before ReportMsg, so a listener that calls the getters does not meet
        // it held.
        CAutoLock lock(&m_resultLock);
        m_result = result;
    }
    if (result.iResult == 0)
        ReportMsg(kSessionMsgAccepted, 0);
    else
        ReportMsg(kSessionMsgFailed, result.iResult);
    m_finished = true;
}

void CULFile::GetDestFileName(int& svrId, char* name, size_t size) const
{
    svrId = static_cast<int>(m_answer.uiUnused);
    // The server id is set even when no room for a name is given.
    if (name == nullptr || size == 0)
        return;
    CAutoLock lock(&m_resultLock);
    // The server's field need not be terminated.
    const size_t chars = std::min({strnlen(m_result.szFileName, sizeof(m_result.szFileName)),
                                   sizeof(m_result.szFileName) - 1, size - 1});
    // With size 10 at most 9 characters are copied, and the terminator goes to name[9] at the
    // latest.
    std::memcpy(name, m_result.szFileName, chars);
    name[chars] = '\0';
}

uint32_t CULFile::GetDestFileID() const
{
    CAutoLock lock(&m_resultLock);
    return m_result.uiFileID;
}

// ---- kind 1: upgrade file ----

CULDevUpgradeFile::CULDevUpgradeFile(const _tagUpgradeFileInfo* info, const char* path)
{
    SetNarrowPath(path);
    Init(info);
}

CULDevUpgradeFile::CULDevUpgradeFile(const _tagUpgradeFileInfo* info, const wchar_t* path)
{
    SetWidePath(path);
    Init(info);
}

void CULDevUpgradeFile::Init(const _tagUpgradeFileInfo* info)
{
    _tagUploadUpgradeParams params{};
    params.uiKind = kUploadKindUpgradeFile;
    if (info != nullptr)
        params.info = *info;
    StoreParams(m_params, params);
    // Progress follows the size in the caller's information, not the file itself. A negative or
    // missing size becomes 0, which SetProgressLength turns into 1.
    SetProgressLength(static_cast<uint64_t>(std::max<int32_t>(params.info.iFileSize, 0)));
}

// ---- kind 3: parameter file ----

CULDevParamFile::CULDevParamFile(const char* path)
{
    SetNarrowPath(path);
    Init();
}

CULDevParamFile::CULDevParamFile(const wchar_t* path)
{
    SetWidePath(path);
    Init();
}

void CULDevParamFile::Init()
{
    uint64_t size = 0;
    // A file that cannot be opened is sent down as size 0 here; the failure shows when StartUpload
    // tries to open it.
    if (HasPath())
        UploadMeasureFile(OpenPath(), size, nullptr);
    _tagUploadParamFileParams params{};
    params.uiKind = kUploadKindParamFile;
    params.uiFileSize = WireSize(size);
    StoreParams(m_params, params);
    // Progress uses the full 64-bit size, while the parameter block holds it capped to 32 bits.
    SetProgressLength(size);
}

// ---- kind 6: file named by its MD5 ----

CULFile2SvrMD5::CULFile2SvrMD5(const char* path, int value)
{
    SetNarrowPath(path);
    Init(value);
}

CULFile2SvrMD5::CULFile2SvrMD5(const wchar_t* path, int value)
{
    SetWidePath(path);
    Init(value);
}

void CULFile2SvrMD5::Init(int value)
{
    _tagUploadMd5Params params{};
    params.uiKind = kUploadKindMd5;
    uint64_t size = 0;
    std::string md5;
    // The measuring comes first in the block because the size, MD5, name and value are filled only
    // for a file that could be read.
    if (HasPath() && UploadMeasureFile(OpenPath(), size, &md5)) {
        params.uiFileSize = WireSize(size);
        TransferCopyText(params.szMD5, md5.c_str());
        // Only the part after a separator names the file; a bare name stays empty.
        const std::string shown = ShownPath();
        if (shown.find_last_of("\\/") != std::string::npos)
            TransferCopyText(params.szFileName, UploadPathName(shown).c_str());
        params.iValue = value;
        SetProgressLength(size);
    } else {
        // Drops the path, so StartUpload fails instead of sending a request without an MD5.
        SetNarrowPath(nullptr);
    }
    StoreParams(m_params, params);
}

// ---- kind 7: by MD5 with the caller's information ----

CULFile2SvrMD5Ex::CULFile2SvrMD5Ex()
{
    // Sets the kind at once, because SetFileInfo later loads this block and changes only its
    // information part.
    _tagUploadMd5ExParams params{};
    params.uiKind = kUploadKindMd5Ex;
    StoreParams(m_params, params);
}

void CULFile2SvrMD5Ex::SetFileInfo(const char* path, const uint8_t* info)
{
    SetNarrowPath(path);
    Fill(info);
}

void CULFile2SvrMD5Ex::SetFileInfo(const wchar_t* path, const uint8_t* info)
{
    SetWidePath(path);
    Fill(info);
}

void CULFile2SvrMD5Ex::Fill(const uint8_t* info)
{
    auto params = LoadParams<_tagUploadMd5ExParams>(m_params);
    if (info != nullptr)
        std::memcpy(m_info, info, sizeof(m_info));
    else
        std::memset(m_info, 0, sizeof(m_info));
    // The caller's block goes in first; the measured size and MD5 then overwrite their own places
    // in it.
    std::memcpy(params.ucInfo, m_info, sizeof(params.ucInfo));
    uint64_t size = 0;
    std::string md5;
    if (HasPath() && UploadMeasureFile(OpenPath(), size, &md5)) {
        const uint32_t wire = WireSize(size);
        std::memcpy(params.ucInfo + kUploadInfoSizeOffset, &wire, sizeof(wire));
        std::memset(params.ucInfo + kUploadInfoMd5Offset, 0, kUploadInfoMd5Bytes);
        // Leaves at least one of the cleared bytes as a terminator after the digits.
        std::memcpy(params.ucInfo + kUploadInfoMd5Offset, md5.data(), std::min(md5.size(), kUploadInfoMd5Bytes - 1));
        SetProgressLength(size);
    } else {
        SetNarrowPath(nullptr);
    }
    StoreParams(m_params, params);
}
