#pragma once
// Helpers for the operator's map objects: the picture file of a marker and
// the coordinate texts of a marker record.
#include "libdeskbase/model/mapobj/map_records.h"

#include <string>

// <marker picture folder>/<id>.jpg.
std::wstring GetMarkerPicturePath(int markerId);

// The longest coordinate list a line (kind 4) keeps, terminator included.
constexpr size_t kLineTextBytes = 110000;

// Frees the record's heap texts first (FreeMapMarkerTexts), then stores both
// texts in the system code page: a line (kind 4) gets two heap texts of at
// most kLineTextBytes bytes with their terminating zero (longer texts are
// cut), any other kind gets them in its two fixed 256-byte fields (at most
// 255 bytes each). A null record changes nothing. The heap texts belong to
// the record until FreeMapMarkerTexts (or a MapMarkerTextsGuard) frees them.
void SetMapMarkerTexts(const std::wstring& longitudes, const std::wstring& latitudes, _tagGPSMapMarkerEx* record);

// Frees the record's two heap texts and sets them to null; null allowed.
void FreeMapMarkerTexts(_tagGPSMapMarkerEx* record);

// Frees a record's heap texts when it goes out of scope.
class MapMarkerTextsGuard {
public:
    explicit MapMarkerTextsGuard(_tagGPSMapMarkerEx& record) : m_record(record) {}
    ~MapMarkerTextsGuard() { FreeMapMarkerTexts(&m_record); }
    MapMarkerTextsGuard(const MapMarkerTextsGuard&) = delete;
    MapMarkerTextsGuard& operator=(const MapMarkerTextsGuard&) = delete;

private:
    _tagGPSMapMarkerEx& m_record;
};
