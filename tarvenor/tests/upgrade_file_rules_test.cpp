// Which upgrade files a device takes and the version texts read from them.
#include "tarvenor/devices/files/upgrade_file_rules.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how CUpgradeFileRules picks a file dialog filter, accepts or refuses a file, and fills
// the name and number texts, all by protocol and factory. Some pairs work from the file's path,
// others from the text in the record read from its head. The rules fetch their labels through the
// callback given here, which answers T plus the id, so an expected text shows which label was used
// and where.
CUpgradeFileRules Rules()
{
    return CUpgradeFileRules([](int id) { return L"T" + std::to_wstring(id); });
}

// The record starts zeroed and the copy stops one byte short of the field, so the name stays
// terminated even when the text is too long.
_tagUpgradeFileInfo Info(const char* text, int kind)
{
    _tagUpgradeFileInfo info{};
    std::strncpy(info.szName, text, sizeof(info.szName) - 1);
    info.iFileType = kind;
    return info;
}

TEST(UpgradeFileRules, FiltersByDevice)
{
    EXPECT_EQ(CUpgradeFileRules::GetFileFilter(1, 16), L"Upgrade Files (*.bin)|*.*||");
    EXPECT_EQ(CUpgradeFileRules::GetFileFilter(1, 1), L"Upgrade Files (*-*-.crc)|*.*||");
    EXPECT_EQ(CUpgradeFileRules::GetFileFilter(1, 13), L"Promote file (*.ufd)|*.ufd|");
    // Pairs without a filter of their own get the general one; factory 13 or 16 counts only
    // together with protocol 1.
    for (auto [protocol, factory] : {std::pair{1, 5}, {1, 23}, {2, 16}, {2, 13}, {0, 0}})
        EXPECT_EQ(CUpgradeFileRules::GetFileFilter(protocol, factory), L"Upgrade Files (*.*)|*.*||");
}

