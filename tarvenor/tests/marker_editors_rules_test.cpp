// The marker editor's and the search area editor's rules without a window:
// titles, shown coordinates, a marker prepared from the map, the checks and
// the saved record (names cut at whole characters), the line request and
// what the server's replies do.
#include "platform/code_page.h"
#include "tarvenor/fleet/mapobj/dlg_fence_time_rules.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point_rules.h"
#include "tarvenor/shell/export/map_object_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

namespace mpr = marker_point_rules;
namespace ftr = fence_time_rules;

// The read is bounded by the width, so a field filled to its last byte without a terminator comes
// back at full width instead of running into its neighbour.
std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

// Builds a marker whose other members, heap list pointers included, start at zero. The copies into
// szJingDu and szWeiDu are unbounded, so callers must pass lists that fit with their terminator. A
// line with long lists sets pJingDu and pWeiDu itself.
_tagGPSMapMarkerEx Marker(int kind, const char* lngs, const char* lats)
{
    _tagGPSMapMarkerEx m{};
    m.marker.nType = kind;
    std::strcpy(m.marker.szJingDu, lngs);
    std::strcpy(m.marker.szWeiDu, lats);
    return m;
}

TEST(MarkerEditorRules, TitlesByKind)
{
    struct Row {
        int kind;
        int32_t newText;
        const wchar_t* newTitle; // with the caller's title "Area search"
    };
    // Of these kinds only the line drops the caller's title. Kind 7 has text id 0 but still gets
    // the title appended, so the two functions treat a kind independently of each other.
    const Row rows[] = {
        {MAP_MARKER_POINT, 69401, L"New - Area search"}, {MAP_MARKER_RECTANGLE, 69410, L"New - Area search"},
        {MAP_MARKER_POLYGON, 69411, L"New - Area search"}, {MAP_MARKER_LINE, 69414, L"New"},
        {MAP_MARKER_CIRCLE, 69416, L"New - Area search"}, {7, 0, L"New - Area search"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(mpr::NewTitleTextId(row.kind), row.newText);
        EXPECT_EQ(mpr::NewTitle(L"New", row.kind, L"Area search"), row.newTitle);
        // With an empty caller's title the text stands alone, without a dangling " - ", whatever
        // the kind in the table.
        EXPECT_EQ(mpr::NewTitle(L"New", row.kind, L""), L"New");
    }
    EXPECT_EQ(mpr::EditTitle(L"Edit", L"Circle", L"Yard"), L"Edit - Circle(Yard)");
    // The flag chooses the form: true puts the area's name in brackets after the edit text, false
    // gives the second text and ignores the name.
    EXPECT_EQ(ftr::Title(true, L"Edit", L"New area", L"Gate"), L"Edit(Gate)");
    EXPECT_EQ(ftr::Title(false, L"Edit", L"New area", L"Gate"), L"New area");
}

TEST(MarkerEditorRules, ShownCoordinatesPerKind)
{
    char lineLngs[] = "113.1,113.2,113.3";
    char lineLats[] = "22.1,22.2,22.3";
    // The inline lists stay empty, so the expected line coordinates can only come from the heap
    // lists. Those are local arrays here: they must outlive the rows, and nothing may free them.
    _tagGPSMapMarkerEx line = Marker(MAP_MARKER_LINE, "", "");
    line.pJingDu = lineLngs;
    line.pWeiDu = lineLats;
    struct Row {
        const char* name;
        _tagGPSMapMarkerEx marker;
        const wchar_t* longitude;
        const wchar_t* latitude;
    };
    // A point or circle shows its two values as they are. The other kinds pair the lists by
    // position: the first field gets the first point and the second the last, so "1,2,3,4" with
    // "5,6,7,8" gives "1,5" and "4,8". With one point both fields show it, and if either list is
    // empty both stay blank.
    const Row rows[] = {
        {"point", Marker(MAP_MARKER_POINT, "113.5", "22.5"), L"113.5", L"22.5"},
        {"circle", Marker(MAP_MARKER_CIRCLE, "113.5", "22.5"), L"113.5", L"22.5"},
        {"rectangle", Marker(MAP_MARKER_RECTANGLE, "113.1,113.9", "22.1,22.9"), L"113.1,22.1", L"113.9,22.9"},
        {"polygon", Marker(MAP_MARKER_POLYGON, "1,2,3,4", "5,6,7,8"), L"1,5", L"4,8"},
        {"one-point polygon", Marker(MAP_MARKER_POLYGON, "1", "5"), L"1,5", L"1,5"},
        {"empty longitudes", Marker(MAP_MARKER_POLYGON, "", "5,6,7"), L"", L""},
        {"empty latitudes", Marker(MAP_MARKER_RECTANGLE, "1,2", ""), L"", L""},
        {"line from its heap lists", line, L"113.1,22.1", L"113.3,22.3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const mpr::CoordinateFields shown = mpr::ShowCoordinates(row.marker);
        EXPECT_EQ(shown.longitude, row.longitude);
        EXPECT_EQ(shown.latitude, row.latitude);
    }
}

TEST(MarkerEditorRules, PreparedFromTheMap)
{
    struct Row {
        int kind;
        const wchar_t* third;
        const char* colour;
        uint32_t radius;
    };
    // The third text is a radius for a circle and a colour for the other kinds, and a circle is
    // expected to come out as FF0000. Radius text may have leading spaces and trailing letters.
    // Negative or non-numeric text gives 0, and a number too large for 32 bits stops at
    // UINT32_MAX. 70000 is 1 * 65536 + 4464, so it needs the high half as well.
    const Row rows[] = {
        {MAP_MARKER_CIRCLE, L"1500", "FF0000", 1500},
        {MAP_MARKER_CIRCLE, L" 70000m", "FF0000", 70000}, // both halves
        {MAP_MARKER_CIRCLE, L"-20", "FF0000", 0},
        {MAP_MARKER_CIRCLE, L"wide", "FF0000", 0},
        {MAP_MARKER_CIRCLE, L"99999999999", "FF0000", UINT32_MAX},
        {MAP_MARKER_POLYGON, L"00FF00", "00FF00", 0},
        {MAP_MARKER_RECTANGLE, L"0123456789ABC", "012345678", 0}, // at most 9 bytes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.colour);
        _tagGPSMapMarkerEx m{};
        // Declared after the marker, so it is destroyed first, while the marker it refers to still
        // exists.
        MapMarkerTextsGuard guard(m);
        // A name set beforehand shows that an empty name argument leaves the field alone instead
        // of clearing it.
        std::strcpy(m.marker.szName, "kept");
        mpr::PrepareFromMap(row.kind, L"113.5", L"22.5", row.third, L"", L"", false, m);
        EXPECT_EQ(m.marker.nType, row.kind);
        EXPECT_EQ(Field(m.marker.szColor, sizeof m.marker.szColor), row.colour);
        EXPECT_EQ(mpr::RadiusOf(m.marker), row.radius);
        EXPECT_EQ(Field(m.marker.szJingDu, 256), "113.5");
        EXPECT_EQ(Field(m.marker.szWeiDu, 256), "22.5");
        EXPECT_EQ(Field(m.marker.szName, 32), "kept"); // no name given
    }
    // The counterpart with name and description given: both are stored, and a radius of 10 fits
    // the low half and leaves the high half 0.
    _tagGPSMapMarkerEx m{};
    mpr::PrepareFromMap(MAP_MARKER_CIRCLE, L"1", L"2", L"10", L"Ring", L"North", true, m);
    EXPECT_EQ(Field(m.marker.szName, 32), "Ring");
    EXPECT_EQ(Field(m.marker.szRemark, 64), "North");
    EXPECT_EQ(m.marker.usRadiusLow, 10);
    EXPECT_EQ(m.marker.usRadiusHigh, 0);
}

TEST(MarkerEditorRules, InputChecks)
{
    struct Row {
        std::wstring name;
        std::wstring description;
        mpr::InputCheck expected;
    };
    // The limits are inclusive and count characters: 32 for the name and 64 for the description
    // pass, 33 and 65 do not. A name of spaces counts as empty. Passing does not mean the text is
    // stored uncut, because the fields are measured in encoded bytes including the terminator.
    const Row rows[] = {
        {L"", L"", mpr::InputCheck::kEmptyName},
        {L"   ", L"", mpr::InputCheck::kEmptyName},
        {std::wstring(31, L'n'), std::wstring(63, L'd'), mpr::InputCheck::kOk},
        {std::wstring(32, L'n'), std::wstring(64, L'd'), mpr::InputCheck::kOk},
        {std::wstring(33, L'n'), L"", mpr::InputCheck::kTooLong},
        {L"n", std::wstring(65, L'd'), mpr::InputCheck::kTooLong},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.size());
        mpr::Input input;
        input.name = row.name;
        input.description = row.description;
        EXPECT_EQ(mpr::CheckInput(input), row.expected);
    }
}

TEST(MarkerEditorRules, SavedRecordKeepsKindAndCoordinates)
{
    _tagGPSMapMarkerEx m = Marker(MAP_MARKER_CIRCLE, "113.5", "22.5");
    m.marker.nID = 77;
    const _tagGPSMapMarkerEx before = m;
    mpr::Input input;
    // 34 characters as typed, but 31 once the spaces around them are trimmed, which is the longest
    // single-byte text a 32-byte field holds with its terminator.
    input.name = L"  " + std::wstring(31, L'x') + L" ";
    input.description = L" gate ";
    input.colourText = L"12AB34";
    // 65537 is 1 * 65536 + 1, so both halves must become 1. A radius cut to 16 bits would leave
    // the high half 0.
    input.radiusText = L"65537";
    input.type = 5;
    input.share = 1;
    // The first flag says the marker is being edited and ends up in ucFlag, the second selects
    // UTF-8 for the texts, and the number goes to usMapType.
    mpr::ApplyInput(input, true, true, 2, m);
    EXPECT_EQ(Field(m.marker.szName, 32), std::string(31, 'x')); // 31 characters stored whole
    EXPECT_EQ(Field(m.marker.szRemark, 64), "gate");
    EXPECT_EQ(Field(m.marker.szColor, 10), "12AB34");
    EXPECT_EQ(m.marker.nMarkerType, 5);
    EXPECT_EQ(m.marker.nShare, 1);
    EXPECT_EQ(m.marker.usRadiusLow, 1);
    EXPECT_EQ(m.marker.usRadiusHigh, 1);
    EXPECT_EQ(m.marker.usMapType, 2);
    EXPECT_EQ(m.marker.ucFlag, 1);
    EXPECT_EQ(m.marker.nID, 77);
    // The 512 bytes start at szJingDu and run on through szWeiDu, 256 bytes each, so one
    // comparison covers both lists. It relies on the two fields being adjacent.
    EXPECT_EQ(std::memcmp(m.marker.szJingDu, before.marker.szJingDu, 512), 0);

    // Not a circle: the radius stays; a new marker has no edit flag.
    _tagGPSMapMarkerEx area = Marker(MAP_MARKER_POLYGON, "1,2,3", "4,5,6");
    // The input still carries the radius text 65537 from above, so the zero radius expected below
    // shows that the text is ignored for a polygon.
    input.name = L"Area";
    mpr::ApplyInput(input, false, false, 0, area);
    EXPECT_EQ(mpr::RadiusOf(area.marker), 0u);
    EXPECT_EQ(area.marker.ucFlag, 0);
}

// A name or description cut to its field ends on a whole character, in
// UTF-8 and in the legacy code page (GBK), so the stored text decodes to a
// prefix of what was typed.
TEST(MarkerEditorRules, NamesAndDescriptionsAreCutAtWholeCharacters)
{
    // Each of these characters takes two bytes in GBK and three in UTF-8, so the same text reaches
    // the end of a field at different places.
    const std::wstring cjk16(16, L'\x8F66');                 // GBK 32 bytes, UTF-8 48
    const std::wstring ab10 = L"ab" + std::wstring(10, L'\x8F66'); // UTF-8 32 bytes
    const std::wstring desc = L"d" + std::wstring(32, L'\x8F86');  // GBK 65 bytes
    struct Row {
        const char* name;
        std::wstring text;
        bool utf8;
        size_t field;
        size_t keptChars;
    };
    // One byte of each field is kept for the terminator. A 32-byte field holds 31 bytes: 15 GBK
    // characters or 10 UTF-8 ones, 30 bytes either way. "ab" plus nine UTF-8 characters takes 29
    // bytes and a tenth would need 32, so 11 characters remain. In 64 bytes the description keeps
    // 1 + 31 * 2 = 63 bytes in GBK, and 1 + 20 * 3 = 61 in UTF-8.
    const Row rows[] = {
        {"GBK name of 16 characters", cjk16, false, 32, 15},
        {"UTF-8 name of 16 characters", cjk16, true, 32, 10},
        {"UTF-8 name cut in its last character", ab10, true, 32, 11},
        {"GBK description", desc, false, 64, 32},
        {"UTF-8 description", desc, true, 64, 21},
        {"GBK name that fits", std::wstring(15, L'\x8F66') + L"a", false, 32, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char field[64];
        // The filler leaves no zero byte behind, so a copy that forgets the terminator is read at
        // full width and fails the size check.
        std::memset(field, 'Z', sizeof field);
        mpr::CopyTextToField(row.text, row.utf8, field, row.field);
        const std::string stored = Field(field, row.field);
        ASSERT_LT(stored.size(), row.field);
        const std::wstring back = row.utf8 ? platform::Utf8ToWide(stored) : platform::AnsiToWide(stored);
        EXPECT_EQ(back, row.text.substr(0, row.keptChars));
    }

    // Through the editors: the marker editor's model encoding, the search
    // area editor's legacy code page.
    _tagGPSMapMarkerEx m = Marker(MAP_MARKER_POINT, "1", "2");
    mpr::Input input;
    input.name = cjk16;
    mpr::ApplyInput(input, false, true, 0, m);
    EXPECT_EQ(platform::Utf8ToWide(Field(m.marker.szName, 32)), cjk16.substr(0, 10));
    _tagGPSMapMarker area = Marker(MAP_MARKER_RECTANGLE, "1,2", "3,4").marker;
    // This editor takes no encoding flag. The first argument is the colour, here 0, and both texts
    // go to the legacy code page.
    ftr::ApplyOk(0, cjk16, desc, area);
    EXPECT_EQ(platform::AnsiToWide(Field(area.szName, 32)), cjk16.substr(0, 15));
    EXPECT_EQ(platform::AnsiToWide(Field(area.szRemark, 64)), desc.substr(0, 32));
}

TEST(MarkerEditorRules, LineRequestCarriesTheListsTerminated)
{
    // Longer than the request's list field, so the copy has to cut it: 109999 characters stay and
    // the last of the 110000 bytes is the terminator.
    std::string longLngs(120000, '1');
    char lats[] = "22.1,22.2";
    _tagGPSMapMarkerEx m = Marker(MAP_MARKER_LINE, "", "");
    m.marker.nID = 9;
    std::strcpy(m.marker.szName, "Road");
    m.pJingDu = longLngs.data();
    m.pWeiDu = lats;
    auto line = std::make_unique<_tagGPSMapLine>();
    // Nonzero filler makes any byte the builder leaves unwritten visible, above all a missing
    // terminator after either list.
    std::memset(line.get(), 0x55, sizeof *line);
    mpr::BuildLineRequest(m, *line);
    EXPECT_EQ(std::memcmp(&line->marker, &m.marker, sizeof m.marker), 0);
    EXPECT_EQ(strnlen(line->szJingDu, sizeof line->szJingDu), 109999u);
    EXPECT_EQ(Field(line->szWeiDu, sizeof line->szWeiDu), "22.1,22.2");
    // The short list ends long before this byte, which must be zero all the same and not the 0x55
    // filler.
    EXPECT_EQ(line->szWeiDu[sizeof line->szWeiDu - 1], '\0');
}

TEST(MarkerEditorRules, RepliesDecideRedrawModelAndClose)
{
    struct Row {
        const char* name;
        bool pending;
        int result;
        bool editing, realtime, track;
        mpr::MarkerResultPlan expected;
    };
    // A reply that is no longer awaited leaves the whole plan at its defaults, even with result 0.
    // An error is handled and shown but stores nothing. Success stores the marker, and a redraw is
    // planned only for an edit, on each map where the marker is drawn.
    const Row rows[] = {
        {"late reply", false, 0, true, true, true, {}},
        {"server error", true, 22, true, true, true, {true, true, false, false, false, 0}},
        {"new marker", true, 0, false, true, true, {true, false, false, false, true, 10030}},
        {"edit drawn on both maps", true, 0, true, true, true, {true, false, true, true, true, 69115}},
        {"edit drawn on the real-time map only", true, 0, true, true, false, {true, false, true, false, true, 69115}},
        {"edit drawn nowhere", true, 0, true, false, false, {true, false, false, false, true, 69115}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const mpr::MarkerResultPlan plan = mpr::PlanMarkerResult(row.pending, row.result, row.editing, row.realtime,
                                                                 row.track);
        EXPECT_EQ(plan.handled, row.expected.handled);
        EXPECT_EQ(plan.showError, row.expected.showError);
        EXPECT_EQ(plan.redrawRealtime, row.expected.redrawRealtime);
        EXPECT_EQ(plan.redrawTrack, row.expected.redrawTrack);
        EXPECT_EQ(plan.storeInModel, row.expected.storeInModel);
        EXPECT_EQ(plan.doneText, row.expected.doneText);
    }
    // The three messages do not follow the order of the arguments, so an added offset cannot
    // replace the mapping. 0 has no message and gives 0.
    EXPECT_EQ(mpr::LineReportMessage(1), 0x1403u);
    EXPECT_EQ(mpr::LineReportMessage(2), 0x1401u);
    EXPECT_EQ(mpr::LineReportMessage(3), 0x1402u);
    EXPECT_EQ(mpr::LineReportMessage(0), 0u);
}

TEST(FenceTimeRules, ColourTextReadAndWrittenBack)
{
    struct Row {
        const char* text;
        COLORREF colour;
        const char* written;
    };
    // The text is red, green, blue while COLORREF keeps red in its lowest byte, so "FF0000" reads
    // as 0x0000FF. Short text is read as a number: "FF" is 0000FF, which is blue. Text without hex
    // digits gives black, and writing back always yields six capital digits.
    const Row rows[] = {
        {"00FF00", 0x00FF00, "00FF00"}, {"FF0000", 0x0000FF, "FF0000"}, {"0000FF", 0xFF0000, "0000FF"},
        {"12ab34", 0x34AB12, "12AB34"}, {"", 0, "000000"},            {"zz", 0, "000000"},
        {"FF", 0xFF0000, "0000FF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        char field[10] = {};
        std::strcpy(field, row.text);
        EXPECT_EQ(ftr::ColourOfText(field, sizeof field), row.colour);
        EXPECT_EQ(ftr::TextOfColour(row.colour), row.written);
    }
}

TEST(FenceTimeRules, OkWritesColourNameAndDescriptionOnly)
{
    _tagGPSMapMarker area = Marker(MAP_MARKER_POLYGON, "1,2,3", "4,5,6").marker;
    area.nID = 299998;
    std::strcpy(area.szColor, "00FF00");
    const _tagGPSMapMarker before = area;
    // Pure green, untouched, is written back unchanged.
    ftr::ApplyOk(ftr::ColourOfText(area.szColor, sizeof area.szColor), L"ABCDEFGHIJKLMNOP", L"note", area);
    EXPECT_EQ(Field(area.szColor, 10), "00FF00");
    EXPECT_EQ(Field(area.szName, 32), "ABCDEFGHIJKLMNOP"); // 16 characters stored whole
    EXPECT_EQ(Field(area.szRemark, 64), "note");
    // Together the three comparisons cover the bytes before the name, both coordinate lists, and
    // everything from usRadiusLow to the end of the record. Moving a member within the record
    // changes what they protect.
    EXPECT_EQ(std::memcmp(&area, &before, offsetof(_tagGPSMapMarker, szName)), 0);
    EXPECT_EQ(std::memcmp(area.szJingDu, before.szJingDu, 512), 0);
    EXPECT_EQ(std::memcmp(&area.usRadiusLow, &before.usRadiusLow, sizeof area - offsetof(_tagGPSMapMarker, usRadiusLow)),
              0);
}

} // namespace
