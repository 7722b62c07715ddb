#pragma once
// The popup HTML of an operator's marker and the other texts the map pane
// hands the map for a marker. Every text of the marker or of a file name is
// escaped: names and remarks come from other operators through the server.
#include "libdeskbase/model/mapobj/map_records.h"

#include <string>

namespace mappane {

struct MarkerPopupInput {
    int markerId = 0;
    std::wstring picturePath;  // empty when the marker has no picture file
    std::wstring typeName;
    std::wstring remark;
    std::wstring uploadExtension; // of an uploaded area picture, empty when none
    std::wstring typeLabel;    // language text 69102
    std::wstring remarkLabel;  // language text 39793
};

std::wstring MarkerPopupHtml(const MarkerPopupInput& input);

// The uploaded picture's extension kept in the record (at most 4 characters).
std::wstring MarkerUploadExtension(const _tagGPSMapMarker& marker);
// The kind the map draws: a line (4) as the map's line kind.
int MarkerDrawKind(int kind);
// A circle's radius in metres from its two 16-bit halves; empty for other kinds.
std::wstring MarkerExtraText(const _tagGPSMapMarker& marker);

// The popup of an administrative region: its name.
std::wstring RegionPopupHtml(const std::wstring& name);

} // namespace mappane
