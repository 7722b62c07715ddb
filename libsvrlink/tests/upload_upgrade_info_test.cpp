// Recognising device upgrade files: the first matching form fills the
// information.
#include "libsvrlink/svrlink.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the value in the machine's own byte order, the same way the reader loads its magic, so
// both agree on any byte order.
std::string U32Bytes(uint32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST(UpgradeFileInfo, FormsInTheirOrder)
{
    TempFolder folder("upgrade-info");
    // 8 prefix characters and 34 digits put the version at index 42; "V1.2.3.4.5" takes 10
    // characters and ".UP" the last 3, 55 in all.
    const std::string qrdName = "qrd5207_0123456789012345678901234567890123V1.2.3.4.5.UP";
    ASSERT_EQ(qrdName.size(), 55u);
    // Bytes 4 and 5 are 'Y' and '3', the pair that selects the hex form; the explicit length keeps
    // all eight bytes.
    std::string hexHead("\x01\x02\x03\x04Y3\xAB\xCD", 8);
    std::string plainHead;
    // Gives 0x80 to 0x87, so bytes 4 and 5 are 0x84 and 0x85 and match no signature pair.
    for (int i = 0; i < 8; ++i)
        plainHead += static_cast<char>(0x80 + i);

    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        int form;
        std::string version;
    };
    // 4 magic bytes and 88 of filler reach the 92-byte minimum exactly; the next one stops a byte
    // below it.
    const std::string magicA = U32Bytes(0xC9B3BED6) + std::string(88, 'a');  // 92 bytes
    const std::string magicB = U32Bytes(0x20120905) + std::string(87, 'b');  // 91 bytes: too short
    const Case cases[] = {
        {"first magic, name with its size", "fw_v1.bin", magicA, 1, "fw_v1_92"},
        {"first magic, a .sw name is kept", "fw.sw.bin", magicA, 1, "fw.sw.bin"},
        {"second magic too short falls through", "fw_v2.bin", magicB, 3, "fw_v2_91"},
        {"version text after the magic", "x.bin", U32Bytes(0xAABBCCDD) + "VER-7.1" + std::string(1, '\0') + "zz", 1,
         "VER-7.1"},
        {"version text cut at the file's end", "y.bin", U32Bytes(0xAABBCCDD) + "AB", 1, "AB"},
        {"named form, case ignored", qrdName, "data", 1, "V1.2.3.4.5_4"},
        {"hex name form 3", "h.bin", hexHead + "tail", 3, "010203045933abcd"},
        {"no signature falls back to the name", "plain.img", plainHead, 3, "plain_8"},
        {"short name loses what it has", "ab", "12345", 3, "_5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File(c.name);
        WriteFileBytes(path, c.bytes);
        _tagUpgradeFileInfo info{};
        ASSERT_EQ(SVRLINK_GetDevUpgradeFileInfo(path.c_str(), &info), 0);
        EXPECT_EQ(info.iFileType, c.form);
        EXPECT_EQ(info.iFileSize, static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(std::string(info.szName), c.version);
        _tagUpgradeFileInfo wide{};
        ASSERT_EQ(SVRLINK_GetDevUpgradeFileInfoW(W(path).c_str(), &wide), 0);
        // Compares the whole record, so the wide entry point must agree in each field and in the
        // unused tail of the name.
        EXPECT_EQ(std::memcmp(&wide, &info, sizeof(info)), 0);
    }
}

TEST(UpgradeFileInfo, MissingFileAndLongNames)
{
    TempFolder folder("upgrade-info");
    _tagUpgradeFileInfo info{};
    // A file that does not exist is still a success: the information comes from the name, with
    // size 0.
    ASSERT_EQ(SVRLINK_GetDevUpgradeFileInfo(folder.File("gone.bin").c_str(), &info), 0);
    EXPECT_EQ(info.iFileType, 3);
    EXPECT_EQ(info.iFileSize, 0);
    EXPECT_EQ(std::string(info.szName), "gone_0");
    // Windows-style separators count too; the name is cut to 31 characters.
    const std::string longName(40, 'L');
    WriteFileBytes(folder.File(longName), "xyz");
    ASSERT_EQ(SVRLINK_GetDevUpgradeFileInfo(folder.File(longName).c_str(), &info), 0);
    // 40 characters are cut to 31, the last four of those go, and "_3" follows the 27 left.
    EXPECT_EQ(std::string(info.szName), std::string(27, 'L') + "_3");
    ASSERT_EQ(SVRLINK_GetDevUpgradeFileInfo("C:\\fw\\none.bin", &info), 0);
    EXPECT_EQ(std::string(info.szName), "none_0");
    // A null path is refused with 1, unlike a missing file.
    EXPECT_EQ(SVRLINK_GetDevUpgradeFileInfo(nullptr, &info), 1);
}

} // namespace
