/*
 * Joins language texts, names and numbers into the strings a cell shows. Language texts come
 * through the TextSource passed in, and LanguageTexts supplies the one that reads the language
 * table, so the builders depend on their arguments alone.
 */
#include "tarvenor/video/cells/play_texts.h"

#include "controls/base/language.h"

namespace cells {

TextSource LanguageTexts()
{
    return [](int id) { return CLanguage::GetInstance()->GetString(id); };
}

std::wstring VideoRefusedText(int reason, const TextSource& text)
{
    switch (reason) {
    case 1:
        return text(kTextNoVideoModule) + L"," + text(kTextVideoRefused);
    case 2:
        return text(kTextMobileNetwork) + L"," + text(kTextVideoRefused);
    default:
        return text(kTextVideoRefused);
    }
}

std::wstring CellTitle(const std::wstring& text, bool hasVehicle, const std::wstring& vehicleName,
                       const std::wstring& channelName)
{
    // Without a vehicle both names are ignored, even if they are filled.
    if (!hasVehicle)
        return text.empty() ? std::wstring() : L" " + text + L" ";
    if (!text.empty())
        return L" " + text + L" - " + vehicleName + L" - " + channelName;
    if (!channelName.empty())
        return vehicleName + L" - " + channelName;
    return {};
}

std::wstring PollingNoOnlineTitle(const std::wstring& group, const TextSource& text)
{
    return group + L"[" + text(kTextNoOnlineVehicle) + L"]";
}

// Group "A" with 5 of 30 seconds gives "A(5 s/30 s)".
std::wstring PollingProgressTitle(const std::wstring& group, int seconds, int secondsPerPair)
{
    return group + L"(" + std::to_wstring(seconds) + L" s/" + std::to_wstring(secondsPerPair) + L" s)";
}

} // namespace cells
