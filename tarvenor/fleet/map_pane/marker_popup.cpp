// Marker popup HTML and marker texts for the map.
#include "tarvenor/fleet/map_pane/marker_popup.h"

#include "libdeskbase/model/helpers/html_status.h"

#include <cstddef>
#include <cstring>

namespace mappane {

namespace {

// The picture extension lies in the record's reserved bytes after the flag.
constexpr size_t kUploadExtensionOffset = 643;
// Five bytes hold four characters and a closing zero, the bound that MarkerUploadExtension reads
// by.
constexpr size_t kUploadExtensionBytes = 5;
// Both checks stop the build if the record layout shifts, since the extension would then be read
// from other data.
static_assert(offsetof(_tagGPSMapMarker, cReserve1) == kUploadExtensionOffset);
static_assert(sizeof(_tagGPSMapMarker::cReserve1) == kUploadExtensionBytes);

void AppendLabelled(std::wstring& html, const std::wstring& label, const std::wstring& value)
{
    html += L"<span class =\"b\">";
    html += HtmlEscape(label);
    html += L":</span>";
    html += HtmlEscape(value);
    html += L"<br/>";
}

} // namespace

// Each part is added when its input is not empty, in the fixed order picture, type, remark,
// uploaded picture; with no inputs the result is an empty string.
std::wstring MarkerPopupHtml(const MarkerPopupInput& input)
{
    std::wstring html;
    if (!input.picturePath.empty())
        html += L"<img weight=\"200\" height=\"100\" src=\"" + HtmlEscape(input.picturePath) + L"\"/> <br/>";
    if (!input.typeName.empty())
        AppendLabelled(html, input.typeLabel, input.typeName);
    if (!input.remark.empty())
        AppendLabelled(html, input.remarkLabel, input.remark);
    // Marker 12 with the extension jpg yields ../../../upload/area/12.jpg.
    if (!input.uploadExtension.empty())
        html += L"<span class ='b'><img style='width:220px;height:120px;' src='../../../upload/area/" +
                std::to_wstring(input.markerId) + L"." + HtmlEscape(input.uploadExtension) + L"'/></span>";
    return html;
}

std::wstring MarkerUploadExtension(const _tagGPSMapMarker& marker)
{
    std::wstring extension;
    // The bound ends the loop after index 3 even when the field has no zero. The cast through
    // unsigned char keeps a byte such as 0xE9 from being sign-extended when it is widened.
    for (size_t i = 0; i + 1 < kUploadExtensionBytes && marker.cReserve1[i] != 0; ++i)
        extension += static_cast<wchar_t>(static_cast<unsigned char>(marker.cReserve1[i]));
    return extension;
}

int MarkerDrawKind(int kind) { return kind == MAP_MARKER_LINE ? 9 : kind; }

std::wstring MarkerExtraText(const _tagGPSMapMarker& marker)
{
    if (marker.nType != MAP_MARKER_CIRCLE)
        return {};
    // The high half counts in steps of 65536: high 1 and low 34464 give 65536 + 34464 = 100000.
    const uint32_t radius = (static_cast<uint32_t>(marker.usRadiusHigh) << 16) | marker.usRadiusLow;
    return std::to_wstring(static_cast<int32_t>(radius));
}

std::wstring RegionPopupHtml(const std::wstring& name) { return HtmlEscape(name); }

} // namespace mappane