// Each device's rule on file names; "=" marks an output left as the caller had it.
TEST(UpgradeFileRules, NamesByDevice)
{
    struct Case {
        int protocol, factory;
        const wchar_t* path;
        int result;
        const wchar_t* name;
        const wchar_t* number;
    };
    // For 1/13, QXV_VORU_a_b_c_d.UFD puts a and b in the number and c and d in the name. After
    // VORU_APPS the rest is _a_b_c, so its first field is empty and a comes second. A surplus
    // field stays in the last one, as d_e, and the file is refused although both texts were
    // written. Prefix and extension are case-sensitive. For 1/1 the name starts after the first
    // dash and the number after the last: X-1.2-3.crc gives 1.2-3 and 3.
    const Case cases[] = {
        {1, 13, L"/up/QXV_VORU_a_b_c_d.UFD", 1, L"T39940:c\t\tT39941:d", L"T39938:a\t\tT39939:b"},
        {1, 13, L"/up/QXV_VORU_a_b_c_d_e.UFD", 0, L"T39940:c\t\tT39941:d_e", L"T39938:a\t\tT39939:b"},
        {1, 13, L"/up/QXV_VORU_a_b_c_d.ufd", 0, L"=", L"="},
        {1, 13, L"/up/VORU_APPS_a_b_c.UFD", 1, L"T39940:b\t\tT39941:c", L"T39938:\t\tT39939:a"},
        {1, 13, L"/up/VORU_APPS_a_b_c_d.UFD", 0, L"T39940:b\t\tT39941:c_d", L"T39938:\t\tT39939:a"},
        {1, 13, L"/up/VORU_APPSa_b_c_d.UFD", 1, L"T39940:c\t\tT39941:d", L"T39938:a\t\tT39939:b"},
        {1, 13, L"/up/QXV_VORU_a_b.UFD", 0, L"=T39941:b", L"T39938:a\t\t"},
        {1, 13, L"/up/qxv_voru_a_b_c_d.UFD", 0, L"=", L"="},
        {1, 13, L"VORU_APPSUFD", 0, L"=T39941:", L"="},
        {1, 13, L"", 0, L"=", L"="},
        {1, 23, L"/fw/main.SW", 1, L"=", L"main"},
        {1, 23, L"/fw/main.bin", 0, L"=", L"="},
        {1, 23, L"main.sw", 0, L"=", L"="},
        {1, 1, L"/up/X-1.2-3.crc", 1, L"1.2-3", L"3"},
        {1, 1, L"C:\\up\\X-1.2-3.crc", 1, L"1.2-3", L"3"},
        {1, 1, L"/up/-x.crc", 0, L"=", L"-x"},
        {1, 1, L"/up/plain.crc", 1, L"plain", L"plain"},
        {1, 1, L"/up/A-B", 0, L"=", L"="},
        {1, 16, L"/a/M2_V1.5_20170101.bin", 1, L"=", L"M2_V1_V1.5"},
        {1, 16, L"/a/plain", 1, L"=", L"_"},
        {1, 16, L"/a/fw.bin", 1, L"=", L"fw_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << "/" << c.factory << " " << platform::WideToUtf8(c.path));
        CUpgradeFileRules rules = Rules();
        std::wstring name = L"=";
        std::wstring number = L"=";
        // The record's text, info, appears in no expected value: for these pairs the path alone
        // decides.
        EXPECT_EQ(rules.ParseWithInfo(c.protocol, c.factory, c.path, Info("info", 1), name, number), c.result);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(number, c.number);
    }
}

TEST(UpgradeFileRules, HeadDateAndInfoText)
{
    struct Case {
        int protocol, factory;
        const char* text;
        int kind;
        const wchar_t* number;
    };
    // The date is read in pairs of digits, each group of four pairs backwards: 17 01 17 20 gives
    // 2017 01 17, and 59 33 30 09 gives 09:30 and 3359. That needs kind 3 and sixteen digits; with
    // kind 1, a letter among the digits or a shorter text, the number is the text as it stands.
    const Case cases[] = {
        {1, 5, "1701172059333009", 3, L"2017-01-17 09:30 3359"},
        {1, 5, "1701172015353009", 3, L"2017-01-17 09:30 3515"},
        {1, 5, "1701172059333009", 1, L"1701172059333009"},
        {1, 5, "17011720aa333009", 3, L"17011720aa333009"},
        {1, 5, "170117205933", 3, L"170117205933"},  // too short for a date
        {2, 5, "V1.2", 1, L"V1.2"},
        {2, 13, "fw_12", 3, L"fw_12"},
        {1, 2, "", 3, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUpgradeFileRules rules = Rules();
        std::wstring name = L"=";
        std::wstring number = L"=";
        EXPECT_EQ(rules.ParseWithInfo(c.protocol, c.factory, L"/x/f.bin", Info(c.text, c.kind), name, number), 1);
        EXPECT_EQ(name, L"=");
        EXPECT_EQ(number, c.number);
    }
}

TEST(UpgradeFileRules, ReadsTheFileHead)
{
    TempFolder folder("upgrade-rules");
    const std::string path = folder.File("dated.bin");
    // The first eight bytes hold the date packed two digits to a byte, so they unpack to the same
    // 1701172059333009 as above. The length is passed explicitly: 8 bytes plus the 4 of tail make
    // the 12 expected as file size.
    WriteFileBytes(path, std::string("\x17\x01\x17\x20\x59\x33\x30\x09tail", 12));
    CUpgradeFileRules rules = Rules();
    _tagUpgradeFileInfo info{};
    std::wstring name;
    std::wstring number;
    ASSERT_EQ(rules.ParseUpgradeFile(1, 5, W(path), name, number, &info), 1);
    EXPECT_EQ(number, L"2017-01-17 09:30 3359");
    EXPECT_EQ(info.iFileType, 3);
    EXPECT_EQ(info.iFileSize, 12);
    EXPECT_EQ(std::memcmp(&rules.LastInfo(), &info, sizeof(info)), 0);
    EXPECT_TRUE(name.empty());

    // The library refuses no path; a null record is the one failure, and
    // it leaves the outputs and the last-read record untouched and zero.
    number = L"kept";
    EXPECT_EQ(rules.ParseUpgradeFile(2, 0, W(path), name, number, nullptr), 0);
    EXPECT_EQ(number, L"kept");
    // The same object held a size of 12 after the first parse, so zero here shows that the failed
    // call cleared its record.
    EXPECT_EQ(rules.LastInfo().iFileSize, 0);
    EXPECT_EQ(rules.LastInfo().szName[0], '\0');
}

} // namespace
