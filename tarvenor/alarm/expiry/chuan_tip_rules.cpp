// The document-expiry notices' rules.
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"

#include "platform/code_page.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <numeric>

namespace chuan_tip_rules {

namespace {

// Turns document dates into a days-left value and that value into the texts, colours and sort keys
// of the lists, and also holds the query timing, caption and offline-time rules. DaysLeft checks
// its dates here, counts days with CivilDays and yields the number that StateText, DaysLeftText
// and DaysLeftSortKey each interpret. The functions keep no state between calls, and apart from
// LocalToday, which reads the clock, they work from their arguments.
bool IsCalendarDate(const SYSTEMTIME& t)
{
    static constexpr int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1601 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1)
        return false;
    if (t.wDay > kMonthDays[t.wMonth - 1])
        return false;
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    return !(t.wMonth == 2 && t.wDay == 29 && !leap);
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t CivilDays(int64_t year, int64_t month, int64_t day)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 1970-01-01 the year becomes 1969, the era 4, the day of the year 306 and the day of the
    // era 135080, so the result is 584388 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::wstring Printf(const wchar_t* format, int value)
{
    // Room for the widest int with its sign; the format must take exactly one int.
    wchar_t buffer[32] = {};
    std::swprintf(buffer, 32, format, value);
    return buffer;
}

} // namespace

int DaysLeft(const SYSTEMTIME& expiry, int remindDays, const SYSTEMTIME& today)
{
    if (!IsCalendarDate(expiry) || !IsCalendarDate(today))
        return kExpired;
    // Both at 00:00:00: (E - today + 86399 s) / 86400, truncated towards zero.
    const int64_t seconds = (CivilDays(expiry.wYear, expiry.wMonth, expiry.wDay) -
                             CivilDays(today.wYear, today.wMonth, today.wDay)) * 86400;
    // Three days ahead gives (259200 + 86399) / 86400 = 3. Expiry today gives 86399 / 86400 = 0,
    // so a document already counts as expired on its expiry date.
    const int64_t days = (seconds + 86399) / 86400;
    if (days <= 0)
        return kExpired;
    // Results that get past both tests lie in 1 ... remindDays, so they cannot collide with
    // kNormal (0) or kExpired (-1), and the cast to int loses nothing.
    if (days > remindDays)
        return kNormal;
    return static_cast<int>(days);
}

SYSTEMTIME LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SYSTEMTIME today{};
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    today.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    today.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    today.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    today.wDay = static_cast<uint16_t>(local.tm_mday);
    return today;
}

const wchar_t* StateText(int daysLeft)
{
    if (daysLeft == kExpired)
        return L"Expired";
    if (daysLeft == kNormal)
        return L"Normal";
    return L"Remaid";
}

std::vector<std::pair<std::wstring, COLORREF>> StateColors()
{
    // The texts must match those of StateText exactly, spelling included, because the state text
    // selects the row colour.
    return {{L"Normal", MakeColorRef(0, 128, 0)},
            {L"Remaid", MakeColorRef(184, 134, 11)},
            {L"Expired", MakeColorRef(255, 0, 0)}};
}

std::wstring DaysLeftText(int daysLeft, const std::wstring& expiredText, const std::wstring& countPattern)
{
    if (daysLeft == kExpired)
        return expiredText;
    if (daysLeft == kNormal)
        return std::wstring();
    std::wstring text = countPattern;
    const size_t at = text.find(L"%1");
    const std::wstring number = std::to_wstring(daysLeft);
    // A pattern without "%1" gets the number at its end: "Left " with 5 gives "Left 5", while "%1
    // days" gives "5 days".
    if (at == std::wstring::npos)
        return text + number;
    return text.replace(at, 2, number);
}

std::wstring DaysLeftSortKey(int daysLeft)
{
    if (daysLeft == kExpired)
        return L"ERR";
    if (daysLeft == kNormal)
        return std::wstring();
    // Leading zeros make text order equal number order: "0000000009" sorts before "0000000010".
    // Ascending, the empty key of normal documents comes first, then the fewest days left, then
    // "ERR".
    return Printf(L"%010d", daysLeft);
}

std::wstring IntegerCell(int value, bool sortKey) { return Printf(sortKey ? L"%010d" : L"%d", value); }

std::wstring FieldText(const char* field, size_t size, size_t maxChars)
{
    if (field == nullptr)
        return std::wstring();
    const size_t length = strnlen(field, size);
    std::wstring text = platform::AnsiToWide(std::string_view(field, length));
    // Cut after the conversion, so that the limit counts wide characters and does not split a
    // multi-byte one.
    if (text.size() > maxChars)
        text.resize(maxChars);
    return text;
}

std::vector<int32_t> SortedIds(const std::vector<std::pair<int32_t, std::wstring>>& keyed, bool ascending)
{
    std::vector<size_t> order(keyed.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keyed](size_t a, size_t b) { return keyed[a].second < keyed[b].second; });
    std::vector<int32_t> ids(keyed.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // The sorted order is mirrored, so equal rows turn round too: ids 1, 2, 3 with keys b, a,
        // a give 2, 3, 1 ascending and 1, 3, 2 descending.
        const size_t slot = ascending ? i : order.size() - 1 - i;
        ids[slot] = keyed[order[i]].first;
    }
    return ids;
}

PassStep StepOf(bool running, uint32_t nowTick, uint32_t lastEndTick)
{
    if (running)
        return PassStep::kPoll;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 30000 it yields
    // 30256, which is due.
    return static_cast<uint32_t>(nowTick - lastEndTick) >= kQueryIntervalMs ? PassStep::kStart : PassStep::kWait;
}

std::wstring CaptionWithCount(const std::wstring& caption, int count)
{
    // The last bracket is replaced, so "Permit (A)(3)" with 5 becomes "Permit (A)(5)". A count of
    // 0 is shown as "(0)", unlike in OfflineCaption.
    const size_t open = caption.rfind(L'(');
    const std::wstring base = open == std::wstring::npos ? caption : caption.substr(0, open);
    return base + L"(" + std::to_wstring(count) + L")";
}

std::wstring OfflineCaption(const std::wstring& text, int count)
{
    if (count <= 0)
        return text;
    return text + L"(" + std::to_wstring(count) + L")";
}

int LimitMinutes(int hours)
{
    // Multiplied in 64 bits: 35791394 hours still fit as 2147483640 minutes, one hour more is held
    // at INT_MAX.
    const int64_t minutes = static_cast<int64_t>(std::max(hours, 0)) * 60;
    return minutes > INT_MAX ? INT_MAX : static_cast<int>(minutes);
}

std::wstring OfflineDurationText(int seconds, const std::wstring& daysWord)
{
    if (seconds <= 0)
        return std::wstring();
    const int days = seconds / 86400;
    // 93784 seconds split into 1 day and 02:03:04.
    const int hours = seconds % 86400 / 3600;
    const int minutes = seconds % 3600 / 60;
    const int secs = seconds % 60;
    wchar_t clock[32] = {};
    std::swprintf(clock, 32, L"%02d:%02d:%02d", hours, minutes, secs);
    if (days == 0)
        return clock;
    return std::to_wstring(days) + L" " + daysWord + L" " + clock;
}

int ParseHours(const std::wstring& text)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
        negative = text[at++] == L'-';
    int64_t value = 0;
    // The loop ends once the value passes INT_MAX, so the 64-bit sum cannot overflow however many
    // digits follow. " +12h" gives 12, "abc" and "-5" give 0.
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && value <= INT_MAX)
        value = value * 10 + (text[at++] - L'0');
    if (negative || value <= 0)
        return 0;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace chuan_tip_rules
