// The marker editor's rules: texts, fields, the saved record and the replies.
#include "tarvenor/fleet/mapobj/dlg_marker_point_rules.h"

#include "base/text_helpers.h"
#include "platform/code_page.h"
#include "tarvenor/shell/export/map_object_helpers.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace marker_point_rules {

namespace {

std::wstring Trimmed(const std::wstring& text)
{
    // Both searches stop at the first character that is not white space, one from each end, so
    // blanks inside the text stay. " North gate " becomes "North gate".
    const auto first = std::find_if_not(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
    const auto last = std::find_if_not(text.rbegin(), text.rend(), [](wchar_t c) { return std::iswspace(c); });
    // For an empty or all-blank text, first is the end and last.base() the beginning. Building a
    // string from that reversed range would be undefined, so it is caught here.
    if (first >= last.base())
        return {};
    return std::wstring(first, last.base());
}

// A field that fills its whole width has no terminator; strnlen stops at the width instead of
// reading on into the next member.
std::string FieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// The first and the last entry of a comma-separated list.
std::pair<std::string, std::string> FirstAndLast(const std::string& list)
{
    const size_t firstEnd = list.find(',');
    const size_t lastStart = list.rfind(',');
    // With a single entry there is no comma: firstEnd is npos, so substr takes the whole list, and
    // the last entry is the list as well. "10,11,12" gives "10" and "12".
    return {list.substr(0, firstEnd), lastStart == std::string::npos ? list : list.substr(lastStart + 1)};
}

} // namespace

bool IsSinglePoint(int kind) { return kind == MAP_MARKER_POINT || kind == MAP_MARKER_CIRCLE; }

int32_t NewTitleTextId(int kind)
{
    switch (kind) {
    case MAP_MARKER_POINT: return 69401;
    case MAP_MARKER_RECTANGLE: return 69410;
    case MAP_MARKER_POLYGON: return 69411;
    case MAP_MARKER_LINE: return 69414;
    case MAP_MARKER_CIRCLE: return 69416;
    default: return 0;
    }
}

std::wstring EditTitle(const std::wstring& editText, const std::wstring& kindText, const std::wstring& name)
{
    return editText + L" - " + kindText + L"(" + name + L")";
}

std::wstring NewTitle(const std::wstring& kindNewText, int kind, const std::wstring& callerTitle)
{
    if (kind == MAP_MARKER_LINE || callerTitle.empty())
        return kindNewText;
    return kindNewText + L" - " + callerTitle;
}

uint32_t RadiusOf(const _tagGPSMapMarker& marker)
{
    // The high half counts units of 65536: low 4464 and high 1 make 70000, and SetRadius splits
    // 70000 back into the same halves.
    return static_cast<uint32_t>(marker.usRadiusLow) | (static_cast<uint32_t>(marker.usRadiusHigh) << 16);
}

void SetRadius(_tagGPSMapMarker& marker, uint32_t metres)
{
    marker.usRadiusLow = static_cast<uint16_t>(metres & 0xFFFF);
    marker.usRadiusHigh = static_cast<uint16_t>(metres >> 16);
}

uint32_t ParseRadius(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    // At most one sign is taken, and only straight after the white space. In "--5" the second sign
    // ends the number before it starts, and the result is 0.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    uint64_t value = 0;
    // Clamping at each digit keeps the next multiplication by ten well inside 64 bits, however
    // long the text is. "4294967296" ends as 4294967295, while "250 m" stops at the blank and
    // gives 250.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - L'0'), UINT32_MAX);
    // A negative radius would turn into a huge circle through the two halves.
    return negative ? 0 : static_cast<uint32_t>(value);
}

CoordinateFields ShowCoordinates(const _tagGPSMapMarkerEx& marker)
{
    const _tagGPSMapMarker& head = marker.marker;
    // Both heap lists must be present. If one is missing, both texts come from the record's own
    // fields, so the pair is always taken from one source.
    const bool heapLists = head.nType == MAP_MARKER_LINE && marker.pJingDu && marker.pWeiDu;
    const std::string longitudes =
        heapLists ? std::string(marker.pJingDu) : FieldText(head.szJingDu, sizeof head.szJingDu);
    const std::string latitudes = heapLists ? std::string(marker.pWeiDu) : FieldText(head.szWeiDu, sizeof head.szWeiDu);
    if (IsSinglePoint(head.nType))
        return {platform::AnsiToWide(longitudes), platform::AnsiToWide(latitudes)};
    if (longitudes.empty() || latitudes.empty())
        return {};
    // From here on each field holds a whole point, not one axis. Longitudes "10,11,12" with
    // latitudes "50,51,52" show "10,50" in the first field and "12,52" in the second.
    const auto [lngFirst, lngLast] = FirstAndLast(longitudes);
    const auto [latFirst, latLast] = FirstAndLast(latitudes);
    return {platform::AnsiToWide(lngFirst + "," + latFirst), platform::AnsiToWide(lngLast + "," + latLast)};
}

void CopyTextToField(const std::wstring& text, bool utf8, char* field, size_t fieldBytes)
{
    if (field == nullptr || fieldBytes == 0)
        return;
    // Clearing the whole field first leaves no remains of a longer earlier text behind the new
    // terminator. The record is copied as a block into the line request, so such bytes would
    // travel along.
    std::memset(field, 0, fieldBytes);
    if (utf8)
        WideToUtf8Cut(text.c_str(), field, static_cast<int>(fieldBytes));
    else
        WideToAnsi(text.c_str(), field, static_cast<int>(fieldBytes));
}

void PrepareFromMap(int kind, const std::wstring& longitudes, const std::wstring& latitudes,
                    const std::wstring& third, const std::wstring& name, const std::wstring& description, bool utf8,
                    _tagGPSMapMarkerEx& marker)
{
    marker.marker.nType = kind;
    // An empty name or description leaves the record's present text alone rather than blanking it.
    if (!name.empty())
        CopyTextToField(name, utf8, marker.marker.szName, sizeof marker.marker.szName);
    if (!description.empty())
        CopyTextToField(description, utf8, marker.marker.szRemark, sizeof marker.marker.szRemark);
    // The copies below write no terminator of their own and rely on these zeros. They also remove
    // the end of a longer earlier colour.
    std::memset(marker.marker.szColor, 0, sizeof marker.marker.szColor);
    if (kind == MAP_MARKER_CIRCLE) {
        // For a circle the third text is used up as the radius, which is why its colour has to be
        // a fixed one.
        SetRadius(marker.marker, ParseRadius(third));
        std::memcpy(marker.marker.szColor, "FF0000", 6);
    } else {
        // At most 9 bytes of colour, the field's last byte stays the terminator.
        const std::string colour = platform::WideToAnsi(third).substr(0, 9);
        std::memcpy(marker.marker.szColor, colour.data(), colour.size());
    }
    SetMapMarkerTexts(longitudes, latitudes, &marker);
}

InputCheck CheckInput(const Input& input)
{
    if (Trimmed(input.name).empty())
        return InputCheck::kEmptyName;
    // Lengths are taken before trimming, so blanks around the text count: 32 characters of name
    // pass and 33 do not. This limits characters only; the byte size of the field is kept later by
    // CopyTextToField.
    if (input.name.size() > static_cast<size_t>(kNameCheckChars) ||
        input.description.size() > static_cast<size_t>(kDescriptionCheckChars))
        return InputCheck::kTooLong;
    return InputCheck::kOk;
}

// Nothing is checked here, so CheckInput has to come first: a blank name would simply be stored as
// an empty one.
void ApplyInput(const Input& input, bool editing, bool utf8, int mapType, _tagGPSMapMarkerEx& marker)
{
    _tagGPSMapMarker& head = marker.marker;
    CopyTextToField(Trimmed(input.name), utf8, head.szName, sizeof head.szName);
    CopyTextToField(Trimmed(input.description), utf8, head.szRemark, sizeof head.szRemark);
    // The colour is written in the legacy code page whatever encoding the store uses for names.
    CopyTextToField(input.colourText, false, head.szColor, sizeof head.szColor);
    head.nMarkerType = input.type;
    head.nShare = input.share;
    // Other kinds keep the radius halves they already have. A circle whose text has no leading
    // digits gets radius 0.
    if (head.nType == MAP_MARKER_CIRCLE)
        SetRadius(head, ParseRadius(input.radiusText));
    head.usMapType = static_cast<uint16_t>(mapType);
    head.ucFlag = editing ? 1 : 0;
}

void BuildLineRequest(const _tagGPSMapMarkerEx& marker, _tagGPSMapLine& line)
{
    // The zeros also serve as terminators: the two copies at the end write at most the field size
    // less one byte, so the last byte of each list stays 0.
    std::memset(&line, 0, sizeof line);
    line.marker = marker.marker;
    const _tagGPSMapMarker& head = marker.marker;
    // Each list falls back to the record's field on its own, and the kind is not looked at, unlike
    // in ShowCoordinates.
    const std::string longitudes =
        marker.pJingDu ? std::string(marker.pJingDu) : FieldText(head.szJingDu, sizeof head.szJingDu);
    const std::string latitudes =
        marker.pWeiDu ? std::string(marker.pWeiDu) : FieldText(head.szWeiDu, sizeof head.szWeiDu);
    std::memcpy(line.szJingDu, longitudes.data(), std::min(longitudes.size(), sizeof line.szJingDu - 1));
    std::memcpy(line.szWeiDu, latitudes.data(), std::min(latitudes.size(), sizeof line.szWeiDu - 1));
}

MarkerResultPlan PlanMarkerResult(bool requestPending, int result, bool editing, bool drawnRealtime,
                                  bool drawnTrack)
{
    MarkerResultPlan plan;
    // With no request pending, the default plan goes back with handled still false, whatever the
    // result code says.
    if (!requestPending)
        return plan;
    plan.handled = true;
    // Any code but 0 is a failure. The plan then neither stores nor redraws, and doneText stays 0,
    // so the dialog has no reason to close.
    if (result != 0) {
        plan.showError = true;
        return plan;
    }
    // Only an edit can have an old drawing to replace. An edit drawn on the real-time map alone
    // gives redrawRealtime true, redrawTrack false and text 69115; a new marker gives no redraw
    // and 10030.
    plan.redrawRealtime = editing && drawnRealtime;
    plan.redrawTrack = editing && drawnTrack;
    plan.storeInModel = true;
    plan.doneText = editing ? kTextEditSaved : kTextNewSaved;
    return plan;
}

uint32_t LineReportMessage(int kind)
{
    // The message numbers do not follow the order of the kinds (1, 2, 3 become 0x1403, 0x1401,
    // 0x1402), so they cannot be computed from the kind.
    switch (kind) {
    case 1: return UM_LINE_ID;
    case 2: return UM_LINE_FAILED;
    case 3: return UM_LINE_SAVED;
    default: return 0;
    }
}

} // namespace marker_point_rules
