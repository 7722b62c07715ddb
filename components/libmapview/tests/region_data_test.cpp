// Region data: file readers, outline test, the built-in backend.
#include "components/libmapview/coord_text.h"
#include "components/libmapview/data_file.h"
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/outline_file.h"
#include "components/libmapview/polygon.h"
#include "components/libmapview/region_file.h"
#include "platform/program_paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace mapview;

// Writes each code unit low byte first, whatever the byte order of the machine. With bom set, the
// bytes FF FE go in front.
std::string Utf16le(const std::u16string& text, bool bom = true)
{
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The bytes in a heap block of exactly their size: reading past it is an
// error the sanitizer build reports.
class ExactBytes {
public:
    // Nothing is added after the bytes, not even a terminator. Empty input is fine too, as an
    // array of length 0 may be allocated; the loops over prefixes start with one.
    explicit ExactBytes(const std::string& bytes) : m_size(bytes.size()), m_data(new char[bytes.size()])
    {
        std::copy(bytes.begin(), bytes.end(), m_data.get());
    }
    // Points into the heap block, so the object must outlive the view and whatever still refers to
    // it.
    std::string_view View() const { return {m_data.get(), m_size}; }

private:
    size_t m_size;
    std::unique_ptr<char[]> m_data;
};

// A record runs from # to the carriage return, and its first three commas part ID, name, parent
// and display text. Of the nine here three survive; the others have an ID with a letter, too large
// or zero, a field too few, a negative parent or no carriage return.
TEST(RegionFile, ReadsRecordsAndSkipsMalformedOnes)
{
    const std::string bytes = Utf16le(u"#110000,Demo Province,0,Demo Province\r\n"
                                      u"junk before#1101,North City,110000,North City, Demo Province\r\n"
                                      u"#12a,Bad Id,0,x\r\n"
                                      u"#99999999999,Too Big,0,x\r\n"
                                      u"#0,Zero,0,x\r\n"
                                      u"#77,Two Commas,0\r\n"
                                      u"#78,Negative Parent,-1,x\r\n"
                                      u"#901,A very long district name that goes on and on,1101,\r\n"
                                      u"#902,Unfinished,1101,no carriage return");
    const ExactBytes exact(bytes);
    const std::vector<RegionRecord> records = ParseRegionFile(exact.View());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, 110000);
    EXPECT_EQ(records[0].Kind(), RegionKind::Province);
    EXPECT_EQ(records[1].id, 1101);
    EXPECT_EQ(records[1].parent, 110000);
    EXPECT_EQ(records[1].Kind(), RegionKind::City);
    // The text before the # on this line is skipped and does not spoil the record.
    EXPECT_EQ(records[1].name, L"North City");
    EXPECT_EQ(records[1].display, L"North City, Demo Province"); // commas after the third belong to it
    EXPECT_EQ(records[2].Kind(), RegionKind::District);
    // A name that is too long is cut, not refused. The cut falls after 31 characters, so the blank
    // at the end stays.
    EXPECT_EQ(records[2].name, L"A very long district name that ");
    EXPECT_EQ(records[2].name.size(), kRegionNameChars);
    // An empty display text is accepted, as long as its comma is there.
    EXPECT_EQ(records[2].display, L"");
}

TEST(RegionFile, TruncatedInputsGiveNoOverRead)
{
    // Made without the byte order mark, which the reader does not need. The carriage return is the
    // last code unit, so even the prefix one byte short holds no complete record.
    const std::string whole = Utf16le(u"#5,Five,0,Five\r", false);
    // Every prefix, odd lengths included: only the complete record counts.
    for (size_t n = 0; n <= whole.size(); ++n) {
        // A block of just n bytes: reading on past the cut is then an error instead of quietly
        // finding the rest of the text. An odd n leaves half a code unit at the end.
        const ExactBytes exact(whole.substr(0, n));
        EXPECT_EQ(ParseRegionFile(exact.View()).size(), n == whole.size() ? 1u : 0u) << n;
    }
    // A # as the very last character opens a record with nothing behind it; the complete one
    // before it still counts.
    const ExactBytes trailingHash(Utf16le(u"#5,Five,0,Five\r#"));
    EXPECT_EQ(ParseRegionFile(trailingHash.View()).size(), 1u);
    // An unpaired surrogate does not stop the reading.
    const ExactBytes surrogate(Utf16le(u"#6,\xD800x,0,y\r"));
    ASSERT_EQ(ParseRegionFile(surrogate.View()).size(), 1u);
}

