// The vehicle record: its texts under both text rules and both server
// generations, the record getters and setters, and the merge of a
// device-information change (types 1, 3 and others, and its reads bounded
// by the change record).
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include "libdeskbase/tests/model_fixture.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vehicle_texts_test {

namespace {

using model_test::Put;
using model_test::Text;

// A raw view of a record for checks by offset.
const uint8_t* Bytes(const _tagGPSDevInfo& rec) { return reinterpret_cast<const uint8_t*>(&rec); }
// Offers a writable byte view, so a test can plant text at positions that belong to no named
// field. The caller must keep the offset and the text inside the record.
template <typename T>
char* Raw(T& rec, size_t offset)
{
    return reinterpret_cast<char*>(&rec) + offset;
}

// Filling a field to its full width this way leaves no room for a terminator, so a reader has only
// the field's width to stop at.
std::string Repeat(char c, size_t n) { return std::string(n, c); }

class VehicleTextsTest : public model_test::ModelTest {
protected:
    // Sets the record through SetDevInfo, as the loading code does.
    static void Load(CVehicleBase& v, const _tagGPSDevInfo& rec) { v.SetDevInfo(&rec); }
};

// With UTF-8 texts the extension is appended only when the head supplies its full 31 bytes.
// Without the flag the two fields are alternatives: the longer one is the name and a tie goes to
// the head. On generation 7 the number in szIDNO replaces both.
TEST_F(VehicleTextsTest, NameFromHeadAndExtension)
{
    // 26 letters, 10 digits and 4 more letters make 40 bytes, which the first case splits into 31
    // for the head and 9 for the extension.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    // Ten three-byte characters and one byte fill the head's 31 bytes; the
    // rest of the name follows in the extension.
    const std::string wide = "\xE8\xBD\xA6\xE8\xBD\xA6\xE8\xBD\xA6\xE8\xBD\xA6\xE8\xBD\xA6"
                             "\xE8\xBD\xA6\xE8\xBD\xA6\xE8\xBD\xA6\xE8\xBD\xA6\xE8\xBD\xA6"
                             "X";
    struct Case {
        const char* what;
        bool utf8;
        bool v7;
        std::string idno, name, nameEx;
        std::wstring expected;
    };
    // The pairs of cases mark the limits: 32 filled head bytes give 31 characters with UTF-8 but
    // 32 without, and the same number and name fields give "NUM-7" on generation 7 but "name-6" on
    // generation 6.
    const Case cases[] = {
        {"utf8 long name split 31 + 9", true, false, "", forty.substr(0, 31), forty.substr(31),
         L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"},
        {"utf8 split behind multi-byte head", true, false, "", wide, "\xE8\xBD\xA6YZ",
         L"\x8F66\x8F66\x8F66\x8F66\x8F66\x8F66\x8F66\x8F66\x8F66\x8F66X\x8F66YZ"},
        {"utf8 short head hides the extension", true, false, "", "0123456789", "EXTENSION", L"0123456789"},
        {"utf8 only 31 head bytes are used", true, false, "", Repeat('h', 32), "", std::wstring(31, L'h')},
        {"utf8 generation 7 takes the number", true, true, "V7-NUMBER", "name", "", L"V7-NUMBER"},
        {"ansi longer extension wins", false, false, "", "abc", "abcdef", L"abcdef"},
        {"ansi equal lengths keep the head", false, false, "", "head01", "ext001", L"head01"},
        {"ansi longer head wins", false, false, "", "longhead", "ext", L"longhead"},
        {"ansi full head without terminator", false, false, "", Repeat('n', 32), "", std::wstring(32, L'n')},
        {"ansi code page text", false, false, "", "\xB3\xB5 1", "", L"\x8F66 1"},
        {"ansi generation 7 takes the number", false, true, "NUM-7", "name-6", "", L"NUM-7"},
        {"ansi generation 6 takes the name", false, false, "NUM-7", "name-6", "", L"name-6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUtf8(c.utf8);
        SetServerV7(c.v7);
        // A fresh zeroed record for each case means a field shorter than its width ends at a zero,
        // and nothing carries over from the case before.
        _tagGPSDevInfo rec{};
        Put(rec.szIDNO, c.idno);
        Put(rec.szName, c.name);
        Put(rec.szNameEx, c.nameEx);
        CVehicleBase v;
        Load(v, rec);
        EXPECT_EQ(c.expected, v.GetName());
    }
}

TEST_F(VehicleTextsTest, NameExtension)
{
    _tagGPSDevInfo rec{};
    // A second filled text shows that the getter reads the extension and no other field.
    Put(rec.szSIM, "13800000000");
    Put(rec.szNameEx, "\xE8\xBD\xA6-ext");
    CVehicleBase v;
    Load(v, rec);
    // The flag can change after the record is loaded because the bytes are converted when a text
    // is read, not when the record is set.
    SetUtf8(true);
    EXPECT_EQ(L"\x8F66-ext", v.GetNameEx());

    // Without the UTF-8 flag the extension too, from the ANSI code page.
    Put(rec.szNameEx, "\xB3\xB5-ext");
    Load(v, rec);
    SetUtf8(false);
    EXPECT_EQ(L"\x8F66-ext", v.GetNameEx());

    // A full extension is read to its end and no further.
    Put(rec.szNameEx, Repeat('e', 94));
    // The 94 filled bytes hold no terminator, so the width alone ends the read; a nonzero value
    // here would add a character if a read ran on into it.
    rec.cProtocol = 'P';
    Load(v, rec);
    EXPECT_EQ(std::wstring(94, L'e'), v.GetNameEx());
}

// A channel has its own name only if its index is below both the record's count and the twelve
// fields, and its field is not empty. Otherwise the result is text 10004 followed by the index
// plus one.
TEST_F(VehicleTextsTest, ChannelNames)
{
    struct Case {
        const char* what;
        bool utf8;
        uint8_t count;
        unsigned index;
        std::wstring expected;
    };
    // Index 3 of 4 has an empty field and gives "4". Index 4 equals the count and gives "5". With
    // a count of 255 the limit of twelve fields still turns index 12 into "13".
    const Case cases[] = {
        {"named channel", false, 4, 0, L"Front"},
        {"empty field", false, 4, 3, Text(10004) + L"4"},
        {"at the count", false, 4, 4, Text(10004) + L"5"},
        {"field without terminator", false, 12, 11, std::wstring(16, L'c')},
        {"index 12 has no field", false, 255, 12, Text(10004) + L"13"},
        {"huge index", false, 255, 100000, Text(10004) + L"100001"},
        {"utf8 named channel", true, 4, 1, L"Rear"},
        {"utf8 empty field", true, 4, 2, Text(10004) + L"3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUtf8(c.utf8);
        _tagGPSDevInfo rec{};
        // The type matters here: a type-3 record on a generation-6 server would make the UTF-8
        // reader look 4 bytes earlier.
        rec.nDevType = 1;
        rec.ucChnCount = c.count;
        Put(rec.Names.szChnName[0], "Front");
        Put(rec.Names.szChnName[1], "Rear");
        Put(rec.Names.szChnName[11], Repeat('c', 16));
        // The twelve channel fields span offsets 236 to 427 and this field starts at 428, so a
        // reader that trusted the count of 255 for index 12 would return this text.
        Put(rec.Names.szIONameHigh[0], "next field");
        CVehicleBase v;
        Load(v, rec);
        EXPECT_EQ(c.expected, v.GetChnName(c.index));
    }
}

// A type-3 change merged on a generation-6 server leaves its channel names
// 4 bytes early; only the UTF-8 reader of such a record follows them.
TEST_F(VehicleTextsTest, ChannelNamesOfShiftedBlock)
{
    _tagGPSDevInfo rec{};
    rec.ucChnCount = 12;
    // The text starts 4 bytes before the standard first channel field at 236, so a reader of the
    // standard layout skips "Shif" and sees "ted0".
    std::strcpy(Raw(rec, 232), "Shifted0");
    std::strcpy(Raw(rec, 264), "S2");
    std::strcpy(Raw(rec, 232 + 16 * 11), "S11");
    struct Case {
        const char* what;
        bool utf8;
        bool v7;
        int devType;
        unsigned index;
        std::wstring expected;
    };
    // The shifted position needs UTF-8, generation 6 and type 3 together. Each of the last three
    // cases drops one of these conditions and falls back to the standard offset.
    const Case cases[] = {
        {"utf8 gen 6 type 3", true, false, 3, 0, L"Shifted0"},
        {"utf8 gen 6 type 3, empty", true, false, 3, 1, Text(10004) + L"2"},
        {"utf8 gen 6 type 3, third", true, false, 3, 2, L"S2"},
        {"utf8 gen 6 type 3, last", true, false, 3, 11, L"S11"},
        {"utf8 gen 7 type 3", true, true, 3, 0, L"ted0"},
        {"ansi gen 6 type 3", false, false, 3, 0, L"ted0"},
        {"utf8 gen 6 type 1", true, false, 1, 0, L"ted0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUtf8(c.utf8);
        SetServerV7(c.v7);
        rec.nDevType = c.devType;
        CVehicleBase v;
        Load(v, rec);
        EXPECT_EQ(c.expected, v.GetChnName(c.index));
    }
}

// Twelve input names lie in two arrays: indexes 0 to 7 in szIONameLow and 8 to 11 in szIONameHigh.
// An empty or nonexistent field gives "IO_ " and the index plus one, under both text rules.
TEST_F(VehicleTextsTest, InputNames)
{
    _tagGPSDevInfo rec{};
    Put(rec.Names.szIONameLow[1], "Door");
    Put(rec.Names.szIONameLow[7], Repeat('d', 16));
    Put(rec.Names.szIONameHigh[0], "Input 9");
    Put(rec.Names.szIONameHigh[3], "Input 12");
    // This field begins at 620, directly behind the eight low names (492 + 8 * 16). It would show
    // up if index 8 were read from the low array, or if the full name at index 7 were read past
    // its 16 bytes.
    Put(rec.Names.szTempName[0], "not an input");
    rec.Names.ucIOCount = 2; // does not bound the names
    struct Case {
        unsigned index;
        std::wstring expected;
    };
    // The number in the fallback is printed as a signed 32-bit value: 4000000000 + 1 wraps to
    // 4000000001 - 4294967296 = -294967295.
    const Case cases[] = {
        {0, L"IO_ 1"},         {1, L"Door"},          {7, std::wstring(16, L'd')}, {8, L"Input 9"},
        {9, L"IO_ 10"},        {11, L"Input 12"},     {12, L"IO_ 13"},             {4000000000u, L"IO_ -294967295"},
    };
    for (bool utf8 : {false, true}) {
        SetUtf8(utf8);
        CVehicleBase v;
        Load(v, rec);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            EXPECT_EQ(c.expected, v.GetIOName(c.index));
        }
    }
}

// The count limits the sensor names only under the UTF-8 rule. Without the flag all four fields
// are read whatever the count says, and in both modes an index of 4 or more gets the numbered
// fallback.
TEST_F(VehicleTextsTest, TemperatureSensorNames)
{
    _tagGPSDevInfo rec{};
    rec.Names.ucTempCount = 1;
    Put(rec.Names.szTempName[0], "Cold box");
    Put(rec.Names.szTempName[1], "Freezer");
    Put(rec.Names.szTempName[3], Repeat('t', 16));
    // Text A starts at 684, right behind the fourth sensor field, so reading index 4 as a field or
    // running past the unterminated index 3 would expose it.
    Put(rec.Names.szTextA, "not a sensor");
    struct Case {
        bool utf8;
        unsigned index;
        std::wstring expected;
    };
    const Case cases[] = {
        {true, 0, L"Cold box"},
        // With UTF-8 texts the count bounds the names, even a named one.
        {true, 1, Text(39600) + L"2"},
        {true, 3, Text(39600) + L"4"},
        // Without, every one of the four fields is read.
        {false, 1, L"Freezer"},
        {false, 2, Text(39600) + L"3"},
        {false, 3, std::wstring(16, L't')},
        {false, 4, Text(39600) + L"5"},
        {true, 4, Text(39600) + L"5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.utf8) + " " + std::to_string(c.index));
        SetUtf8(c.utf8);
        CVehicleBase v;
        Load(v, rec);
        EXPECT_EQ(c.expected, v.GetExtraName(c.index));
    }
}

// Texts A to D, F and G are plain 16-byte fields that read the same under both rules. Text E
// differs: its continuation lies in a separate field, and whether it is read depends on the flag,
// the server generation and the type.
TEST_F(VehicleTextsTest, FreeTexts)
{
    _tagGPSDevInfo rec{};
    rec.nDevType = 1;
    Put(rec.Names.szTextA, "Text A");
    Put(rec.Names.szTextB, Repeat('b', 16));
    Put(rec.Names.szTextC, "Text C");
    Put(rec.Names.szTextD, "Text D");
    Put(rec.Names.szTextE, "0123456789abcdef"); // 16 bytes, no terminator
    Put(rec.Names.szTextF, "Driver");
    Put(rec.Names.szTextG, "13900000000");
    Put(rec.Names.szTextEEx, "-continued");
    CVehicleBase v;
    Load(v, rec);

    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8);
        SetUtf8(utf8);
        EXPECT_EQ(L"Text A", v.GetTextA());
        EXPECT_EQ(std::wstring(16, L'b'), v.GetTextB());
        EXPECT_EQ(L"Text C", v.GetTextC());
        EXPECT_EQ(L"Text D", v.GetTextD());
        EXPECT_EQ(L"Driver", v.GetTextF());
        EXPECT_EQ(L"13900000000", v.GetTextG());
    }

    // Text E: the field alone without the flag; with it 15 bytes and the
    // continuation.
    SetUtf8(false);
    // Without the flag all 16 bytes count, including the final "f", and the continuation is
    // ignored.
    EXPECT_EQ(L"0123456789abcdef", v.GetTextE());
    SetUtf8(true);
    // The sixteenth byte is dropped even though it holds a character, so "f" disappears between
    // "e" and the continuation.
    EXPECT_EQ(L"0123456789abcde-continued", v.GetTextE());
    Put(rec.Names.szTextEEx, Repeat('x', 40));
    Load(v, rec);
    // The longest result is 15 + 40 = 55 characters, with neither field holding a terminator.
    EXPECT_EQ(L"0123456789abcde" + std::wstring(40, L'x'), v.GetTextE());
    Put(rec.Names.szTextEEx, "");
    Load(v, rec);
    // An empty continuation does not bring the sixteenth byte back.
    EXPECT_EQ(L"0123456789abcde", v.GetTextE());
    // Like the name, a text that ends before its 15 bytes hides whatever the continuation holds.
    Put(rec.Names.szTextE, "short");
    Put(rec.Names.szTextEEx, "hidden");
    Load(v, rec);
    EXPECT_EQ(L"short", v.GetTextE());

    // A type-3 record on a generation-6 server has names where text E is.
    rec.nDevType = 3;
    Load(v, rec);
    // Text E comes back empty only while UTF-8, generation 6 and type 3 coincide. The checks below
    // lift the generation and then the flag, and the same bytes are readable again.
    EXPECT_EQ(L"", v.GetTextE());
    SetServerV7(true);
    EXPECT_EQ(L"short", v.GetTextE());
    SetUtf8(false);
    SetServerV7(false);
    EXPECT_EQ(L"short", v.GetTextE());
}

TEST_F(VehicleTextsTest, PlateColourAndGeneration7State)
{
    CVehicleBase v;
    _tagGPSDevInfo rec{};
    // Values 0 to 4 map to texts 10089 to 10093 in order; anything above shares the text of 0.
    const std::pair<uint8_t, int> colours[] = {{0, 10089}, {1, 10090}, {2, 10091}, {3, 10092},
                                               {4, 10093}, {5, 10089}, {7, 10089}, {255, 10089}};
    for (const auto& [byte, id] : colours) {
        SCOPED_TRACE(byte);
        rec.Names.ucPlateColor = byte;
        Load(v, rec);
        EXPECT_EQ(Text(id), v.GetPlateColorText());
    }

    struct Case {
        uint8_t byte;
        int state;
        std::wstring text;
    };
    // The state byte is signed, so 0xFF reads as -1 and 0x80 as -128. Values 0 to 3 have texts of
    // their own; any other gives text 33114, a colon and the signed number.
    const Case states[] = {
        {0, 0, Text(20039)},           {1, 1, Text(20040)},          {2, 2, Text(10082)},
        {3, 3, Text(10096)},           {4, 4, Text(33114) + L":4"},  {0x7F, 127, Text(33114) + L":127"},
        {0xFF, -1, Text(33114) + L":-1"}, {0x80, -128, Text(33114) + L":-128"},
    };
    for (const Case& c : states) {
        SCOPED_TRACE(c.byte);
        rec.cV7State = static_cast<int8_t>(c.byte);
        Load(v, rec);
        SetServerV7(true);
        EXPECT_EQ(c.state, v.GetV7State());
        EXPECT_EQ(c.text, v.GetV7StateText());
        // On a generation-6 server the number stays available but its text is empty.
        SetServerV7(false);
        EXPECT_EQ(c.state, v.GetV7State());
        EXPECT_EQ(L"", v.GetV7StateText());
    }
}

TEST_F(VehicleTextsTest, RecordGettersAndSetters)
{
    _tagGPSDevInfo rec{};
    rec.nID = 4711;
    // Counts and icon type above 127 show that these bytes are read as unsigned; a signed read
    // would turn 200 into -56.
    rec.ucChnCount = 200;
    rec.nDevType = 3;
    rec.nDevSubType = -5;
    rec.ucIconType = 250;
    rec.nGroup = 12;
    rec.Names.ucIOCount = 240;
    Put(rec.szName, "bus");
    CVehicleBase v;
    Load(v, rec);
    EXPECT_EQ(4711, v.GetID());
    EXPECT_EQ(200, v.GetChnCount());
    EXPECT_EQ(3, v.GetDevType());
    EXPECT_EQ(-5, v.GetDevTypeEx());
    EXPECT_EQ(250, v.GetIconType());
    EXPECT_EQ(12, v.GetGroup());
    EXPECT_EQ(240, v.GetIOCount());

    v.SetGroup(-3);
    v.SetProtocol(static_cast<char>(-6));
    // The first two arguments are stored in single bytes, so only their low 8 bits survive: 0x1FF
    // becomes 0xFF, read back as -1, and 0x102 becomes 2. The other two keep their full width.
    v.SetVehiFixGPS(0x1FF, 0x102, -7, 123456789);
    const _tagGPSDevInfo copy = v.CopyDeviceInfo();
    EXPECT_EQ(-3, v.GetGroup());
    EXPECT_EQ(-3, copy.nGroup);
    EXPECT_EQ(-6, copy.cProtocol);
    EXPECT_EQ(-1, copy.cFixGps1);
    EXPECT_EQ(2, copy.cFixGps2);
    EXPECT_EQ(-7, copy.nFixGpsValue1);
    EXPECT_EQ(123456789, copy.nFixGpsValue2);
    // The handed-out record is the vehicle's own.
    EXPECT_EQ(0, std::memcmp(&copy, v.GetDeviceInfo(), sizeof(copy)));
    // Writing through the pointer changes the vehicle directly, unlike the copy taken above, which
    // keeps its old id.
    v.GetDeviceInfo()->nID = 99;
    EXPECT_EQ(99, v.GetID());

    // The whole record is copied, every byte of it; a null record is ignored.
    _tagGPSDevInfo full;
    // Neighbouring bytes differ by 7 and the pattern repeats only after 256 bytes, so a skipped or
    // shifted part of the copy would show in the comparison.
    for (size_t i = 0; i < sizeof(full); ++i)
        reinterpret_cast<uint8_t*>(&full)[i] = static_cast<uint8_t>(i * 7 + 1);
    v.SetDevInfo(&full);
    v.SetDevInfo(nullptr);
    const _tagGPSDevInfo back = v.CopyDeviceInfo();
    EXPECT_EQ(0, std::memcmp(&full, &back, sizeof(full)));
}

TEST_F(VehicleTextsTest, SettingTheRecordRecomputesTheFeeState)
{
    const time_t now = 1780000000;
    // The fee state depends on the current time, so the clock is fixed to keep the day counts
    // exact.
    platform::ScopedManualTime clock(now);
    _tagGPSDevInfo rec{};
    rec.cFeeSwitch = 1;
    rec.cFeeDays = 10;
    rec.uiFeeStart = static_cast<uint32_t>(now - 30 * 86400); // ended 20 days ago
    CVehicleBase v;
    Load(v, rec);
    int state = 0, days = 0;
    // No call comes between loading and this read, so the state can only have been worked out by
    // setting the record.
    v.Status().GetConstsStatus(state, days);
    EXPECT_EQ(DEV_COST_ARREARS, state);

    // Ten days that began 5 days ago leave 5, which counts as ending soon.
    rec.uiFeeStart = static_cast<uint32_t>(now - 5 * 86400); // 5 days left
    Load(v, rec);
    v.Status().GetConstsStatus(state, days);
    EXPECT_EQ(DEV_COST_SOON, state);

    // A merged change recomputes it too.
    _tagGPSDEVDevInfo change{};
    change.nDevType = 1;
    change.cFeeSwitch = 0;
    // The change brings a switch of 0 with zero days and start, replacing the values that made the
    // state "soon".
    v.UpdateDevInfo(&change);
    v.Status().GetConstsStatus(state, days);
    EXPECT_EQ(DEV_COST_NORMAL, state);
}

// A vehicle record with every byte set, to see what a merge leaves alone.
_tagGPSDevInfo OldRecord()
{
    _tagGPSDevInfo rec;
    // Filling the whole record with 'o' makes every byte a merge leaves alone recognisable, and
    // also shows text fields whose tail was not cleared.
    std::memset(&rec, 'o', sizeof(rec));
    // These fields get small values of their own because a merge must keep them; the exception is
    // the plate colour, which a type-3 merge overwrites with part of a name.
    rec.nID = 77;
    rec.nDevSubType = 5;
    rec.cProtocol = 6;
    rec.cV7State = 2;
    rec.Names.ucPlateColor = 3;
    return rec;
}

// A change whose every text field is full.
_tagGPSDEVDevInfo Change(int32_t type)
{
    _tagGPSDEVDevInfo c{};
    c.nID = 1;
    Put(c.szName, "new name");
    c.nDevType = type;
    c.ucChnCount = 9;
    c.ucIOCount = 10;
    c.ucTempCount = 2;
    c.ucIconType = 4;
    // Each name carries its index, so a swapped or shifted copy is noticed. Inputs are numbered
    // across both arrays: the high array holds 8 to 11 and the low one 0 to 7.
    for (int n = 0; n < 12; ++n)
        Put(c.szChnName[n], "chn" + std::to_string(n));
    for (int n = 0; n < 4; ++n)
        Put(c.szIONameHigh[n], "in" + std::to_string(n + 8));
    for (int n = 0; n < 8; ++n)
        Put(c.szIONameLow[n], "in" + std::to_string(n));
    for (int n = 0; n < 4; ++n)
        Put(c.szTempName[n], "temp" + std::to_string(n));
    c.nGroup = 31;
    c.nOnline = 1;
    Put(c.szSIM, "13700000000");
    Put(c.szTextA, "A");
    Put(c.szTextB, "B");
    Put(c.szTextC, "C");
    Put(c.szTextD, "D");
    Put(c.szTextE, "E");
    Put(c.szTextF, "F-driver");
    Put(c.szTextG, "G-contact");
    c.uiCapability = 0x12345678;
    c.cFeeSwitch = 0;
    c.cFeeReserved = 9;
    c.cFeeMonths = 3;
    c.cFeeDays = 4;
    c.uiFeeStart = 1700000000;
    return c;
}

// Reads by offset because a type-3 merge puts names where no member of the record starts. The
// length is bounded, so a full field without terminator is returned at its width.
std::string FieldAt(const _tagGPSDevInfo& rec, size_t offset, size_t width)
{
    const char* p = reinterpret_cast<const char*>(&rec) + offset;
    return std::string(p, strnlen(p, width));
}

// Holds the checks that do not depend on the change's type. They expect the exact values of
// OldRecord and Change, so the record must come from merging those two.
void ExpectCommonMerge(const _tagGPSDevInfo& r, const _tagGPSDEVDevInfo& c)
{
    EXPECT_EQ("new name", FieldAt(r, 36, 32));
    // The extension is the change's bytes from D onwards: "D" then zeros.
    EXPECT_EQ("D", FieldAt(r, 106, 94));
    EXPECT_EQ(9, r.ucChnCount);
    EXPECT_EQ(c.nDevType, r.nDevType);
    EXPECT_EQ("13700000000", FieldAt(r, 68, 16));
    EXPECT_EQ(31, r.nGroup);
    EXPECT_EQ(1, r.nOnline);
    EXPECT_EQ(0x12345678u, r.uiCapability);
    EXPECT_EQ(4, r.ucIconType);
    EXPECT_EQ(0, r.cFeeSwitch);
    EXPECT_EQ(9, r.cFeeReserved);
    EXPECT_EQ(3, r.cFeeMonths);
    EXPECT_EQ(4, r.cFeeDays);
    EXPECT_EQ(1700000000u, r.uiFeeStart);
    // Not merged.
    EXPECT_EQ(77, r.nID);
    EXPECT_EQ('o', r.szIDNO[0]);
    EXPECT_EQ(5, r.nDevSubType);
    EXPECT_EQ(6, r.cProtocol);
    EXPECT_EQ(2, r.cV7State);
    // Every text field is zero behind its text.
    for (size_t i = 8; i < 32; ++i)
        EXPECT_EQ(0, r.szName[i]) << i;
    // The change also holds texts E to G, yet nothing follows the "D": the copy ends at the first
    // terminator and the rest is cleared.
    for (size_t i = 1; i < 94; ++i)
        EXPECT_EQ(0, r.szNameEx[i]) << i;
}

TEST_F(VehicleTextsTest, MergeOfType1)
{
    const _tagGPSDEVDevInfo c = Change(1);
    CVehicleBase v;
    Load(v, OldRecord());
    v.UpdateDevInfo(&c);
    const _tagGPSDevInfo r = v.CopyDeviceInfo();
    ExpectCommonMerge(r, c);
    // A type-1 change replaces the two counts beside the plate colour but leaves the colour itself
    // alone.
    EXPECT_EQ(3, r.Names.ucPlateColor);
    EXPECT_EQ(10, r.Names.ucIOCount);
    EXPECT_EQ(2, r.Names.ucTempCount);
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ("chn" + std::to_string(n), FieldAt(r, 236 + 16 * n, 16));
    // The high array comes first in the record: input 8 is at 428 and input 0 at 492.
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ("in" + std::to_string(n), FieldAt(r, n < 8 ? 492 + 16 * n : 428 + 16 * (n - 8), 16));
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ("temp" + std::to_string(n), FieldAt(r, 620 + 16 * n, 16));
    EXPECT_EQ("A", FieldAt(r, 684, 16));
    EXPECT_EQ("B", FieldAt(r, 700, 16));
    EXPECT_EQ("C", FieldAt(r, 716, 16));
    EXPECT_EQ("D", FieldAt(r, 732, 16));
    EXPECT_EQ("E", FieldAt(r, 748, 16));
    EXPECT_EQ("F-driver", FieldAt(r, 764, 16));
    EXPECT_EQ("G-contact", FieldAt(r, 780, 16));
    // The continuation of text E is the change's text G onwards.
    EXPECT_EQ("G-contact", FieldAt(r, 816, 40));
    // "G-contact" takes 9 bytes; from there to the field's end the old 'o' bytes must be gone.
    for (size_t i = 9; i < 40; ++i)
        EXPECT_EQ(0, r.Names.szTextEEx[i]) << i;
    // Reserved bytes stay.
    for (size_t i = 796; i < 816; ++i)
        EXPECT_EQ('o', Bytes(r)[i]) << i;

    // Read back as texts.
    EXPECT_EQ(L"new name", v.GetName());
    EXPECT_EQ(L"in9", v.GetIOName(9));
    EXPECT_EQ(L"chn8", v.GetChnName(8));
    // The record does hold "chn9", but the merged count of 9 makes index 9 the first one without a
    // name.
    EXPECT_EQ(Text(10004) + L"10", v.GetChnName(9));
    SetUtf8(true);
    // The flag is needed for the next check: only under the UTF-8 rule does the merged count of 2
    // cut off the filled third sensor name.
    EXPECT_EQ(L"temp1", v.GetExtraName(1));
    EXPECT_EQ(Text(39600) + L"3", v.GetExtraName(2));
    // Text E ends at its own terminator, before the continuation.
    EXPECT_EQ(L"E", v.GetTextE());
}

TEST_F(VehicleTextsTest, MergeOfType3WritesTheShiftedBlock)
{
    const _tagGPSDEVDevInfo c = Change(3);
    CVehicleBase v;
    const _tagGPSDevInfo old = OldRecord();
    Load(v, old);
    v.UpdateDevInfo(&c);
    const _tagGPSDevInfo r = v.CopyDeviceInfo();
    ExpectCommonMerge(r, c);
    // Everything lies 4 bytes or more away from the standard layout: channels run from 232 to 423,
    // inputs 0 to 7 from 488, inputs 8 to 11 behind them from 616 and the sensors from 680.
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ("chn" + std::to_string(n), FieldAt(r, 232 + 16 * n, 16));
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ("in" + std::to_string(n), FieldAt(r, 488 + 16 * n, 16));
    for (int n = 8; n < 12; ++n)
        EXPECT_EQ("in" + std::to_string(n), FieldAt(r, 616 + 16 * (n - 8), 16));
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ("temp" + std::to_string(n), FieldAt(r, 680 + 16 * n, 16));
    // Bytes 424 to 487 keep their old contents, and so do text E and its
    // continuation; texts F and G are overwritten.
    for (size_t i = 424; i < 488; ++i)
        EXPECT_EQ('o', Bytes(r)[i]) << i;
    for (size_t i = 748; i < 764; ++i)
        EXPECT_EQ('o', Bytes(r)[i]) << i;
    for (size_t i = 796; i < 856; ++i)
        EXPECT_EQ('o', Bytes(r)[i]) << i;
    EXPECT_EQ("F-driver", FieldAt(r, 764, 16));
    EXPECT_EQ("G-contact", FieldAt(r, 780, 16));
    // The standard layout's counts and texts A to D now hold parts of names.
    EXPECT_EQ('c', r.Names.ucIOCount);
    EXPECT_EQ('h', r.Names.ucTempCount);
    EXPECT_EQ('n', r.Names.ucPlateColor);
    EXPECT_EQ("temp0", FieldAt(r, 680, 16));
    // Text A starts 4 bytes into "temp0", which leaves only its last character.
    EXPECT_EQ("0", FieldAt(r, 684, 16));

    // Only the UTF-8 channel reader on a generation-6 server follows them.
    SetUtf8(true);
    EXPECT_EQ(L"chn1", v.GetChnName(1));
    SetUtf8(false);
    // The standard field starts at 236, exactly on the terminator behind the four letters of
    // "chn0", so it looks empty and the fallback appears.
    EXPECT_EQ(Text(10004) + L"1", v.GetChnName(0));
}

TEST_F(VehicleTextsTest, MergeOfOtherTypesKeepsTheNames)
{
    // Only types 1 and 3 carry names into the record. For any of these types the common fields are
    // still merged while bytes 232 to 855 stay as they were.
    for (int32_t type : {0, 2, 4, -1}) {
        SCOPED_TRACE(type);
        const _tagGPSDEVDevInfo c = Change(type);
        CVehicleBase v;
        const _tagGPSDevInfo old = OldRecord();
        Load(v, old);
        v.UpdateDevInfo(&c);
        const _tagGPSDevInfo r = v.CopyDeviceInfo();
        ExpectCommonMerge(r, c);
        EXPECT_EQ(0, std::memcmp(Bytes(old) + 232, Bytes(r) + 232, 856 - 232));
    }
    CVehicleBase v;
    Load(v, OldRecord());
    v.UpdateDevInfo(nullptr);
    const _tagGPSDevInfo old = OldRecord();
    const _tagGPSDevInfo r = v.CopyDeviceInfo();
    EXPECT_EQ(0, std::memcmp(&old, &r, sizeof(r)));
}

// The name extension (94 bytes at 596) and the continuation of text E (40
// bytes at 644) would reach past the change record's 672 bytes: only the
// bytes inside it are read and the rest of each field is zero.
TEST_F(VehicleTextsTest, MergeReadsOnlyInsideTheChangeRecord)
{
    const long page = sysconf(_SC_PAGESIZE);
    void* map = mmap(nullptr, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    ASSERT_NE(MAP_FAILED, map);
    char* base = static_cast<char*>(map);
    // The page behind the record cannot be read: an over-read faults.
    ASSERT_EQ(0, mprotect(base + page, static_cast<size_t>(page), PROT_NONE));
    // Placing the change so that its last byte is the last readable one makes even a single byte
    // read too far fault at once.
    auto* c = reinterpret_cast<_tagGPSDEVDevInfo*>(base + page - sizeof(_tagGPSDEVDevInfo));
    *c = Change(1);
    // No terminators from 596 to the end.
    std::memset(Raw(*c, 596), 'x', 672 - 596);
    // Each type takes its own path through the merge, and the name extension is read on all three.
    for (int32_t type : {1, 3, 2}) {
        SCOPED_TRACE(type);
        c->nDevType = type;
        CVehicleBase v;
        Load(v, OldRecord());
        v.UpdateDevInfo(c);
        const _tagGPSDevInfo r = v.CopyDeviceInfo();
        // From 596 to the end at 672 there are 76 bytes; the other 18 of the 94 must be zero, not
        // old contents.
        for (size_t i = 0; i < 94; ++i)
            EXPECT_EQ(i < 76 ? 'x' : 0, r.szNameEx[i]) << i;
        // Only a type-1 merge writes the continuation. It gets 672 - 644 = 28 bytes from the
        // change and 12 zeros.
        if (type == 1) {
            for (size_t i = 0; i < 40; ++i)
                EXPECT_EQ(i < 28 ? 'x' : 0, r.Names.szTextEEx[i]) << i;
        }
    }
    munmap(map, static_cast<size_t>(page) * 2);
}

// Readers copy the record under the vehicle's value lock: a name read while
// merges replace the record is always one whole name.
TEST_F(VehicleTextsTest, ReadersNeverSeeHalfAMerge)
{
    CVehicleBase v;
    // Both names fill the 32-byte field with a single letter, so any mixture of two merges differs
    // from both expected texts.
    _tagGPSDEVDevInfo a = Change(1), b = Change(1);
    Put(a.szName, Repeat('a', 32));
    Put(b.szName, Repeat('b', 32));
    // Merging once before the thread starts ensures the reader never meets the empty name of a new
    // vehicle, which would count as torn.
    v.UpdateDevInfo(&a);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000 && !stop; ++i)
            v.UpdateDevInfo(i % 2 ? &a : &b);
    });
    int torn = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::wstring name = v.GetName();
        if (name != std::wstring(32, L'a') && name != std::wstring(32, L'b'))
            ++torn;
    }
    // The writer checks this flag on each pass, so it does not have to finish its 20000 merges
    // once the reader is done.
    stop = true;
    writer.join();
    EXPECT_EQ(0, torn);
}

} // namespace

} // namespace vehicle_texts_test
