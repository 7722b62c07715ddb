/*
 * Answers the statistics window's questions from fixed tables and plain calculations, without
 * reading the model or a display. The page number is the key: it leads to a page's button,
 * caption, list and row tag, and decides with the server's generation and level whether the page
 * is offered. The row builder takes tags and durations from here, and the window turns the tags
 * into colours. Nothing is kept between calls except constant tables.
 */
#include "tarvenor/devices/status/dev_costs_rules.h"

#include <cwchar>

namespace dev_costs {

const Page* PageOf(int page)
{
    // The position in the table is the page number, so entries must not be reordered; button ids
    // follow no such order. List A pages have an empty tag because their rows choose one each.
    static const Page kPages[kPageCount] = {
        {1008, 19993, List::B, "Warn_Except_Gps"}, {1014, 19994, List::B, "NoSpeed"},
        {1589, 19992, List::B, "ACC_On"},          {1009, 19985, List::B, "ACC_Off"},
        {1007, 63008, List::B, "Valid_Fail"},      {1005, 39068, List::A, ""},
        {1010, 39814, List::B, "HaveSpeed"},       {1006, 39067, List::C, "NoSpeed"},
        {1004, 10084, List::A, ""},                {1011, 20040, List::A, ""},
        {1012, 10082, List::A, ""},
    };
    return page >= 0 && page < kPageCount ? &kPages[page] : nullptr;
}

bool PageOffered(int page, bool v7, int textLevel)
{
    if (page == 9 || page == 10)
        return v7 && textLevel > 5;
    return PageOf(page) != nullptr;
}

std::wstring LostDurationText(int64_t seconds, const std::wstring& dayText)
{
    if (seconds <= 0)
        return {};
    // 93784 seconds are 1 day with 7384 left over, shown as "1", the day text and "02:03:04"; 3600
    // seconds give "01:00:00" without a day part.
    const long long days = seconds / 86400;
    const int hours = static_cast<int>(seconds % 86400 / 3600);
    const int minutes = static_cast<int>(seconds % 3600 / 60);
    const int secs = static_cast<int>(seconds % 60);
    wchar_t text[128];
    if (days > 0)
        std::swprintf(text, 128, L"%lld %ls %02d:%02d:%02d", days, dayText.c_str(), hours, minutes, secs);
    else
        std::swprintf(text, 128, L"%02d:%02d:%02d", hours, minutes, secs);
    return text;
}

bool FeeRowListed(bool v7, int textLevel, int feeState)
{
    if (v7)
        return textLevel >= 6;
    return feeState == 256 || feeState == 16;
}

uint32_t TagColor(const std::string& tag)
{
    // The colours are in Windows order, blue in the high byte and red in the low one, so 0x0000FF
    // is red and 0x800000 a dark blue.
    static const struct {
        const char* tag;
        uint32_t color;
    } kColors[] = {{"ACC_Off", 0x10988D},   {"ACC_On", 0x800000},          {"HaveSpeed", 0x009900},
                   {"NoSpeed", 0x808080},   {"Valid_Fail", 0xEB23ED},      {"Warn_Except_Gps", 0x0000FF},
                   {"IO_Name", 0xFFC91E}};
    for (const auto& entry : kColors)
        if (tag == entry.tag)
            return entry.color;
    return 0;
}

const char* OperatingStateTag(int state)
{
    switch (state) {
    case 0: return "HaveSpeed";
    case 1: return "NoSpeed";
    case 2: return "Warn_Except_Gps";
    case 3: return "Valid_Fail";
    default: return "";
    }
}

std::wstring WindowTitle(const std::wstring& title, const std::wstring& title2, const std::wstring& caption,
                         int vehicles)
{
    return title + L" " + title2 + L" - " + caption + L"(" + std::to_wstring(vehicles) + L")";
}

std::wstring CountedText(const std::wstring& text, int count)
{
    return text + L"(" + std::to_wstring(count) + L")";
}

} // namespace dev_costs
