// Offline-file list and upload rules.
#include "tarvenor/devices/files/ofl_file_rules.h"

#include "base/tick.h"
#include "platform/code_page.h"
#include "tarvenor/devices/files/x_putil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

namespace ofl_file {

// Rules for listing and uploading offline files, tied together by the description field:
// UploadInfo writes it as "number,name" and this split takes it apart again for RowFor. The field
// may be full and unterminated, so it is read with its size. Only the first two parts are kept:
// "7,front,left" gives "7" and "front". The time helpers build and compare the search range, and
// the throttle holds back frequent progress reports.
std::pair<std::string, std::string> SplitDescription(const OflFileInfo& info)
{
    std::vector<std::string> parts;
    xPUtil::Split(OfflineFieldText(info.szDescription, sizeof(info.szDescription)), ",", parts);
    return {parts[0], parts.size() > 1 ? parts[1] : std::string()};
}

std::wstring FormatTime(const SYSTEMTIME& time)
{
    // Six 16-bit numbers of at most five digits and five separators make 35 characters, so the
    // buffer cannot overflow.
    wchar_t text[64];
    std::swprintf(text, 64, L"%4d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute, time.wSecond);
    return text;
}

namespace {

std::wstring OflWide(const std::string& ansi)
{
    return platform::AnsiToWide(ansi);
}

SYSTEMTIME OflDay(std::time_t when, int hour, int minute, int second)
{
    std::tm local{};
    // Only the date and weekday come from the local time; the time of day is the caller's.
    localtime_r(&when, &local);
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    t.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    t.wDay = static_cast<uint16_t>(local.tm_mday);
    t.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

auto OflTimeKey(const SYSTEMTIME& t)
{
    // Tuples compare from the left, so the year decides first and the milliseconds last. The
    // weekday is left out, as it follows from the date.
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

void OflCopyCut(char* field, size_t width, const std::string& text)
{
    // Writes no terminator and leaves the rest of the field alone, so it needs a zeroed record.
    // The cut counts bytes, not characters.
    std::memcpy(field, text.data(), std::min(text.size(), width));
}

} // namespace

RowTexts RowFor(const OflFileEntry& entry, int index)
{
    const auto [number, name] = SplitDescription(entry.info);
    RowTexts row;
    // The index counts from 0, the shown number from 1.
    row.number = std::to_wstring(index + 1);
    row.fileName = OflWide(OfflineFieldText(entry.info.szFileName, sizeof(entry.info.szFileName)));
    row.versionName = OflWide(name);
    row.versionNumber = OflWide(number);
    row.stored = FormatTime(entry.stStored);
    return row;
}

std::pair<SYSTEMTIME, SYSTEMTIME> DefaultRange(std::time_t now)
{
    // 604800 seconds are seven days of 24 hours. The range begins at midnight of the day that
    // instant falls on and ends on the current day, both in local time.
    return {OflDay(now - 604800, 0, 0, 0), OflDay(now, kRangeEndHour, kRangeEndMinute, kRangeEndSecond)};
}

bool RangeValid(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    // Equal times pass, so a range of a single moment is valid.
    return !(OflTimeKey(end) < OflTimeKey(begin));
}

bool LabelValid(const std::wstring& label)
{
    // Counts wide characters, not the bytes the label takes in the record; an empty label passes.
    return label.size() <= kLabelMaxChars;
}

OflFileInfo UploadInfo(const std::wstring& path, const std::wstring& versionNumber, const std::wstring& versionName,
                       const DeviceKind& device)
{
    OflFileInfo info{};
    std::wstring file = path;
    // Both separators become one, so a single search finds the name: "a\b/c.bin" gives "c.bin".
    // The name is copied one byte short of its field, which keeps a closing zero, while the
    // description below may fill its field entirely.
    std::replace(file.begin(), file.end(), L'\\', L'/');
    const size_t slash = file.rfind(L'/');
    if (slash != std::wstring::npos)
        OflCopyCut(info.szFileName, sizeof(info.szFileName) - 1, platform::WideToAnsi(file.substr(slash + 1)));
    info.nFileKind = kOfflineFileKind;
    info.ucProtocol = static_cast<uint8_t>(device.protocol);
    info.ucFactoryType = static_cast<uint8_t>(device.factoryType);
    info.ucDevType = static_cast<uint8_t>(device.devType);
    info.ucDevTypeEx = static_cast<uint8_t>(device.devTypeEx);
    OflCopyCut(info.szDescription, sizeof(info.szDescription),
               platform::WideToAnsi(versionNumber + L"," + versionName));
    return info;
}

std::wstring AddTitle(const std::wstring& caption, const std::wstring& status)
{
    return status.empty() ? caption : caption + L" - " + status;
}

// The period starts at construction, so the first Pass has to wait it out as well.
CProgressThrottle::CProgressThrottle(uint32_t periodMs) : m_periodMs(periodMs), m_last(platform::GetTickCount()) {}

void CProgressThrottle::Restart()
{
    m_last = platform::GetTickCount();
}

bool CProgressThrottle::Pass()
{
    // A refused call leaves m_last alone, so the period runs from the last pass and not from the
    // last call. With a period of 500, calls at 200 and 400 are refused and one at 600 passes;
    // otherwise steady calls could hold it back forever.
    if (!IsTimeElapsed(m_last, m_periodMs))
        return false;
    m_last = platform::GetTickCount();
    return true;
}

} // namespace ofl_file
