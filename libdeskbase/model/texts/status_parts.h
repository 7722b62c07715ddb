#pragma once
// The pieces every status, alarm and extra text is built from: separators,
// appended parts and the routing of an alarm through the user's shield.
#include <string>
#include <string_view>

namespace deskbase {

// Appends the separator unless the text is empty or already ends with it.
inline void AddSeparator(std::wstring& text, std::wstring_view separator)
{
    if (text.empty())
        return;
    if (text.size() >= separator.size() && std::wstring_view(text).substr(text.size() - separator.size()) == separator)
        return;
    text += separator;
}

// Appends the part after the separator; an empty part changes nothing.
inline void AddStringStatus(std::wstring& text, std::wstring_view part, std::wstring_view separator)
{
    if (part.empty())
        return;
    AddSeparator(text, separator);
    text += part;
}

// An alarm fragment: its text goes to the shield target when forced or when
// the user shields its alarm type, else to the alarm text, with ", ". With
// the qualifier, "(" text 20046 ")" follows in the alarm text either way.
void RouteAlarm(std::wstring& alarm, std::wstring& shieldTarget, int alarmType, std::wstring_view text,
                bool force, bool qualifier);

} // namespace deskbase
