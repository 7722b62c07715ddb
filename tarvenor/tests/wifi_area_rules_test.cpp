// The Wi-Fi area document and the rules of its window: the document against
// a golden file, the rectangle rule, the upload record and where the
// document is written.
#include "platform/ini/atomic_file.h"
#include "tarvenor/devices/files/wifi_area_document.h"
#include "tarvenor/devices/files/wifi_area_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace wifi_area_rules_test {
namespace {

std::string GoldenWifiAreas()
{
    const auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "wifi_areas.xml";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string FieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

TEST(WifiAreaDocumentTest, CheckedAreasPrintAsTheGoldenFile)
{
    const std::vector<wifi_area::Area> areas = {
        {"Depot", -5, "9.5,10.5", "1.5,2.5,3.5"},
        {"North yard", 7, "22.51,22.52,22.53", "114.01,114.02,114.03"},
        {"Gate <A> & B", 9, "22.5,22.6", "114.1,113.9"},
    };
    EXPECT_EQ(wifi_area::PrintDocument(areas), GoldenWifiAreas());
    EXPECT_EQ(wifi_area::PrintDocument({}), "<Areas />\n");
}

TEST(WifiAreaDocumentTest, RectangleRuleAndPointLists)
{
    struct Case {
        const char* latitudes;
        const char* longitudes;
        std::vector<std::string> lat;
        std::vector<std::string> lng;
    };
    const Case cases[] = {
        // Corners in text order, not numeric order: "10.5" sorts before "9.5".
        {"9.5,10.5", "114.1,113.9", {"10.5", "10.5", "9.5", "9.5"}, {"113.9", "114.1", "114.1", "113.9"}},
        {"22.6,22.5", "113.9,114.1", {"22.5", "22.5", "22.6", "22.6"}, {"113.9", "114.1", "114.1", "113.9"}},
        // Only the latitudes are a pair: unchanged.
        {"1,2", "3,4,5", {"1", "2"}, {"3", "4", "5"}},
        // Every piece counts, an empty remainder included.
        {"1,2,", "3,4", {"1", "2", ""}, {"3", "4"}},
        {"", "", {""}, {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lat, lng;
        wifi_area::AreaPoints({"a", 1, c.latitudes, c.longitudes}, lat, lng);
        EXPECT_EQ(lat, c.lat) << c.latitudes;
        EXPECT_EQ(lng, c.lng) << c.longitudes;
    }
    // "num" is the latitude count even where the longitudes are fewer.
    const std::string printed = wifi_area::PrintDocument({{"a", 1, "1,2,", "3,4"}});
    EXPECT_NE(printed.find("<num>3</num>"), std::string::npos);
    size_t points = 0;
    for (size_t at = printed.find("<RpPoint_s>"); at != std::string::npos; at = printed.find("<RpPoint_s>", at + 1))
        ++points;
    EXPECT_EQ(points, 2u);
}

TEST(WifiAreaDocumentTest, MarkerFieldsAreReadToTheirEnds)
{
    _tagGPSMapMarker marker{};
    marker.nID = 12;
    std::memset(marker.szName, 'N', sizeof marker.szName); // fills the field: no terminator
    std::strcpy(marker.szWeiDu, "1,2");
    std::strcpy(marker.szJingDu, "3,4");
    const wifi_area::Area area = wifi_area::AreaOf(marker);
    EXPECT_EQ(area.name, std::string(32, 'N'));
    EXPECT_EQ(area.id, 12);
    EXPECT_EQ(area.latitudes, "1,2");
    EXPECT_EQ(area.longitudes, "3,4");
}

TEST(WifiAreaRulesTest, UploadRecordNamesAndDescription)
{
    EXPECT_EQ(wifi_area::BuildAreaNames({L"North yard", L"Gate", L"Depot"}), L"North yard Gate Depot");
    EXPECT_EQ(wifi_area::BuildAreaNames({}), L"");
    const offline_conf::Vehicle vehicle{"10001", 1, 2, 3, 4};
    const auto info = wifi_area::UploadInfo(L"/tmp/x/OVX/wifi_areas.xml", "v2026.12.16.01.02.03", L"North Gate",
                                            vehicle);
    EXPECT_EQ(info.nFileKind, 4);
    EXPECT_EQ(info.ucProtocol, 1);
    EXPECT_EQ(info.ucFactoryType, 2);
    EXPECT_EQ(info.ucDevType, 3);
    EXPECT_EQ(info.ucDevTypeEx, 4);
    EXPECT_EQ(FieldText(info.szDescription, sizeof info.szDescription), "v2026.12.16.01.02.03,North Gate");
    EXPECT_EQ(FieldText(info.szFileName, sizeof info.szFileName), "wifi_areas.xml");

    // A long names text is cut at 116 bytes.
    const std::wstring longNames(200, L'x');
    const auto cut = wifi_area::UploadInfo(L"wifi_areas.xml", "v2026.12.16.01.02.03", longNames, vehicle);
    EXPECT_EQ(FieldText(cut.szDescription, sizeof cut.szDescription),
              "v2026.12.16.01.02.03," + std::string(116 - 21, 'x'));
}

TEST(WifiAreaRulesTest, DocumentIsWrittenWholeOrNotAtAll)
{
    char pattern[] = "/tmp/wifi-area-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    // The folder is made when missing; a second run replaces the document.
    const std::wstring folder = (root / "OVX").wstring() + L"/";
    const std::wstring path = wifi_area::WriteDocumentIn(folder, "<Areas>old and longer</Areas>\n");
    EXPECT_EQ(path, folder + L"wifi_areas.xml");
    EXPECT_EQ(wifi_area::WriteDocumentIn(folder, "<Areas />\n"), path);
    std::string bytes;
    ASSERT_EQ(platform::ini::ReadWholeFile((root / "OVX" / "wifi_areas.xml").string(), bytes),
              platform::ini::ReadStatus::Ok);
    EXPECT_EQ(bytes, "<Areas />\n");

    // A folder that cannot be made (a file stands in its place): no path.
    std::ofstream(root / "blocked") << "x";
    EXPECT_EQ(wifi_area::WriteDocumentIn((root / "blocked" / "OVX").wstring() + L"/", "<Areas />\n"), L"");
    EXPECT_EQ(wifi_area::WriteDocumentIn(L"", "<Areas />\n"), L"");

    // The default folder is private to the process.
    const std::wstring own = wifi_area::WriteDocument("<Areas />\n");
    ASSERT_FALSE(own.empty());
    const auto ownFolder = std::filesystem::path(own).parent_path().parent_path();
    EXPECT_EQ(std::filesystem::status(ownFolder).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace wifi_area_rules_test
