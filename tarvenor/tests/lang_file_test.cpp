// The language page's files: reading every accepted encoding, writing the one
// form byte for byte, and choosing which file a language may be written to.
#include "tarvenor/shell/settings/custom/lang_file.h"
#include "tarvenor/shell/settings/custom/lang_file_target.h"

#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "testsupport/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace lang_file_test {

namespace {

// Splits each unit low byte first, so 0x8F66 becomes 66 8F. It adds no byte order mark; a caller
// that wants one puts FF FE in front itself, which also lets a test append a stray byte after the
// text.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The mirror of Utf16Le with the high byte first, so 0x8F66 becomes 8F 66. The mark FE FF again
// comes from the caller.
std::string Utf16Be(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// Binary mode keeps the bytes as stored, which the byte-for-byte comparisons below depend on. A
// file that cannot be opened gives an empty string rather than an error, so a caller has to check
// for that where it matters.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kGolden = std::string(TARVENOR_SOURCE_DIR) + "/tarvenor/tests/data/lang_file_golden";

} // namespace

// The same two texts ("车辆" under 7, "x" under 8) in each encoding.
TEST(LangFileRead, EveryEncodingGivesTheSameTable)
{
    const LangTable expected{{7, L"\u8f66\u8f86"}, {8, L"x"}};
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"utf16le", "\xFF\xFE" + Utf16Le(u"[STRING]\r\n7=\u8f66\u8f86\r\n8=x\r\n")},
        {"utf16be", "\xFE\xFF" + Utf16Be(u"[STRING]\r\n7=\u8f66\u8f86\r\n8=x\r\n")},
        {"utf8", "\xEF\xBB\xBF[STRING]\n7=\xE8\xBD\xA6\xE8\xBE\x86\n8=x"},
        {"legacy", "[STRING]\r\n7=\xB3\xB5\xC1\xBE\r\n8=x\r\n"},
        // An odd last byte of UTF-16 is no character.
        {"utf16le odd", "\xFF\xFE" + Utf16Le(u"7=\u8f66\u8f86\n8=x") + "\x41"},
    };
    // The "legacy" case has no mark and its bytes B3 B5 C1 BE spell the two characters only in
    // GBK. Under another code page that case would fail for a reason outside the reader, so the
    // test stops here first.
    ASSERT_EQ(platform::LegacyCodePage(), "GBK");
    for (const Case& c : cases)
        EXPECT_EQ(ReadLangFileBytes(c.bytes), expected) << c.name;
}

TEST(LangFileRead, KeysAndTexts)
{
    struct Case {
        const char* name;
        std::string bytes;
        LangTable expected;
    };
    // Each row fixes one parsing rule. The id is built from the digits before the first "=",
    // skipping other characters, so "1 2 " gives 12 and "name" gives 0. The last "=" plays no
    // part: "a = b" stays whole as a text. Ids above 2147483647 are dropped instead of wrapped; if
    // 4294967297 wrapped to 1, it would take the place of the real "1=b", since the first of two
    // equal ids wins.
    const Case cases[] = {
        {"repeated id keeps the first", "[STRING]\n3=first\n3=second\n", {{3, L"first"}}},
        {"no digits is id 0", "[STRING]\n=zero\nname=also zero\n", {{0, L"zero"}}},
        {"digits and spaces", "1 2 =twelve\n  5=five\n", {{12, L"twelve"}, {5, L"five"}}},
        {"text trimmed, may hold =", "4= \t a = b \t\r\n6=\r\n", {{4, L"a = b"}, {6, L""}}},
        {"CR alone ends a line, last line open", "1=a\r2=b", {{1, L"a"}, {2, L"b"}}},
        {"comments and unnumbered lines", "; note\n[STRING]\n9=nine\nplain line\n", {{9, L"nine"}}},
        {"largest id", "2147483647=max\n", {{2147483647, L"max"}}},
        {"leading zeros", "0000000000000000000012=z\n", {{12, L"z"}}},
        {"id beyond 32 bits skipped", "2147483648=a\n4294967296=b\n99999999999999999999=c\n1=d\n", {{1, L"d"}}},
        {"skipped id does not hide a later one", "4294967297=a\n1=b\n", {{1, L"b"}}},
        {"two bytes are empty", "1=", {}},
        {"empty", "", {}},
        {"BOM only", "\xFF\xFE", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLangFileBytes(c.bytes), c.expected) << c.name;
}

TEST(LangFileWrite, MatchesTheGoldenFileAndReadsBack)
{
    const LangTable table{{100, L"\u6700\u540e"}, {2, L"Two words"}, {0, L""},
                          {5, L"a=b"},           {1, L"\u8f66\u8f86"}, {2147483647, L"max"}};
    const std::string golden = ReadBytes(kGolden);
    // A missing golden file reads as empty, so this stops the test with a clear cause before the
    // comparisons.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(WriteLangFileBytes(table), golden);

    TempFolder dir("lang-file");
    const std::string path = dir.File("french");
    // The unnamed stream is closed at the end of this statement, so the long old content is on
    // disk before WriteLangFile replaces it. If the file were overwritten without being cut, the
    // comparison with the golden bytes would show the leftover tail.
    std::ofstream(path) << "old content that is longer than the new one, which must not keep a tail";
    EXPECT_EQ(WriteLangFile(path, table), 0);
    EXPECT_EQ(ReadBytes(path), golden);
    EXPECT_EQ(ReadLangFile(path), table);
    EXPECT_EQ(ReadLangFile(kGolden), table);
}

TEST(LangFileWrite, EmptyTableAndFailures)
{
    // An empty table still gives a well-formed file: the mark and the section line, with no
    // entries.
    EXPECT_EQ(WriteLangFileBytes({}), "\xFF\xFE" + Utf16Le(u"[STRING]\r\n"));
    TempFolder dir("lang-file");
    // The parent folder does not exist. The write must report a nonzero error and must not create
    // the folder, while reading an absent file gives an empty table instead of an error.
    EXPECT_NE(WriteLangFile(dir.File("missing/french"), {{1, L"a"}}), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
    EXPECT_TRUE(ReadLangFile(dir.File("absent")).empty());
}

// A program Lang.ini naming each language's file; the tool writes into a
// user folder of its own.
class LangFileTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.File("prog"));
        std::filesystem::create_directories(m_dir.File("user"));
    }
    void Load(const std::string& ini)
    {
        // Written through an unnamed stream so that the file is flushed and closed before
        // CheckLanguageIni reads it on the next line.
        std::ofstream(m_dir.File("prog/Lang.ini")) << ini;
        m_mgr.CheckLanguageIni(platform::Utf8ToWide(m_dir.File("user")), platform::Utf8ToWide(m_dir.File("prog/")));
    }
    std::wstring Out() const { return platform::Utf8ToWide(m_dir.File("out")); }

    TempFolder m_dir{"lang-target"};
    CLangMgr m_mgr;
};

