/*
 * Checks the edition and sub-edition masks that CVersionsMgr keeps in an ini file, and how CSvrVer
 * sorts server versions into two generations. Each mask test works on a file in its own temporary
 * folder: it writes ini text or uses the setters, then looks at the file or at a second manager on
 * the same path. The value setters change memory only, the bit setters write the file at once, and
 * saving writes both masks or removes the file.
 */
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "testsupport/temp_folder.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace versions_mgr_test {

namespace {

class VersionsTest : public ::testing::Test {
protected:
    std::string File() const { return m_dir.File("Versions.ini"); }
    std::wstring WFile() const { return platform::Utf8ToWide(File()); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // manager opens the file.
    void WriteFile(const std::string& text) const { std::ofstream(File()) << text; }
    std::string Read(const char* section) const
    {
        // The default differs from any number, so a missing key cannot pass for a mask of 0.
        return platform::ProfileGetString(section, "Client", "<none>", File());
    }

    TempFolder m_dir{"versions-test"};
};

TEST_F(VersionsTest, BitNumbersAreTakenModulo32)
{
    struct Case {
        int32_t mask;
        int bit;
        int expected;
    };
    // Only the low five bits of the number count: 35 means bit 3, 32 means bit 0 and -1 means bit
    // 31, the sign bit.
    const Case cases[] = {
        {1 << 3, 3, 1},   {1 << 3, 35, 1},  {1 << 3, 4, 0},      {1, 32, 1},
        {INT32_MIN, -1, 1}, {INT32_MIN, 31, 1}, {0x7FFFFFFF, 31, 0}, {0, 0, 0},
    };
    CVersionsMgr mgr(WFile());
    for (const auto& c : cases) {
        mgr.SetVersionValue(c.mask);
        mgr.SetSubVersionValue(c.mask);
        EXPECT_EQ(mgr.IsVersions(c.bit), c.expected) << c.mask << " bit " << c.bit;
        EXPECT_EQ(mgr.IsSubVersions(c.bit), c.expected) << c.mask << " sub-bit " << c.bit;
    }
    EXPECT_FALSE(std::filesystem::exists(File())) << "masks set in memory only";
}

TEST_F(VersionsTest, EditionWithSubEditionNeedsBoth)
{
    CVersionsMgr mgr(WFile());
    mgr.SetVersionValue(1 << 3);
    EXPECT_EQ(mgr.IsVersions(3, 0), 0);
    mgr.SetSubVersionValue(1);
    EXPECT_EQ(mgr.IsVersions(3, 0), 1);
    // The sub-edition bit is still set here, so it does not suffice on its own.
    mgr.SetVersionValue(0);
    EXPECT_EQ(mgr.IsVersions(3, 0), 0);
}

TEST_F(VersionsTest, MasksAreReadOnceFromTheFile)
{
    struct Case {
        const char* text;
        int32_t edition;
        int32_t sub;
    };
    // 262144 is 1 << 18. A missing key, a missing section or text that is not a number gives 0.
    const Case cases[] = {
        {"[VERSIONS]\nClient=262144\n[VERSIONS_SUB]\nClient=1\n", 1 << 18, 1},
        {"[VERSIONS]\nClient=-2147483648\n", INT32_MIN, 0},
        {"[VERSIONS]\nClient=abc\n[VERSIONS_SUB]\nOther=3\n", 0, 0},
        {"[OTHER]\nClient=5\n", 0, 0},
    };
    for (const auto& c : cases) {
        WriteFile(c.text);
        CVersionsMgr mgr(WFile());
        EXPECT_EQ(mgr.GetVersionValue(), c.edition) << c.text;
        EXPECT_EQ(mgr.GetSubVersionValue(), c.sub) << c.text;
        // Changing the file after the masks were fetched must not affect this manager.
        WriteFile("[VERSIONS]\nClient=1\n");
        EXPECT_EQ(mgr.GetVersionValue(), c.edition) << "not read again";
    }
    std::filesystem::remove(File());
    CVersionsMgr missing(WFile());
    EXPECT_EQ(missing.GetVersionValue(), 0);
    EXPECT_EQ(missing.GetSubVersionValue(), 0);
}

TEST_F(VersionsTest, SettersWriteTheWholeMask)
{
    CVersionsMgr mgr(WFile());
    mgr.SetVersions(4, 1);
    EXPECT_EQ(Read("VERSIONS"), "16");
    // 36 modulo 32 is 4, so the mask stays 16 and bit 0 then makes it 17.
    mgr.SetVersions(36, 1); // bit 4 again
    mgr.SetVersions(0, 1);
    EXPECT_EQ(Read("VERSIONS"), "17");
    mgr.SetVersions(4, 0);
    EXPECT_EQ(Read("VERSIONS"), "1");
    mgr.SetSubVersions(31, 1);
    // Bit 31 alone is the smallest 32-bit integer, and the file stores it as a signed decimal.
    EXPECT_EQ(Read("VERSIONS_SUB"), "-2147483648");
    EXPECT_EQ(CVersionsMgr(WFile()).IsSubVersions(-1), 1);
}

TEST_F(VersionsTest, SaveKeepsASubEditionMaskOnItsOwn)
{
    struct Case {
        int32_t edition;
        int32_t sub;
        bool fileKept;
    };
    // The file goes away only when both masks are 0; either one alone keeps it.
    const Case cases[] = {{0, 5, true}, {1 << 18, 1, true}, {8, 0, true}, {0, 0, false}};
    for (const auto& c : cases) {
        // Both old masks are 2, a value no case uses, so a section left unwritten would show in
        // the next manager.
        WriteFile("[VERSIONS]\nClient=2\n[VERSIONS_SUB]\nClient=2\n");
        CVersionsMgr mgr(WFile());
        mgr.SetVersionValue(c.edition);
        mgr.SetSubVersionValue(c.sub);
        mgr.SaveVersionToFile();
        EXPECT_EQ(std::filesystem::exists(File()), c.fileKept) << c.edition << "/" << c.sub;
        CVersionsMgr next(WFile()); // the next start
        EXPECT_EQ(next.GetVersionValue(), c.edition);
        EXPECT_EQ(next.GetSubVersionValue(), c.sub);
    }
}

TEST(SvrVerTest, OnlyVersionTwoIsTheSeventhGeneration)
{
    struct Case {
        int version;
        bool v7;
    };
    // The version number is not the generation: 2 means generation 7, while 7 itself, like every
    // other value here, counts as generation 6.
    const Case cases[] = {{0, false}, {2, true}, {7, false}, {6, false}, {-2, false}};
    CSvrVer ver;
    EXPECT_EQ(ver.GetSvrVer(), 0);
    EXPECT_TRUE(ver.IsSvrVerV6());
    for (const auto& c : cases) {
        ver.SetSvrVer(c.version);
        EXPECT_EQ(ver.GetSvrVer(), c.version);
        EXPECT_EQ(ver.IsSvrVerV7(), c.v7) << c.version;
        EXPECT_EQ(ver.IsSvrVerV6(), !c.v7) << c.version;
    }
    CSvrVer copy;
    copy = ver;
    EXPECT_EQ(copy.GetSvrVer(), ver.GetSvrVer());
}

} // namespace

} // namespace versions_mgr_test
