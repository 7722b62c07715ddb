// Alarm marker rules: marker types and the popup text.
#include "tarvenor/alarm/markers/alarm_marker_rules.h"

#include "libdeskbase/model/helpers/html_status.h"

namespace alarm_markers {

bool IsMarkerType(int alarmType)
{
    return alarmType == 35 || alarmType == 36 || alarmType == 38 || alarmType == 123;
}

std::wstring BuildPopupHtml(const std::array<std::wstring, 5>& labels, const std::array<std::wstring, 5>& values)
{
    static const std::wstring kSpan = L"<span class =\"b\">";
    std::wstring html;
    // Device, address and plug-in texts come from outside: the map renders
    // the popup as HTML, so they are escaped.
    for (size_t line = 0; line < labels.size(); ++line)
        html += kSpan + HtmlEscape(labels[line]) + L":</span>" + HtmlEscape(values[line]) + L"<br/>";
    return html;
}

} // namespace alarm_markers