TEST_F(LangFileTargetTest, OnlyAPlainNameOtherThanEnglishIsWritten)
{
    // The name in FILE8 spells its "a" as \x61 because a hex escape takes every hex digit that
    // follows: a plain "a" after \xA7 would be read as part of that escape. FILE9 is left out
    // although COUNT is 10, so index 9 tests a language without a file name.
    Load("[LANGUAGE]\nCOUNT=10\n[FILE_NAME]\nFILE0=chinese\nFILE1=english\nFILE2=\nFILE3=../chinese\n"
         "FILE4=sub/french\nFILE5=sub\\french\nFILE6=..\nFILE7=fr\x01x\nFILE8=fran\xC3\xA7\x61is\n");
    const struct {
        int index;
        const wchar_t* path; // nullptr: refused
    } cases[] = {
        {0, L"/chinese"}, {1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr}, {5, nullptr},
        {6, nullptr},     {7, nullptr}, {8, L"/fran\u00e7ais"},
        {9, nullptr}, // no FILE9 at all
    };
    for (const auto& c : cases) {
        const std::optional<std::wstring> path = LangFileWritePath(m_mgr, c.index, Out());
        if (c.path)
            EXPECT_EQ(path, Out() + c.path) << c.index;
        else
            EXPECT_FALSE(path.has_value()) << c.index;
    }
    // An output folder that already ends in a slash must not give a doubled one.
    EXPECT_EQ(LangFileWritePath(m_mgr, 0, Out() + L"/"), Out() + L"/chinese");
}

TEST_F(LangFileTargetTest, OnlyEnglishWritesNoLanguage)
{
    // Both names are plain and not English, so without OnlyEnglish they would be accepted; the
    // refusal comes from the setting alone.
    Load("[LANGUAGE]\nCOUNT=2\n[CONFIG]\nOnlyEnglish=1\n[FILE_NAME]\nFILE0=chinese\nFILE1=french\n");
    EXPECT_FALSE(LangFileWritePath(m_mgr, 0, Out()).has_value());
    EXPECT_FALSE(LangFileWritePath(m_mgr, 1, Out()).has_value());
}

// Writing every language: the refused ones and a failing one leave the others
// written, and nothing lands in the program folder or on the English file.
TEST_F(LangFileTargetTest, WritingAllLanguagesGoesOnPastRefusalsAndFailures)
{
    Load("[LANGUAGE]\nCOUNT=4\n[FILE_NAME]\nFILE0=chinese\nFILE1=english\nFILE2=french\nFILE3=german\n");
    std::filesystem::create_directories(m_dir.File("out/french")); // a folder cannot be replaced by a file
    std::ofstream(m_dir.File("out/english")) << "kept";
    const std::vector<LangTable> tables{{{1, L"zh"}}, {{1, L"en"}}, {{1, L"fr"}}, {{1, L"de"}}};
    // Results line up with the tables by index. A refused language has its refused flag set, while
    // a failed one is not refused, keeps the path it tried and carries a nonzero error. German at
    // index 3 comes after both kinds and must still be written.
    const std::vector<LangFileWriteResult> results = WriteLangFiles(m_mgr, tables, Out());
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].error, 0);
    EXPECT_TRUE(results[1].refused);
    EXPECT_FALSE(results[2].refused);
    EXPECT_EQ(results[2].path, Out() + L"/french");
    EXPECT_NE(results[2].error, 0);
    EXPECT_EQ(results[3].error, 0);
    EXPECT_EQ(ReadLangFile(m_dir.File("out/chinese")), tables[0]);
    EXPECT_EQ(ReadLangFile(m_dir.File("out/german")), tables[3]);
    EXPECT_EQ(ReadBytes(m_dir.File("out/english")), "kept");
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("prog/Language")));
}

} // namespace lang_file_test
