// The media-file alarm read as a notice on arbitrary bytes, and the file
// record and local name made of it: short input is refused, texts stay
// inside their fields, the record keeps its terminators and the local name
// never leaves its folder.
#include "tarvenor/video/snapshots/media_file_record.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    media_file::Notice notice;
    const bool read = media_file::ReadNotice(data, size, notice);
    if (read != (size >= media_file::kNoticeSize))
        std::abort();
    if (!read)
        return 0;
    if (notice.idno.size() > 31 || notice.serverPath.size() > 241)
        std::abort();
    _tagGPSFile record;
    std::memset(&record, 0x5A, sizeof record);
    media_file::FillFileRecord(notice, record);
    if (strnlen(record.szFile, sizeof record.szFile) == sizeof record.szFile ||
        strnlen(record.szDevIDNO, sizeof record.szDevIDNO) == sizeof record.szDevIDNO)
        std::abort();
    if (record.iLocation != 2 || record.iBegin != record.iEnd || record.iBegin < 0 || record.iBegin >= 32 * 3600 + 3600)
        std::abort();
    const std::wstring name = media_file::LocalName(notice);
    if (name.find(L'/') != std::wstring::npos || name == L"." || name == L"..")
        std::abort();
    for (wchar_t c : name)
        if (c < 0x20)
            std::abort();
    if (media_file::TimeText(notice.time).empty())
        std::abort();
    return 0;
}
