// The local recording library's found-file record as a file record.
#include "tarvenor/video/records/sessions/local_record.h"

#include "base/rec_search_records.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace records {

namespace {

// For example, 13:05:09 gives 46800 + 300 + 9 = 47109.
int32_t SecondOfDay(const SYSTEMTIME& time) { return time.wHour * 3600 + time.wMinute * 60 + time.wSecond; }

} // namespace

bool LocalRecordToGpsFile(const void* data, size_t size, _tagGPSFile& out)
{
    if (!data || size < kRecSearchFileSize)
        return false;
    _tagRecSearchFile record;
    // Copied rather than cast, so the library's buffer needs no particular alignment.
    std::memcpy(&record, data, sizeof record);

    const char16_t* path = record.szPath;
    // The search is bounded by the array, so a path that fills it without a terminator is taken
    // whole.
    const size_t pathLength = std::find(path, path + std::size(record.szPath), u'\0') - path;
    const std::string narrow = platform::WideToAnsi(platform::Utf16ToWide(std::u16string_view(path, pathLength)));

    // Starts zeroed and is handed to out only at the end. As at most size - 1 bytes of the name
    // are copied, the zero after them remains as the terminator.
    _tagGPSFile file{};
    const size_t nameLength = std::min(narrow.size(), sizeof file.szFile - 1);
    std::memcpy(file.szFile, narrow.data(), nameLength);
    file.iYear = record.tmBegin.wYear;
    file.iMonth = record.tmBegin.wMonth;
    file.iDay = record.tmBegin.wDay;
    file.iBegin = SecondOfDay(record.tmBegin);
    file.iEnd = SecondOfDay(record.tmEnd);
    file.iValue308 = record.iChannel;
    file.iFileLen = record.iFileLen;
    file.iFileType = record.iFileClass;
    out = file;
    return true;
}

} // namespace records
