// The shared helpers beside the spreadsheet export: quoted numbers in reply
// texts, split-mode cell counts, search-area corners, marker texts, folder
// chains, component registrations, the external player and key frames made
// into JPEG pictures.
#include "libdeskbase/settings/mgr_config.h"
#include "libframedec/avdec.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/areas/area_points.h"
#include "tarvenor/shell/export/file_helpers.h"
#include "tarvenor/shell/export/map_object_helpers.h"
#include "tarvenor/shell/export/media_helpers.h"
#include "tarvenor/shell/export/quoted_value.h"
#include "tarvenor/shell/export/system_helpers.h"
#include "tarvenor/shell/services/split_cells.h"
#include "testsupport/media_units.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <string>

#include <wx/image.h>

namespace export_helpers_test {

// Each test drives a helper directly and checks both its return value and what it left behind:
// output arguments, files on disk or pointers. Outputs that a refused call must not touch start
// from a marker such as -7 or "untouched", so a stray write shows. The tests do not depend on one
// another, but some change state of the whole process, namely the global locale and the class
// provider, and set it back before they end. The key frame tests share a fixture that starts the
// decoder once, writes inputs into its own folder and clears the converter's output from the
// configured temporary folder after each test.
TEST(QuotedIntValue, ReadsTheDigitsAfterTheKeyUpToTheQuote)
{
    struct Case {
        const char* text;
        const char* key;
        int result;
        int value; // -7: untouched
    };
    // The key ends just before the opening quote. One character after the key is skipped, and the
    // number is read from there up to the next quote. For a="12x4" with the key a= the quote is
    // skipped, 12x4 remains and the result is 12.
    const Case cases[] = {
        {R"({"ErrorCode":"0"})", R"(ErrorCode":)", 1, 0},
        {R"({"Other":"5","ErrorCode":"21"})", R"(ErrorCode":)", 1, 21},
        {R"(a="12x4" b="9")", "a=", 1, 12},           // leading digits only
        {R"(a="" )", "a=", 1, 0},                      // nothing between the quotes
        {R"(a="-5")", "a=", 1, 0},                     // no sign
        {R"(a="99999999999999999999")", "a=", 1, INT_MAX}, // saturates
        {R"(a="2147483647")", "a=", 1, INT_MAX},
        {R"(a="2147483648")", "a=", 1, INT_MAX},
        {R"(a="12)", "a=", 0, -7},                     // no closing quote
        {R"(b="1")", "a=", 0, -7},                     // no key
        {R"(x a=)", "a=", 0, -7},                      // the key ends the text
        {R"(x a="")", "a=\"", 0, -7},                 // the one skipped is the closing quote
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so a value left by an earlier success cannot pass for an
        // untouched one.
        int value = -7;
        EXPECT_EQ(FindQuotedIntValue(c.text, c.key, value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    int value = -7;
    EXPECT_EQ(FindQuotedIntValue(nullptr, "a", value), 0);
    EXPECT_EQ(FindQuotedIntValue("a=\"1\"", nullptr, value), 0);
    EXPECT_EQ(value, -7);
}

TEST(QuotedIntValue, AKeyAtTheVeryEndOfABufferReadsNothingBeyondIt)
{
    // The text sits at the end of its own allocation: a read past its zero
    // would leave it.
    const std::string text = "result ErrorCode=";
    // Here the character after the key is the terminating zero. Skipping it as if it were an
    // opening quote would step outside this block, which a memory checker can report; the spare
    // capacity of a std::string could hide it.
    auto exact = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(exact.get(), text.c_str(), text.size() + 1);
    int value = -7;
    EXPECT_EQ(FindQuotedIntValue(exact.get(), "ErrorCode=", value), 0);
    EXPECT_EQ(value, -7);
}

TEST(SplitCells, CountsPerMode)
{
    // Modes 1 to 4, 6, 8 and 10 are square grids, the mode times itself: 6 gives 36. Modes 11, 12
    // and 13 have counts of their own that follow no formula, and the gaps and out-of-range modes
    // give 0.
    const std::pair<int, int> cases[] = {{1, 1},  {2, 4},  {3, 9},  {4, 16}, {6, 36}, {8, 64}, {10, 100},
                                         {11, 6}, {12, 8}, {13, 2}, {0, 0},  {5, 0},  {7, 0},  {9, 0},
                                         {14, 0}, {-1, 0}};
    for (const auto& [mode, cells] : cases)
        EXPECT_EQ(GetSplitCellCount(mode), cells) << mode;
}

// Longitude comes first in each pair. Pairs compare with == and are printed by the test framework
// when a comparison fails.
std::vector<std::pair<double, double>> Pairs(const std::vector<FencePoint>& points)
{
    std::vector<std::pair<double, double>> out;
    for (const FencePoint& p : points)
        out.emplace_back(p.lng, p.lat);
    return out;
}

TEST(AreaPoints, TwoPairsMakeARectangleMoreKeepTheirOrderFewerNothing)
{
    // The list starts with a stale point, to show that a build replaces the contents and does not
    // append.
    std::vector<FencePoint> points = {{1, 1}};
    // The shorter list sets the number of pairs, so 99 has no partner and is dropped. The two
    // remaining pairs are opposite corners, and the rectangle runs from the first corner along its
    // latitude, then up and back.
    BuildAreaPoints({"113.5", "114.25"}, {"22.5", "23.75", "99"}, points);
    EXPECT_EQ(Pairs(points), (std::vector<std::pair<double, double>>{
                                 {113.5, 22.5}, {114.25, 22.5}, {114.25, 23.75}, {113.5, 23.75}}));

    // Three full pairs remain, since the fourth longitude has no latitude. Leading blanks, a plus
    // sign and an exponent are accepted: "-3e1" reads as -30.
    BuildAreaPoints({"1", " +2.5", "-3e1", "4"}, {"5", "6", "7"}, points);
    EXPECT_EQ(Pairs(points), (std::vector<std::pair<double, double>>{{1, 5}, {2.5, 6}, {-30, 7}}));

    // A single pair makes no area. The three points of the previous call must be gone, not kept.
    BuildAreaPoints({"1"}, {"2", "3"}, points);
    EXPECT_TRUE(points.empty());
    BuildAreaPoints({}, {}, points);
    EXPECT_TRUE(points.empty());
}

TEST(AreaPoints, TextsWithoutANumberReadAsZeroWhateverTheLocale)
{
    // The global locale belongs to the whole process, so the old one is kept and put back at the
    // end. The checks between are EXPECT, not ASSERT, so a failure cannot return before that.
    const std::locale old = std::locale::global(std::locale::classic());
    EXPECT_EQ(ReadCoordinateText("113,5"), 113.0); // a comma is no decimal point
    EXPECT_EQ(ReadCoordinateText("east"), 0.0);
    EXPECT_EQ(ReadCoordinateText(""), 0.0);
    // A number too large for a double gives 0, not infinity, and "nan" gives 0 as well, so neither
    // gets into the geometry.
    EXPECT_EQ(ReadCoordinateText("1e999"), 0.0);
    EXPECT_EQ(ReadCoordinateText("nan"), 0.0);
    EXPECT_EQ(ReadCoordinateText("+-4"), 0.0);
    EXPECT_EQ(ReadCoordinateText("\t22.125xyz"), 22.125);
    std::locale::global(old);
}

TEST(MarkerTexts, ALineKeepsHeapTextsOfAtMost109999BytesOtherKindsTheirFields)
{
    // The braces zero the structure. Setting texts frees the old pointers first, so they must be
    // null or valid before the first call.
    _tagGPSMapMarkerEx line{};
    line.marker.nType = MAP_MARKER_LINE;
    MapMarkerTextsGuard guard(line);
    const std::wstring longText(200000, L'7');
    // The 200000 digits are cut to 109999 bytes, which with the terminating zero makes 110000. The
    // short latitude passes whole, so each text is limited on its own.
    SetMapMarkerTexts(longText, L"22.5,22.6", &line);
    ASSERT_NE(line.pJingDu, nullptr);
    ASSERT_NE(line.pWeiDu, nullptr);
    EXPECT_EQ(std::strlen(line.pJingDu), 109999u);
    EXPECT_STREQ(line.pWeiDu, "22.5,22.6");
    EXPECT_EQ(line.marker.szJingDu[0], '\0');
    // Set again: the old texts are freed first, the new ones replace them.
    SetMapMarkerTexts(L"1,2", L"3,4", &line);
    EXPECT_STREQ(line.pJingDu, "1,2");
    EXPECT_STREQ(line.pWeiDu, "3,4");

    _tagGPSMapMarkerEx area{};
    area.marker.nType = MAP_MARKER_POLYGON;
    // A polygon uses the fixed fields inside the marker and leaves the heap pointers null. Its 300
    // digits are cut to 255, followed by a zero.
    SetMapMarkerTexts(std::wstring(300, L'1'), L"22.5", &area);
    EXPECT_EQ(area.pJingDu, nullptr);
    EXPECT_EQ(std::strlen(area.marker.szJingDu), 255u);
    EXPECT_STREQ(area.marker.szWeiDu, "22.5");

    // Freeing also sets both pointers to null, so no dangling address remains in the marker.
    FreeMapMarkerTexts(&line);
    EXPECT_EQ(line.pJingDu, nullptr);
    EXPECT_EQ(line.pWeiDu, nullptr);
    FreeMapMarkerTexts(nullptr);
    SetMapMarkerTexts(L"1", L"2", nullptr);
}

TEST(MarkerPicture, IsTheIdAsJpegInTheMarkerFolder)
{
    // The configured folder may or may not end in a slash. The expected path has exactly one
    // before the file name.
    std::wstring folder = CStaticObject<CMgrConfig>::GetInstance()->GetMarkerPicturFolder();
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    EXPECT_EQ(GetMarkerPicturePath(42), folder + L"42.jpg");
}

TEST(FolderChain, CreatesEveryParentAndTheLastUnlessSkipped)
{
    TempFolder temp("tarvenor-chain");
    const std::wstring base = platform::Utf8ToWide(temp.Path());
    const std::wstring file = base + L"/a/b/c/report.xlsx";
    // With true the last part is taken as a file name and not created. The result tells whether
    // the full path exists, so 0 here does not mean that making the parents failed.
    EXPECT_EQ(CreateDirectoryRecursive(file, true), 0); // the file itself is not there
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() + "/a/b/c"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/a/b/c/report.xlsx"));

    // A trailing slash is accepted. The next call finds x and y already there, which counts as
    // success.
    EXPECT_EQ(CreateDirectoryRecursive(base + L"/x/y/", false), 1);
    EXPECT_EQ(CreateDirectoryRecursive(base + L"/x/y/z", false), 1);
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() + "/x/y/z"));
    // A file in the way: nothing can be made below it.
    std::ofstream(temp.Path() + "/plain") << "x";
    EXPECT_EQ(CreateDirectoryRecursive(base + L"/plain/sub", false), 0);
}

// Stands in for the source of registrations: it returns the preset answer and notes each class id
// it was asked for, in order.
class RecordingProvider : public IComClassProvider {
public:
    std::optional<std::wstring> FindServerFile(const std::wstring& classIdText) override
    {
        asked.push_back(classIdText);
        return answer;
    }
    std::vector<std::wstring> asked;
    std::optional<std::wstring> answer;
};

TEST(ComClasses, RegisteredOnlyWhenTheProviderNamesAFileThatExists)
{
    // The fields become upper-case hex with leading zeros kept, so 0x00EF gives 00EF. The first
    // two of the eight bytes form the fourth group and the other six the last.
    const ComClassId id{0x1A2B3C4D, 0x00EF, 0xAB01, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};
    EXPECT_EQ(FormatComClassId(id), L"1A2B3C4D-00EF-AB01-1234-56789ABCDEF0");
    EXPECT_EQ(IsComClassRegistered(id), 0); // the built-in provider knows none

    TempFolder temp("tarvenor-com");
    std::ofstream(temp.Path() + "/player.ocx") << "x";
    RecordingProvider provider;
    // The helper now uses a provider that lives on this test's stack. It must be taken out again
    // before the test returns, or later calls would reach a dead object.
    SetComClassProvider(&provider);
    provider.answer = platform::Utf8ToWide(temp.Path() + "/player.ocx");
    EXPECT_EQ(IsComClassRegistered(id), 1);
    provider.answer = platform::Utf8ToWide(temp.Path() + "/gone.ocx");
    EXPECT_EQ(IsComClassRegistered(id), 0);
    provider.answer = std::nullopt;
    EXPECT_EQ(IsComClassRegistered(id), 0);
    SetComClassProvider(nullptr);
    // Only the three calls made while the provider was installed are noted, one question per call.
    EXPECT_EQ(provider.asked, std::vector<std::wstring>(3, L"1A2B3C4D-00EF-AB01-1234-56789ABCDEF0"));
    EXPECT_EQ(IsComClassRegistered(id), 0);
}

TEST(ExternalPlayer, TheFirstNameThatIsAFileInTheFolderIsTaken)
{
    TempFolder temp("tarvenor-player");
    const std::wstring folder = platform::Utf8ToWide(temp.Path());
    std::wstring path = L"untouched";
    EXPECT_EQ(FindTolvardPlayerPathIn(folder, path), 0);
    EXPECT_EQ(path, L"untouched");

    // A folder bearing the first name must be passed over. Of the two real files, the one earlier
    // in the name list wins.
    std::filesystem::create_directory(temp.Path() + "/" + platform::WideToUtf8(kTolvardPlayerNames[0]));
    std::ofstream(temp.Path() + "/" + platform::WideToUtf8(kTolvardPlayerNames[3])) << "#!";
    std::ofstream(temp.Path() + "/" + platform::WideToUtf8(kTolvardPlayerNames[4])) << "#!"; // below a folder: not a file
    // The folder is given with a trailing slash here and without one above. The resulting path
    // must not double it.
    EXPECT_EQ(FindTolvardPlayerPathIn(folder + L"/", path), 1);
    EXPECT_EQ(path, folder + L"/" + kTolvardPlayerNames[3]);

    // The program folder of the tests holds no player.
    path = L"untouched";
    EXPECT_EQ(FindTolvardPlayerPath(path), 0);
    EXPECT_EQ(path, L"untouched");
}

// Key frames and pictures written to files of the test's own folder.
class KeyFrameTest : public testing::Test {
protected:
    // Runs once before the first test of this fixture, as the decoder has to be initialised before
    // any frame is converted.
    static void SetUpTestSuite() { AVDEC_Initialize(0); }

    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is returned.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_folder.File(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The converter's names in the temporary folder.
    static std::vector<std::string> ConverterFiles()
    {
        std::vector<std::string> names;
        const std::string temp = platform::WideToUtf8(CStaticObject<CMgrConfig>::GetInstance()->GetTempPathW());
        for (const auto& entry : std::filesystem::directory_iterator(temp)) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (name.rfind("tarvenorbmp1", 0) == 0 || name.rfind("tarvenorJPGE", 0) == 0)
                names.push_back(entry.path().string());
        }
        return names;
    }
    void TearDown() override
    {
        // The names are collected in full before the first removal, so the folder is not changed
        // while it is being listed.
        for (const std::string& path : ConverterFiles())
            std::filesystem::remove(path);
    }

    TempFolder m_folder{"tarvenor-keyframe"};
};

TEST_F(KeyFrameTest, AnH264KeyFrameBecomesAJpegAndItsBitmapIsGone)
{
    const auto units = media::SplitAccessUnits(media::ReadFileBytes(sim::DefaultMediaDir() + "/h264_320x240_50f.h264"),
                                               false);
    ASSERT_GT(units.size(), 25u);
    ASSERT_TRUE(units[0].key);
    const std::string path = WriteFile("frame.264", units[0].data);
    // Closes the input on every way out, including an early return from a failed ASSERT.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    ASSERT_TRUE(file);
    std::wstring jpeg;
    ASSERT_EQ(IFrameToImageFile(file.get(), jpeg), 1);
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(wxString(jpeg), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(picture.GetSize(), wxSize(320, 240));
    // Only the picture is left, and the input stays open for its caller.
    EXPECT_EQ(ConverterFiles(), std::vector<std::string>{platform::WideToUtf8(jpeg)});
    // Rewinding and reading the first zero byte of the H.264 start code works only if the
    // converter has not closed the stream.
    EXPECT_EQ(std::fseek(file.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(file.get()), 0);
}

TEST_F(KeyFrameTest, PicturesAndFramesThatDoNotDecodeAreLeftAloneAndLeaveNothing)
{
    const auto units = media::SplitAccessUnits(media::ReadFileBytes(sim::DefaultMediaDir() + "/h264_320x240_50f.h264"),
                                               false);
    ASSERT_GT(units.size(), 3u);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs = {
        {"picture.jpg", media::ReadFileBytes(sim::DefaultMediaDir() + "/snap_320x240.jpg")},
        {"delta.264", units[3].data},                             // a frame that needs its key frame
        {"garbage.264", {0, 0, 0, 1, 0x65, 0xFF, 0xFF, 0x00, 0x12}},
        {"short.264", {0, 0, 0}},
    };
    for (const auto& [name, bytes] : inputs) {
        // An empty input would be refused for the wrong reason and prove nothing about the kind of
        // data its name promises.
        ASSERT_FALSE(bytes.empty()) << name;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(WriteFile(name, bytes).c_str(), "rb"),
                                                             &std::fclose);
        std::wstring jpeg = L"untouched";
        EXPECT_EQ(IFrameToImageFile(file.get(), jpeg), 0) << name;
        EXPECT_EQ(jpeg, L"untouched") << name;
        // Checked after each input, so a leftover bitmap or picture is reported under the name of
        // the input that caused it.
        EXPECT_TRUE(ConverterFiles().empty()) << name;
    }
    std::wstring jpeg;
    EXPECT_EQ(IFrameToImageFile(nullptr, jpeg), 0);
}

} // namespace export_helpers_test
