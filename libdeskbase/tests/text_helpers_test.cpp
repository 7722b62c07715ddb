// The plain helpers: keys, number lists, pattern formatting, colours, file
// names and download folders (made safe), the HTML status lines (escaped) and
// the record conversion to the legacy code page.
#include "base/media_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_helpers.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/tests/item_list.h"
#include "model_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/ctrlsub.h>

namespace text_helpers_test {

namespace {

using model_test::Put;
using model_test::Text;

using model_test::ItemList;

// Makes a fresh folder for one test. mkdtemp writes the chosen name over the six X characters in
// place, so it needs the writable buffer of pattern, and the path is built from that same string
// only after the call. An empty path stands for failure. Each test that calls this removes the
// folder itself at its end.
std::filesystem::path NewFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "text-helpers.XXXXXX").string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

class TextHelpersTest : public model_test::ModelTest {};

} // namespace

TEST_F(TextHelpersTest, KeysAndNumberLists)
{
    // The parts are joined by dashes and a negative number keeps its sign, so the first dash of
    // "-1-0-1" is a minus and not a separator.
    EXPECT_EQ(GetVRKey(1001, 2, 0), L"1001-2-0");
    EXPECT_EQ(GetVRKey(-1, 0, 1), L"-1-0-1");

    struct Case {
        const wchar_t* text;
        const wchar_t* delimiters;
        int max;
        // The whole buffer is compared, so a leftover 9 proves that a slot past the last number
        // was not written.
        std::vector<unsigned long> expected; // out starts as 9, 9, 9, 9
    };
    // Delimiters are a set of single characters, and a run of them counts as one gap: "12-3--45"
    // gives 12, 3, 45 and no zero between the two dashes. max limits how many numbers are stored,
    // so with 2 the 45 is dropped, and with 0 nothing is written at all.
    const Case cases[] = {
        {L"12-3--45", L"-", 3, {12, 3, 45, 9}},
        {L"12-3--45", L"-", 2, {12, 3, 9, 9}},
        {L"7;8,9", L",;", 4, {7, 8, 9, 9}},
        {L"--", L"-", 4, {9, 9, 9, 9}},
        {L"5", L"-", 0, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned long> out(4, 9);
        SplitStringToInt(c.text, c.delimiters, out.data(), c.max);
        EXPECT_EQ(out, c.expected) << c.text << " max " << c.max;
    }
    // Only the first 1023 characters are read.
    std::wstring longText(1022, L',');
    // 1022 commas and the "1" make 1023 characters, so the cut falls right behind the 1. The "2"
    // stands at character 1025 and is not seen, which leaves the second slot at 9.
    longText += L"1,2";
    std::vector<unsigned long> out(2, 9);
    SplitStringToInt(longText.c_str(), L",", out.data(), 2);
    EXPECT_EQ(out, (std::vector<unsigned long>{1, 9}));
    SplitStringToInt(nullptr, L",", out.data(), 2); // no crash, nothing stored
}

TEST_F(TextHelpersTest, LanguagePatternsWithNumbers)
{
    // A placeholder is replaced wherever it occurs and is matched by its number, not its position:
    // "%2/%1" with 4 and 5 gives "5/4". A doubled percent sign is not an escape here and stays
    // doubled.
    EXPECT_EQ(COMMON_AfxFormatStringInt(L"%1 of %1", 3), L"3 of 3");
    EXPECT_EQ(COMMON_AfxFormatStringInt2(L"%2/%1 %%", 4, 5), L"5/4 %%");
    // A placeholder that has no value becomes a question mark, while a percent sign without a
    // digit behind it stays as text.
    EXPECT_EQ(COMMON_AfxFormatStringInt(L"%1 and %2", -7), L"-7 and ?");
    EXPECT_EQ(COMMON_AfxFormatStringInt(L"100%", 1), L"100%");
    EXPECT_EQ(COMMON_AfxFormatStringInt(nullptr, 1), L"");
}

TEST_F(TextHelpersTest, TextsByNumber)
{
    // The text ids do not follow the type number. Counting on from 69419 for type 1 would give
    // type 10 the id 69428, which belongs to type 12, so the id cannot be computed by an offset.
    // The numbers just outside 1 to 12 give an empty text.
    EXPECT_EQ(GetMarkerTypeName(1), Text(69419));
    EXPECT_EQ(GetMarkerTypeName(10), Text(69434));
    EXPECT_EQ(GetMarkerTypeName(12), Text(69428));
    EXPECT_EQ(GetMarkerTypeName(0), L"");
    EXPECT_EQ(GetMarkerTypeName(13), L"");

    // Numbers outside 0 to 3 give a fixed text that does not come from the language table; its
    // spelling is part of what is compared.
    const std::pair<int, std::wstring> net[] = {{0, Text(84505)}, {1, Text(84507)}, {2, Text(27113)},
                                                {3, Text(84506)}, {4, L"unknow net type"}, {-1, L"unknow net type"}};
    for (const auto& [type, text] : net)
        EXPECT_EQ(GetNetWorkStatus(type), text) << type;
    // Index 5 lies past the last colour and falls back to the text of index 0. The ids of 1 and 2
    // are not in ascending order.
    const std::pair<int, int> colours[] = {{0, 84263}, {1, 84265}, {2, 84264}, {3, 84266}, {4, 84268}, {5, 84263}};
    for (const auto& [index, id] : colours)
        EXPECT_EQ(GetColorByIndex(index), Text(id)) << index;
    EXPECT_EQ(GetRunDir(1), Text(31093));
    EXPECT_EQ(GetRunDir(0), Text(31092));
    EXPECT_EQ(GetAutoStation(2), Text(31095));
    EXPECT_EQ(GetAutoStation(0), Text(31094));

    // The first entry is blank and carries -1 for no choice. The others start at type 2, so entry
    // i carries type i + 1 and type 1 is not offered. The numbers are stored directly in the
    // pointer-sized client data, hence the casts.
    ItemList box;
    FullComboBoxMarkerType(box);
    ASSERT_EQ(box.GetCount(), 12u);
    EXPECT_EQ(box.m_texts[0], wxString());
    EXPECT_EQ(reinterpret_cast<intptr_t>(box.m_data[0]), -1);
    EXPECT_EQ(box.m_texts[1], wxString(Text(69420)));
    EXPECT_EQ(reinterpret_cast<intptr_t>(box.m_data[1]), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(box.m_data[11]), 12);
}

TEST_F(TextHelpersTest, ColoursAndSizes)
{
    // The six hex digits are read as red, green, blue, and red goes into the lowest byte: "010203"
    // gives 1 + 512 + 196608 = 197121. Either letter case is accepted. A text of another length
    // gives 0, which is also the value of black, so a caller cannot tell the two apart.
    const std::pair<const wchar_t*, int> colours[] = {
        {L"FF0000", 255}, {L"00FF00", 255 * 256}, {L"0000ff", 255 * 65536}, {L"010203", 1 + 2 * 256 + 3 * 65536},
        {L"FF00", 0},     {L"FF00000", 0},        {L"", 0},
    };
    for (const auto& [text, value] : colours)
        EXPECT_EQ(FormatColorString2Int(text), value) << text;

    // The decimals are cut, not rounded: 1023 bytes are about 0.00098 MB and show as 0.000, and
    // 1.5 MB plus 1023 bytes stays 1.500 where rounding would give 1.501. The largest 32-bit size
    // must not overflow on the way.
    const std::pair<unsigned, const wchar_t*> sizes[] = {
        {1048576, L"1.000MB"}, {1023, L"0.000MB"}, {1536 * 1024 + 1023, L"1.500MB"}, {0xFFFFFFFFu, L"4095.999MB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(GetFileSize(bytes), text) << bytes;
}

TEST_F(TextHelpersTest, FileNamesAreTheLastPartMadeSafe)
{
    // Both kinds of slash separate folders, whatever the platform. Only the part behind the last
    // one is kept, then cleaned: a colon becomes a dash, a control character an underscore, and a
    // bare ".." two underscores. A path that ends in a separator has no last part and gives an
    // empty name.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\rec\\ch1:a.avi", L"ch1-a.avi"},
        {L"a/b/c.avi", L"c.avi"},
        {L"plain.avi", L"plain.avi"},
        {L"x\\..", L"__"},
        {L"a/b/..", L"__"},
        {L"a/bad\x01name", L"bad_name"},
        {L"dir\\", L""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(GetFileName(path), name) << path;
}

TEST_F(TextHelpersTest, FilesAndFolders)
{
    const auto root = NewFolder();
    const std::wstring file = (root / "f.bin").wstring();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its size is asked for.
    std::ofstream(root / "f.bin") << "12345";
    // 77 is neither a real size nor zero, so a call that leaves size alone would show. A missing
    // file must set it to 0 as well.
    unsigned long size = 77;
    EXPECT_EQ(IsFileEixt(file.c_str(), size), 1);
    EXPECT_EQ(size, 5u);
    size = 77;
    EXPECT_EQ(IsFileEixt((root / "none").wstring().c_str(), size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(IsFileEixt(root.wstring().c_str(), size), 1); // a folder exists, has no length
    EXPECT_EQ(size, 0u);

    EXPECT_NE(CheckOvxConfigPath((root / "one").wstring().c_str()), 0);
    EXPECT_NE(CheckOvxConfigPath((root / "one").wstring().c_str()), 0); // exists already
    EXPECT_EQ(CheckOvxConfigPath((root / "two/three").wstring().c_str()), 0); // one level only
    std::filesystem::remove_all(root);
}

TEST_F(TextHelpersTest, DownloadFolderNamesAreMadeSafe)
{
    const auto root = NewFolder();
    // A vehicle of the manager holding device "DEV/1" under a hostile name.
    const long veh = COMMONFACTORYVEHI_CreateObject(1);
    _tagGPSDevInfo rec{};
    rec.nID = 91;
    Put(rec.szIDNO, "V91");
    Put(rec.szName, "../../etc");
    rec.nDevType = 1;
    COMMONVEHICLE_SetDevInfo(veh, &rec);
    COMMONVEHICLE_SetVehiIDNO(veh, "V91");
    const long dev = COMMONFACTORYDEV_CreateObject(1);
    _tagGPSVehiDevRelation rel{};
    rel.nDevID = 92;
    Put(rel.szVehiIDNO, "V91");
    Put(rel.szDevIDNO, "DEV/1");
    rel.nDevType = 1;
    COMMONDEV_SetDevRelationInfo(dev, &rel);
    COMMONVEHICLE_AddDevice(veh, dev);
    long vehicles[] = {veh};
    COMMONMGRVEHI_UpdateVehiInfo(vehicles, 1, nullptr, 0);

    _tagGPSFile file{};
    // Five bytes copy the number without its terminator; the zero-initialised record supplies it.
    std::memcpy(file.szDevIDNO, "DEV/1", 5);
    file.iYear = 2024;
    file.iMonth = 3;
    file.iDay = 9;
    const std::wstring base = root.wstring() + L"/";
    const std::wstring path = GetDownFilePath(base.c_str(), &file);
    EXPECT_EQ(path.substr(0, base.size()), base);
    // "../../etc" becomes ".._.._etc" and "DEV/1" becomes "DEV_1". The dots may stay, because
    // without a separator next to them they are an ordinary part of one folder name. Month and day
    // are padded to two digits.
    const std::wstring below = path.substr(base.size());
    // One folder for vehicle and device, one for the date: no separator or
    // parent folder taken from the names.
    EXPECT_EQ(below, L".._.._etc(DEV_1)/2024-03-09/");
    // Asking for the path also creates both folder levels.
    EXPECT_TRUE(std::filesystem::is_directory(platform::WideToUtf8(path)));

    // A device no vehicle holds: an empty vehicle name.
    std::memcpy(file.szDevIDNO, "NONE", 5);
    // The five bytes copied for "NONE" include its terminator, so nothing of the longer "DEV/1" is
    // left in the field. The brackets stay even with no vehicle name in front of them.
    EXPECT_EQ(GetDownFilePath(base.c_str(), &file), base + L"(NONE)/2024-03-09/");

    std::wstring mainNumber, channel;
    // The number comes back with its slash: the cleaning belongs to the file path and does not
    // change the device number itself.
    EXPECT_EQ(GetDevAndChnName(L"DEV/1", 0, mainNumber, channel), 1);
    EXPECT_EQ(mainNumber, L"DEV/1");
    EXPECT_EQ(GetDevAndChnName(L"NONE", 0, mainNumber, channel), 0);
    EXPECT_EQ(GetChannelString(12345, 1), L"");

    // The manager's list is emptied first, so that it does not go on listing a vehicle that is
    // deleted two lines later.
    COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
    COMMONFACTORYDEV_DeleteObject(dev);
    COMMONFACTORYVEHI_DeleteObject(veh);
    std::filesystem::remove_all(root);
}

TEST_F(TextHelpersTest, StatusLinesEscapeOutsideTexts)
{
    std::wstring html;
    // The value is escaped before it is put between the function's own tags, so its angle
    // brackets, ampersand and quotes show as text while the span and the line break stay markup.
    FormatProStatus(html, L"Driver", L"<b>Tom & \"Jerry\"</b>");
    EXPECT_EQ(html, L"<span class =\"b\">Driver:</span>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;<br/>");
    html.clear();
    // Both calls append to the same string, so the lines can be chained without clearing it. The
    // label is escaped like the value, and an empty value given to FormatProStatusEx leaves five
    // blanks in its place.
    COMMON_FormatProStatus(html, L"A", L"1");
    FormatProStatusEx(html, L"B'", L"");
    EXPECT_EQ(html, L"<span class =\"b\">A:</span>1<br/><span class =\"b\">B&#39;:</span>&nbsp&nbsp&nbsp&nbsp&nbsp");
}

namespace {

// "中" in UTF-8 and in GBK.
const std::string kUtf8Zhong = "\xE4\xB8\xAD";
const std::string kGbkZhong = "\xD6\xD0";

// Fields are reached by byte offset because the same bytes belong to different fields depending on
// the device type. strnlen stops at width, so a field filled to its last byte is not read beyond
// its end.
std::string FieldAt(const _tagGPSDevInfo& rec, size_t offset, size_t width)
{
    const char* p = reinterpret_cast<const char*>(&rec) + offset;
    return std::string(p, strnlen(p, width));
}

// Writes no terminator, so the record must be zeroed before. The caller has to keep offset plus
// text within the record, as nothing is checked here.
void PutAt(_tagGPSDevInfo& rec, size_t offset, const std::string& text)
{
    std::memcpy(reinterpret_cast<char*>(&rec) + offset, text.data(), text.size());
}

} // namespace

TEST_F(TextHelpersTest, RecordConversionFollowsTheDeviceTypesLayout)
{
    // The expected bytes are GBK, so the test is pointless if the code page cannot be set.
    ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
    struct Case {
        int devType;
        size_t offset;  // a field of that type's layout
        size_t width;
        bool converted;
    };
    // Types 4, 16 and 256 use offsets that do get converted for types 1, 3 and 2. This shows that
    // the type picks the layout, and that an unlisted type is still copied, with its text left in
    // UTF-8.
    const Case cases[] = {
        {1, 236, 16, true},  {1, 780, 16, true},  {3, 232, 16, true},  {3, 488, 16, true},
        {3, 760, 16, true},  {2, 233, 19, true},  {2, 332, 256, true}, {4, 236, 16, false},
        {16, 232, 16, false}, {256, 233, 19, false}, // the filter bits are no device types
    };
    for (const Case& c : cases) {
        _tagGPSDevInfo src{};
        src.nDevType = c.devType;
        PutAt(src, c.offset, kUtf8Zhong + "x");
        _tagGPSDevInfo dst{};
        ChangeDevInfoFromUTF8ToAsic(&dst, &src);
        EXPECT_EQ(FieldAt(dst, c.offset, c.width), c.converted ? kGbkZhong + "x" : kUtf8Zhong + "x")
            << "type " << c.devType << " at " << c.offset;
        EXPECT_EQ(dst.nDevType, c.devType);
    }
}

TEST_F(TextHelpersTest, RecordConversionNameContinuationAndFit)
{
    ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
    _tagGPSDevInfo src{};
    src.nDevType = 1;
    Put(src.szIDNO, kUtf8Zhong);
    const std::string head(31, 'n');
    // 31 bytes fill szName up to its last byte, which stays zero from the initialisation. A name
    // this long counts as continued in szNameEx.
    std::memcpy(src.szName, head.data(), head.size());
    Put(src.szNameEx, "tail");
    _tagGPSDevInfo dst{};
    ChangeDevInfoFromUTF8ToAsic(&dst, &src);
    EXPECT_EQ(FieldAt(dst, 4, 32), kGbkZhong);
    EXPECT_EQ(FieldAt(dst, 36, 32), head); // 31 bytes and the terminator: the tail does not fit
    // szNameEx is also copied as a field of its own, whether or not its text fitted into the
    // joined name.
    EXPECT_EQ(FieldAt(dst, 106, 94), "tail");

    // A short name ends at its own terminator.
    Put(src.szName, "ab");
    ChangeDevInfoFromUTF8ToAsic(&dst, &src);
    // szNameEx still holds "tail" here, so only a full szName is joined with it.
    EXPECT_EQ(FieldAt(dst, 36, 32), "ab");

    // Cut at a character boundary: 27 + 2 + 1 + 2 + 2 bytes do not fit 31;
    // a byte cut would leave half of the fourth character.
    const std::string name = std::string(27, 'n') + kUtf8Zhong + "a";
    // In UTF-8 the name has 27 + 3 + 1 = 31 bytes, so szName is full and the continuation applies.
    // In GBK it shrinks to 30 bytes. One byte is left, too little for the next two-byte character,
    // which is dropped whole.
    std::memcpy(src.szName, name.data(), 31);
    Put(src.szNameEx, kUtf8Zhong + kUtf8Zhong);
    ChangeDevInfoFromUTF8ToAsic(&dst, &src);
    EXPECT_EQ(FieldAt(dst, 36, 32), std::string(27, 'n') + kGbkZhong + "a");
    EXPECT_EQ(dst.szName[31], 0);
    ChangeDevInfoFromUTF8ToAsic(nullptr, &src); // ignored
}

} // namespace text_helpers_test
