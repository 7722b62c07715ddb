// Local names, segment offsets and progress of record downloads.
#include "tarvenor/video/records/queue/download_names.h"
#include "tarvenor/video/records/sessions/offset_ms.h"

#include "base/file_name_part.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libframedec/avdec.h"
#include "platform/code_page.h"

#include <cstring>
#include <cwchar>
#include <cwctype>

namespace rec_queue {

namespace download_names_impl {

std::wstring SafePart(const std::wstring& text)
{
    return platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(text).c_str()));
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail)
{
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::towlower(text[text.size() - tail.size() + i]) != std::towlower(tail[i]))
            return false;
    return true;
}

SYSTEMTIME DayAt(const _tagGPSFile& file, int32_t second)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<uint16_t>(file.iYear);
    time.wMonth = static_cast<uint16_t>(file.iMonth);
    time.wDay = static_cast<uint16_t>(file.iDay);
    // A C++ remainder keeps its sign, so 86400 is added and reduced again: -1 becomes 86399
    // (23:59:59), 86400 becomes 0. The date does not move with it; a second past midnight still
    // gets the file's own day.
    const int32_t ofDay = ((second % 86400) + 86400) % 86400;
    time.wHour = static_cast<uint16_t>(ofDay / 3600);
    time.wMinute = static_cast<uint16_t>(ofDay / 60 % 60);
    time.wSecond = static_cast<uint16_t>(ofDay % 60);
    return time;
}

} // namespace download_names_impl

using namespace download_names_impl;

int StatusTextId(Status status)
{
    switch (status) {
    case Status::kFinished:
        return 27038;
    case Status::kDownloading:
        return 27036;
    case Status::kQueued:
        return 27071;
    case Status::kStopped:
        return 27049;
    case Status::kFailed:
        return 27037;
    }
    return 27037;
}

std::wstring RecordName(const _tagGPSFile& file)
{
    // Bounded by strnlen because a name that fills the whole field has no terminating zero.
    return platform::AnsiToWide(std::string_view(file.szFile, strnlen(file.szFile, sizeof(file.szFile))));
}

std::wstring OwnName(const _tagGPSFile& file)
{
    std::wstring name = RecordName(file);
    // Cut before SafePart, which leaves no separators by which the folder could still be told from
    // the name.
    const size_t cut = name.find_last_of(L"\\/");
    if (cut != std::wstring::npos)
        name = name.substr(cut + 1);
    return SafePart(name);
}

std::wstring PictureName(const _tagGPSFile& file)
{
    const std::wstring name = RecordName(file);
    // Such names are rebuilt from numbers alone and skip SafePart. For 2024-03-05 with iBegin
    // 3661, iFileType 1 and iValue308 0 the result is J20240305-010101110.JPG.
    if (EndsWithNoCase(name, L".picfile")) {
        const SYSTEMTIME time = DayAt(file, file.iBegin);
        wchar_t text[96];
        std::swprintf(text, 96, L"J%04d%02d%02d-%02d%02d%02d%d%d0.JPG", file.iYear, file.iMonth, file.iDay,
                      time.wHour, time.wMinute, time.wSecond, file.iFileType, file.iValue308 + 1);
        return text;
    }
    // The base offset keeps pictures from one merged file apart; with the same local path
    // CDownloadQueue::Add would refuse the second. "12meger.jpg" in some folder, at offset 4096,
    // becomes "12meger_4096.jpg".
    if (EndsWithNoCase(name, L"meger.jpg")) {
        const size_t cut = name.find_last_of(L"\\/");
        if (cut == std::wstring::npos)
            return {};
        std::wstring base = name.substr(cut + 1);
        base.resize(base.size() >= 4 ? base.size() - 4 : 0);
        return SafePart(base + L"_" + std::to_wstring(file.iBaseOffset) + L".jpg");
    }
    return OwnName(file);
}

