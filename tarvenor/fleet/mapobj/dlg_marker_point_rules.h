#pragma once
// What the marker editor decides without a window: its texts by kind, the
// fields it shows for a marker, a new marker prepared from the map, the
// checks and the record it saves, the line request, and what a server
// reply does.
#include "libdeskbase/model/mapobj/map_records.h"

#include <cstdint>
#include <string>

namespace marker_point_rules {

// Messages of the editor.
constexpr uint32_t UM_MARKER_RESULT = 0x1400; // the marker request's library message
constexpr uint32_t UM_LINE_FAILED = 0x1401;
constexpr uint32_t UM_LINE_SAVED = 0x1402;
constexpr uint32_t UM_LINE_ID = 0x1403;       // wParam the new id
constexpr uint32_t UM_MARKER_IGNORED = 0x1404;

enum TextId : int32_t {
    kTextGroup = 69402,
    kTextLongitude = 69403,
    kTextLatitude = 69404,
    kTextAreaFirstPoint = 69412,
    kTextAreaLastPoint = 69413,
    kTextName = 69405,
    kTextShareLabel = 69408,
    kTextTypeLabel = 69409,
    kTextRadius = 82308,
    kTextDescription = 69406,
    kTextOk = 10001,
    kTextCancel = 10003,
    kTextColour = 33103,
    kTextRadiusUnit = 69510,
    kTextEditTitle = 10035,
    kTextSaving = 10032,
    kTextEmptyName = 69407,
    kTextNotShared = 69417,
    kTextShared = 69408,
    kTextEditSaved = 69115,
    kTextNewSaved = 10030,
    kTextLineFailed = 69415,
    kTextPicture = 39074,
    kTextFailed = 39923,
};

// Field limits, in characters as typed and in bytes as stored.
constexpr int kNameChars = 31;
constexpr int kDescriptionChars = 63;
constexpr int kNameCheckChars = 32;
constexpr int kDescriptionCheckChars = 64;

// Points and circles show one coordinate; areas and lines their first and last point.
bool IsSinglePoint(int kind);
// The title of a new marker of this kind (69401, 69410, 69411, 69414, 69416), 0 for others.
int32_t NewTitleTextId(int kind);
// "%s - %s(%s)" of the edit text, the kind text and the name.
std::wstring EditTitle(const std::wstring& editText, const std::wstring& kindText, const std::wstring& name);
// The new-marker text, then " - " and the caller's title when there is one
// (not for lines).
std::wstring NewTitle(const std::wstring& kindNewText, int kind, const std::wstring& callerTitle);

// The circle radius from its two halves, and back.
uint32_t RadiusOf(const _tagGPSMapMarker& marker);
void SetRadius(_tagGPSMapMarker& marker, uint32_t metres);
// A radius text read as the map and the edit give it: leading digits after
// white space and a sign; 0 for none or a negative number; at most 2^32 - 1.
uint32_t ParseRadius(const std::wstring& text);

// What the two read-only coordinate fields show: a point's or circle's
// texts; for other kinds "%s,%s" of the first and of the last point, both
// empty when either list is empty. A line's lists are its heap texts.
struct CoordinateFields {
    std::wstring longitude;
    std::wstring latitude;
};
CoordinateFields ShowCoordinates(const _tagGPSMapMarkerEx& marker);

// A new marker from a drawn shape: kind; name and description when given
// (in the store's encoding); a circle takes the third text as its radius and
// colour "FF0000", other kinds the third text as colour (at most 9 bytes);
// the coordinates go in by SetMapMarkerTexts. The record's old lists are freed.
void PrepareFromMap(int kind, const std::wstring& longitudes, const std::wstring& latitudes,
                    const std::wstring& third, const std::wstring& name, const std::wstring& description, bool utf8,
                    _tagGPSMapMarkerEx& marker);

// Writes text into a field of fieldBytes (terminator included) in UTF-8 or
// the legacy code page, cut at a whole character.
void CopyTextToField(const std::wstring& text, bool utf8, char* field, size_t fieldBytes);

// What OK reads from the controls.
struct Input {
    std::wstring name;
    std::wstring description;
    std::wstring colourText; // "RRGGBB" of the picker
    std::wstring radiusText; // circles only
    int type = -1;           // item data of the type combo
    int share = 0;           // index of the share combo
};
enum class InputCheck { kOk, kEmptyName, kTooLong };
// An empty (trimmed) name, or a name over 32 or a description over 64 characters.
InputCheck CheckInput(const Input& input);
// Writes the input into the record: trimmed name and description in the
// store's encoding, colour, type, share, a circle's radius, the map type and
// the edit flag. Kind, id and coordinates stay.
void ApplyInput(const Input& input, bool editing, bool utf8, int mapType, _tagGPSMapMarkerEx& marker);

// The line request: the record's 672 bytes, then its two lists (each at
// most 109,999 bytes and terminated).
void BuildLineRequest(const _tagGPSMapMarkerEx& marker, _tagGPSMapLine& line);

// What a reply of the marker request (0x1400) does.
struct MarkerResultPlan {
    bool handled = false;        // false: a late reply, only released
    bool showError = false;      // the result code's text; the fields are enabled again
    bool redrawRealtime = false; // an edit: deleted and drawn again on the real-time map
    bool redrawTrack = false;    // ... on the track page's map
    bool storeInModel = false;   // replaced (edit) or added with the new id
    int32_t doneText = 0;        // 69115 or 10030, then the dialog closes with OK
};
MarkerResultPlan PlanMarkerResult(bool requestPending, int result, bool editing, bool drawnRealtime,
                                  bool drawnTrack);

// What a line report does: kind 1 carries the new id (0x1403), kind 3 saved
// (0x1402), kind 2 failed (0x1401); other kinds post nothing (0).
uint32_t LineReportMessage(int kind);

} // namespace marker_point_rules
