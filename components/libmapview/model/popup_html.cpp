/*
 * Assembles popup markup for vehicles, markers and track markers. Each builder starts with the
 * bold title, then appends its parts in display order; plain texts pass through EscapeHtml, while
 * texts that are markup already are appended untouched. Empty parts add no line.
 */
#include "components/libmapview/model/popup_html.h"

namespace mapview {

namespace {

void AddPlainLine(std::wstring& html, const std::wstring& text)
{
    if (text.empty())
        return;
    html += EscapeHtml(text);
    html += L"<br/>";
}

std::wstring Title(const std::wstring& name)
{
    return name.empty() ? std::wstring() : L"<b>" + EscapeHtml(name) + L"</b><br/>";
}

} // namespace

std::wstring EscapeHtml(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&#39;"; break;
        // Takes the line feed of a pair along, so a carriage return and line feed together give
        // one break, not two; a lone carriage return still gets its own.
        case L'\r':
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            out += L"<br/>";
            break;
        case L'\n': out += L"<br/>"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::wstring VehiclePopupHtml(const VehicleView& vehicle, const std::wstring& statusText)
{
    std::wstring html = Title(vehicle.name);
    // The status text replaces the stored popup rather than joining it, and unlike the popup it is
    // escaped.
    if (!statusText.empty()) {
        html += EscapeHtml(statusText);
        html += L"<br/>";
    } else if (!vehicle.popup.empty()) {
        html += vehicle.popup;
        html += L"<br/>";
    }
    AddPlainLine(html, vehicle.speed);
    AddPlainLine(html, vehicle.time);
    return html;
}

std::wstring MarkerPopupHtml(const std::wstring& name, const std::wstring& popupHtml, const std::wstring& label)
{
    std::wstring html = Title(name);
    AddPlainLine(html, label);
    html += popupHtml;
    return html;
}

std::wstring TrackMarkerPopupHtml(const TrackMarker& marker)
{
    std::wstring html = Title(marker.label);
    // The status is markup already (labelled lines whose values the program escaped).
    if (!marker.status.empty()) {
        html += marker.status;
        // Avoids a doubled break when the status already closes its last line.
        if (!marker.status.ends_with(L"<br/>"))
            html += L"<br/>";
    }
    AddPlainLine(html, marker.speed);
    AddPlainLine(html, marker.time);
    AddPlainLine(html, marker.extra);
    return html;
}

} // namespace mapview