TEST(OutlineFile, ReadsOutlinesAndSkipsMalformedOnes)
{
    // Single bytes here, not UTF-16 as in the region file. A record is # and the ID, a bar, the
    // longitudes, a bar, the latitudes and a carriage return. Only IDs 1 and 2 survive.
    const std::string text = "#1|0,1,1,0|0,0,1,1\r\n"
                             "#1|5,6,6|5,5,6\r\n"                // repeated ID: the first wins
                             "#2|0,1,1,0,|0,0,1,1,\r\n"           // trailing commas
                             "#3|0,1,1|0,0\r\n"                   // lists of different lengths
                             "#4|0,1|0,1\r\n"                     // two points
                             "#5|0,1x,1|0,0,1\r\n"                // not a number
                             "#6|0,1,1,0\r\n"                     // one bar
                             "#x|0,1,1|0,0,1\r\n"                 // bad ID
                             "#7|-1.5,2,2|-1.5,-1.5,3|extra\r\n"  // a third bar spoils the latitude list
                             "#8|0,1,1|0,0,1";                    // no carriage return
    const ExactBytes exact(text);
    const auto outlines = ParseOutlineFile(exact.View());
    ASSERT_EQ(outlines.size(), 2u);
    ASSERT_EQ(outlines.count(1), 1u);
    // Four points show that the first record with ID 1 was kept; the repeated one has three.
    EXPECT_EQ(outlines.at(1).size(), 4u);
    EXPECT_EQ(outlines.at(1)[2].lng, 1.0);
    ASSERT_EQ(outlines.count(2), 1u);
    EXPECT_EQ(outlines.at(2).size(), 4u);
    // The first record takes 19 bytes with its carriage return, so the loop covers every cut
    // inside it and then the whole record.
    for (size_t n = 0; n < 20; ++n) {
        const ExactBytes prefix(text.substr(0, n));
        EXPECT_LE(ParseOutlineFile(prefix.View()).size(), 1u);
    }
}

TEST(DataFile, HonoursTheSizeWindow)
{
    char folder[] = "/tmp/mapview-data.XXXXXX";
    // mkdtemp writes the generated name over the X characters, so folder has to be a writable
    // array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/f";
    // Not empty at first, so the check after the first refusal shows that the old contents were
    // cleared.
    std::string bytes = "x";
    EXPECT_FALSE(ReadDataFile(path, 1, 10, bytes)); // missing
    EXPECT_TRUE(bytes.empty());
    // Opening the stream creates the file; closed with nothing written, it has size 0, below the
    // minimum of 1.
    std::ofstream(path, std::ios::binary).close();
    EXPECT_FALSE(ReadDataFile(path, 1, 10, bytes)); // empty
    std::ofstream(path, std::ios::binary) << "0123456789A";
    EXPECT_FALSE(ReadDataFile(path, 1, 10, bytes)); // too big
    // The upper bound is inclusive: the same 11 bytes are refused at 10 and read at 11.
    EXPECT_TRUE(ReadDataFile(path, 1, 11, bytes));
    EXPECT_EQ(bytes, "0123456789A");
    EXPECT_FALSE(ReadDataFile(folder, 0, 10, bytes)); // a folder
    fs::remove_all(folder);
}

