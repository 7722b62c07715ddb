// Marker picture paths and marker coordinate texts.
#include "tarvenor/shell/export/map_object_helpers.h"

#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Builds marker picture paths and stores coordinate texts in marker records. A line's texts go
// into heap buffers that the record owns, other kinds' texts into fixed fields inside it.
// SetMapMarkerTexts frees the old heap texts before it stores new ones, and FreeMapMarkerTexts
// leaves null pointers behind, so both can run repeatedly on one record.
char* MarkerHeapText(const std::string& text)
{
    const size_t length = std::min(text.size(), kLineTextBytes - 1);
    auto buffer = std::make_unique<char[]>(length + 1);
    std::memcpy(buffer.get(), text.data(), length);
    buffer[length] = '\0';
    return buffer.release(); // the record owns it until FreeMapMarkerTexts
}

void MarkerCopyToField(char* field, size_t fieldBytes, const std::string& text)
{
    // fieldBytes must be at least 1, or the subtraction wraps. A 300-byte text in a 256-byte field
    // keeps 255 bytes and the zero.
    const size_t length = std::min(text.size(), fieldBytes - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace

std::wstring GetMarkerPicturePath(int markerId)
{
    std::wstring folder = CStaticObject<CMgrConfig>::GetInstance()->GetMarkerPicturFolder();
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    return folder + std::to_wstring(markerId) + L".jpg";
}

void FreeMapMarkerTexts(_tagGPSMapMarkerEx* record)
{
    if (record == nullptr)
        return;
    delete[] record->pJingDu;
    delete[] record->pWeiDu;
    record->pJingDu = nullptr;
    record->pWeiDu = nullptr;
}

void SetMapMarkerTexts(const std::wstring& longitudes, const std::wstring& latitudes, _tagGPSMapMarkerEx* record)
{
    if (record == nullptr)
        return;
    // Runs before the kind is looked at, so a record that was a line and is now another kind keeps
    // no old heap texts. Both pointers must already be null or come from MarkerHeapText, because
    // they are passed to delete[].
    FreeMapMarkerTexts(record);
    const std::string lng = platform::WideToAnsi(longitudes);
    const std::string lat = platform::WideToAnsi(latitudes);
    if (record->marker.nType == MAP_MARKER_LINE) {
        record->pJingDu = MarkerHeapText(lng);
        record->pWeiDu = MarkerHeapText(lat);
        return;
    }
    MarkerCopyToField(record->marker.szJingDu, sizeof record->marker.szJingDu, lng);
    MarkerCopyToField(record->marker.szWeiDu, sizeof record->marker.szWeiDu, lat);
}