std::wstring SegmentName(const _tagGPSFile& file, const std::wstring& vehicleName, const std::wstring& alarmText,
                         int32_t segmentBegin, int32_t segmentEnd)
{
    AVDEC_DEC_HANDLE decoder = AVDEC_GetDecHandle();
    if (!decoder)
        decoder = AVDEC_Initialize(0);
    // Both texts are made safe before the library builds the name, since they become part of it.
    const std::string vehicle = platform::WideToUtf8(SafePart(vehicleName));
    const std::string extra = platform::WideToUtf8(SafePart(alarmText));
    const SYSTEMTIME begin = DayAt(file, segmentBegin);
    const SYSTEMTIME end = DayAt(file, segmentEnd);
    char out[AVDEC_REC_NAME_SIZE] = {};
    if (AVDEC_MakeRecNameEx(decoder, vehicle.c_str(), extra.c_str(), &begin, &end, file.iValue308, file.iFileType,
                            out) != 0)
        return {};
    return platform::Utf8ToWide(out);
}

std::wstring AlarmCodeFolder(const std::wstring& downloadFolder, const std::wstring& markerName)
{
    const std::wstring name = download_names_impl::SafePart(markerName);
    // Tested after SafePart, so a marker name that comes out empty also falls back to the plain
    // folder.
    if (name.empty())
        return downloadFolder;
    std::wstring folder = downloadFolder;
    // "/rec" and "Depot" give "/rec/Depot/". An empty download folder gets no slash in front,
    // which would turn the path into one from the root.
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder + name + L"/";
}

std::pair<int32_t, int32_t> SegmentOffsets(const _tagGPSFile& file, int32_t segmentBegin, int32_t segmentEnd)
{
    return {records::OffsetMs(segmentBegin, file.iBegin), records::OffsetMs(segmentEnd, file.iBegin)};
}

std::optional<double> WholeFilePercent(int64_t received, int64_t length)
{
    if (length <= 0)
        return std::nullopt;
    // Converted before multiplying, so large byte counts cannot overflow. The result is not capped
    // at 100; 1500 of 4000 gives 37.5, shown as "37.50%".
    return static_cast<double>(received) * 100.0 / static_cast<double>(length);
}

std::wstring WholeFilePercentText(int64_t received, int64_t length)
{
    const std::optional<double> percent = WholeFilePercent(received, length);
    if (!percent)
        return {};
    wchar_t text[48];
    std::swprintf(text, 48, L"%0.2f%%", *percent);
    return text;
}

bool NeedsRangeChoice(const MethodChoice& choice)
{
    return choice.fileType == kFileTypeRecording && !choice.wholeFileCommand;
}

// Once NeedsRangeChoice holds, a chosen channel, a narrowed range or segmentFlag leads to a
// segment whatever the device reports. A plain whole range does so only at search location 1,
// without property 43, on a device that serves segments; the defaults of MethodChoice, where
// deviceServesSegments is false, therefore give a whole file.
Method ChooseMethod(const MethodChoice& choice)
{
    if (!NeedsRangeChoice(choice))
        return Method::kWholeFile;
    const bool plainWholeRange = !choice.perChannel && choice.rangeIsWholeFile && !choice.segmentFlag;
    if (plainWholeRange &&
        (choice.deviceHasProperty43 || choice.searchLocation != 1 || !choice.deviceServesSegments))
        return Method::kWholeFile;
    return Method::kSegment;
}

std::wstring RowTimeText(const DownloadEntry& entry)
{
    const _tagGPSFile& file = entry.file;
    // A file without a span shows a single time and no day. Otherwise a segment row shows the
    // chosen range, a whole-file row the file's own.
    if (file.iBegin >= file.iEnd)
        return FormatSecond(file.iBegin);
    wchar_t day[32];
    std::swprintf(day, 32, L"%04d-%02d-%02d  ", file.iYear, file.iMonth, file.iDay);
    const bool segment = entry.method == Method::kSegment;
    const int32_t begin = segment ? entry.segmentBegin : file.iBegin;
    const int32_t end = segment ? entry.segmentEnd : file.iEnd;
    return day + FormatSecond(begin) + L" - " + FormatSecond(end);
}

} // namespace rec_queue