TEST(Outline, ContainsPointsOfRectanglesAndConcaveShapes)
{
    // The first corner is not repeated at the end; the last one joins up with it.
    const Outline square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // An L shape: the upper right quarter is missing.
    const Outline ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // A point on the west or south edge is inside, one on the east or north edge is not: for the
    // square, (0, 1) is in and (2, 1) is out. Two regions that share a straight border therefore
    // never both claim a point on it.
    struct Case {
        const Outline* outline;
        double lng, lat;
        bool inside;
    } cases[] = {
        {&square, 1, 1, true},     {&square, 0, 1, true},  {&square, 1, 0, true},  // west and south edges
        {&square, 2, 1, false},    {&square, 1, 2, false},                         // east and north edges
        {&square, -0.1, 1, false}, {&square, 1, 2.5, false},
        {&ell, 0.5, 1.5, true},    {&ell, 1.5, 0.5, true}, {&ell, 1.5, 1.5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutlineContains(*c.outline, c.lng, c.lat), c.inside) << c.lng << "," << c.lat;
    // Two corners enclose nothing, although the point lies on the line between them.
    EXPECT_FALSE(OutlineContains(Outline{{0, 0}, {1, 1}}, 0.5, 0.5));
}

TEST(CoordinateText, ParsesPlainDecimalsOnly)
{
    double v = 0;
    EXPECT_TRUE(ParseDecimalText(std::wstring_view(L"113.934280"), v));
    EXPECT_DOUBLE_EQ(v, 113.93428);
    EXPECT_TRUE(ParseDecimalText(std::wstring_view(L"-0.000005"), v));
    EXPECT_DOUBLE_EQ(v, -0.000005);
    // Set to a value that neither text could give, to show that a refused text leaves the output
    // alone.
    v = 42;
    EXPECT_FALSE(ParseDecimalText(std::wstring_view(L"+-1"), v));
    EXPECT_FALSE(ParseDecimalText(std::wstring_view(L"1\u0661"), v)); // another script's digit
    EXPECT_EQ(v, 42);
    double lng = 0, lat = 0;
    // Both values lie on the edge of their range and are accepted; a millionth of a degree more is
    // not.
    EXPECT_TRUE(ParseCoordinateTexts(L"-180", L"90", lng, lat));
    EXPECT_FALSE(ParseCoordinateTexts(L"0", L"90.000001", lng, lat));
}

// A province with one city and a district; the city covers the south half
// of the province, the district the city's west half.
class RegionBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/mapview-regions.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        // Folder and language are settings outside the fixture that outlast a test, which is why
        // TearDown puts both back.
        SetRegionFolder(m_folder);
    }
    void TearDown() override
    {
        SetRegionFolder("");
        SetRegionLanguage("english");
        fs::remove_all(m_folder);
    }
    // The region file is named after its language. The outline file has one fixed name and serves
    // every language, as it holds only IDs and numbers.
    void WriteFixture(const std::string& language = "english")
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a backend reads it. Region 12 gets no outline below, so no position leads to it.
        std::ofstream(m_folder + "/" + language, std::ios::binary)
            << Utf16le(u"#100001,Test Province,0,Test Province\r\n"
                       u"#11,Test City,100001,Test City of Test Province\r\n"
                       u"#12,Old City,100001,Old City\r\n"
                       u"#111,West District,11,West District, Test City\r\n");
        std::ofstream(m_folder + "/LatitudeAndLongitude", std::ios::binary)
            << "#100001|10,20,20,10|10,10,20,20\r\n"
               "#11|10,20,20,10|10,10,15,15\r\n"
               "#111|10,15,15,10|10,10,15,15\r\n";
    }
    // Makes a new backend for each call, so files, folder or language changed just before take
    // effect.
    GeoAnswer Resolve(double lng, double lat) { return MakeRegionBackend()->Resolve(lng, lat); }

    std::string m_folder;
};

TEST_F(RegionBackendTest, AnswersTheInnermostRegion)
{
    WriteFixture();
    const auto backend = MakeRegionBackend();
    // (12, 12) lies in all three regions and the district wins. (17, 12) is past the district's
    // east edge at 15, and (17, 17) is north of the city as well. The address is the region's
    // display text, the city a plain name; where no city covers the point, the province's name
    // takes its place.
    struct Case {
        double lng, lat;
        bool found;
        const wchar_t* address;
        const wchar_t* city;
    } cases[] = {
        {12, 12, true, L"West District, Test City", L"Test City"},
        {17, 12, true, L"Test City of Test Province", L"Test City"},
        {17, 17, true, L"Test Province", L"Test Province"},
        {25, 12, false, L"unknown", L"unknown"},
        {-12, -12, false, L"unknown", L"unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lng << "," << c.lat);
        const GeoAnswer a = backend->Resolve(c.lng, c.lat);
        EXPECT_EQ(a.found, c.found);
        EXPECT_EQ(a.address, c.address);
        EXPECT_EQ(a.city, c.city);
    }
}

TEST_F(RegionBackendTest, NoDataMeansUnknown)
{
    auto unknown = [this](double lng, double lat) {
        const GeoAnswer a = Resolve(lng, lat);
        return !a.found && a.address == L"unknown" && a.city == L"unknown";
    };
    EXPECT_TRUE(unknown(12, 12)); // empty folder
    // The folder now has outlines and regions, but the language is still english, for which there
    // is no file.
    WriteFixture("french");
    EXPECT_TRUE(unknown(12, 12)); // no file of the language
    SetRegionLanguage("french");
    EXPECT_FALSE(unknown(12, 12));
    // None of these names a language file: two contain a slash, one is empty and one is only dots.
    // Each gives unknown although the french data are still in place.
    for (const char* name : {"../french", "", "..", "a/b"}) {
        SetRegionLanguage(name);
        EXPECT_TRUE(unknown(12, 12)) << name;
    }
    // Back to the language that worked, so only the removed outline file can explain the unknown
    // that follows.
    SetRegionLanguage("french");
    fs::remove(m_folder + "/LatitudeAndLongitude"); // regions without outlines
    EXPECT_TRUE(unknown(12, 12));
    SetRegionFolder(m_folder + "/missing");
    EXPECT_TRUE(unknown(12, 12));
}

TEST_F(RegionBackendTest, AnswersThroughTheEntryPoints)
{
    WriteFixture();
    mapview::SetGeocoderBackendFactory(nullptr); // the built-in backend
    long handle = 0;
    ASSERT_EQ(MAP_OpenGeocoder(0, 10, 1, &handle), 0);
    // Asked for as a track point, so the answer can be fetched without setting a callback.
    ASSERT_EQ(MAP_GeocoderTrackAddress(handle, L"12.000000", L"12.000000", 1), 0);
    wchar_t buffer[260] = {};
    // Up to 4000 rounds of 5 ms, so about 20 seconds before giving up. The buffer is then still
    // empty and the comparison below fails.
    for (int i = 0; i < 4000 && MAP_GetCeoCity(handle, L"12.000000", L"12.000000", buffer, 259) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_STREQ(buffer, L"Test City");
    EXPECT_EQ(MAP_CloseGeocoder(handle), 0);
}

// The demo data shipped in the program folder cover where the loopback
// server's demo fleet drives.
TEST(ShippedRegions, CoverTheDemoFleet)
{
    // Joined without a separator, so this relies on ProgramDir ending in a slash.
    const std::string folder = platform::ProgramDir() + "../bin/AdministrativeRegion";
    // Where the tests run without the data beside them, this one is skipped, not failed.
    if (!fs::exists(folder + "/english"))
        GTEST_SKIP() << "no program folder next to the tests";
    SetRegionFolder(folder);
    SetRegionLanguage("english");
    const auto backend = MakeRegionBackend();
    const GeoAnswer base = backend->Resolve(113.9, 22.5);
    EXPECT_TRUE(base.found);
    EXPECT_EQ(base.address, L"Harbour District, South City, Demo Province");
    EXPECT_EQ(base.city, L"South City");
    // Further points check single regions: this one is still in the southern city, the next in the
    // northern one, and the third in no city, so its address is just the province.
    EXPECT_EQ(backend->Resolve(114.17, 22.5).city, L"South City");
    EXPECT_EQ(backend->Resolve(113.95, 22.8).city, L"North City");
    EXPECT_EQ(backend->Resolve(114.5, 23.5).address, L"Demo Province");
    EXPECT_FALSE(backend->Resolve(0, 0).found);
    // Only the folder needs putting back; english is also the language RegionBackendTest leaves
    // behind.
    SetRegionFolder("");
}

} // namespace
