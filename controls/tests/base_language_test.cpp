/*
 * Checks CLanguage against real files in a temporary folder: a test encodes ini text to bytes,
 * writes them, points a table at the path and reads texts back by number. The encoders put a byte
 * order mark in front or leave it out, so one source text covers five encodings. LanguageFiles
 * switches the legacy code page to GBK for the length of a test. The expected results turn on the
 * [STRING] section, a limit of 258 UTF-16 units and the cache of texts already found.
 */
#include "testsupport/file_bytes.h"
#include "controls/base/language.h"

#include "platform/code_page.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// Shifts and masks make the result independent of the machine's byte order: U+8F66 gives 8F 66
// big-endian and 66 8F little-endian.
std::string Utf16Bytes(const std::wstring& text, bool bigEndian)
{
    std::string bytes;
    for (char16_t u : platform::WideToUtf16(text)) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

using Encoder = std::function<std::string(const std::wstring&)>;

const Encoder kUtf16Le = [](const std::wstring& t) { return "\xFF\xFE" + Utf16Bytes(t, false); };
const Encoder kUtf16Be = [](const std::wstring& t) { return "\xFE\xFF" + Utf16Bytes(t, true); };
const Encoder kUtf8Bom = [](const std::wstring& t) { return "\xEF\xBB\xBF" + platform::WideToUtf8(t); };
const Encoder kUtf8 = [](const std::wstring& t) { return platform::WideToUtf8(t); };
const Encoder kLegacy = [](const std::wstring& t) { return platform::WideToAnsi(t); };

// 300 characters, each telling its position.
std::wstring LongValue()
{
    std::wstring text;
    for (int i = 0; i < 300; ++i)
        text.push_back(i % 10 == 0 ? L'\u8F66' : static_cast<wchar_t>(L'0' + i % 10));
    return text;
}

// Number 10120 stands under [OTHER] first, so a reader that ignores sections returns "wrong".
// 10121 is empty, 10122 exceeds the length limit, and 10123 has blanks around the key and the
// value that must be trimmed.
std::wstring LanguageText()
{
    return L"; language file\r\n[OTHER]\r\n10120=wrong\r\n[STRING]\r\n10120=\u8F66\u8F86\u7BA1\u7406\r\n"
           L"10121=\r\n10122=" +
           LongValue() + L"\r\n10123 = padded \r\n";
}

class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the change, because gtest calls TearDown even when an assertion in SetUp
        // fails.
        m_oldCodePage = platform::LegacyCodePage();
        ASSERT_TRUE(platform::SetLegacyCodePage("GBK"));
        ASSERT_FALSE(m_temp.Path().empty());
    }
    void TearDown() override { platform::SetLegacyCodePage(m_oldCodePage); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_temp.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    void ExpectTexts(const Encoder& encoder, const char* what)
    {
        // A fresh table for each encoding: the path is the same each time, and a used table would
        // return 0 for it and answer from its cache.
        CLanguage table;
        ASSERT_EQ(table.SetLanguageFile(W(Write("lang.ini", encoder(LanguageText())))), 1) << what;
        EXPECT_EQ(table.GetString(10120), L"\u8F66\u8F86\u7BA1\u7406") << what;
        // These characters take one UTF-16 unit each, so exactly 258 remain and the last one kept
        // is index 257, a '7'.
        EXPECT_EQ(table.GetString(10122), LongValue().substr(0, 258)) << what;
        EXPECT_EQ(table.GetString(10123), L"padded") << what;
        std::wstring text = L"unchanged";
        EXPECT_FALSE(table.LookupString(10121, text)) << what; // empty value
        EXPECT_FALSE(table.LookupString(99, text)) << what;    // absent key
        EXPECT_EQ(text, L"unchanged") << what;
    }

    TempFolder m_temp;

private:
    std::string m_oldCodePage;
};

} // namespace

TEST_F(LanguageFiles, ReadsEveryEncodingByItsByteOrderMark)
{
    ExpectTexts(kUtf16Le, "UTF-16LE");
    ExpectTexts(kUtf16Be, "UTF-16BE");
    ExpectTexts(kUtf8Bom, "UTF-8 with BOM");
    ExpectTexts(kUtf8, "UTF-8");
    ExpectTexts(kLegacy, "legacy code page");
}

TEST_F(LanguageFiles, CutsLongTextsAtWholeCharacters)
{
    // 257 units, then a character of two UTF-16 units that would end at 259.
    std::wstring value(257, L'a');
    // One unit of the 258 is still free, so the pair is dropped whole and "tail" goes with it.
    value += L"\U0001F697tail";
    CLanguage table;
    ASSERT_EQ(table.SetLanguageFile(W(Write("cut.ini", kUtf8(L"[STRING]\n1=" + value + L"\n")))), 1);
    EXPECT_EQ(table.GetString(1), std::wstring(257, L'a'));
}

TEST_F(LanguageFiles, CachesFoundTextsOnly)
{
    const std::string path = Write("lang.ini", kUtf16Le(L"[STRING]\r\n1=one\r\n2=\r\n"));
    CLanguage table;
    EXPECT_EQ(table.GetString(1), L""); // no file yet
    ASSERT_EQ(table.SetLanguageFile(W(path)), 1);
    EXPECT_EQ(table.GetString(1), L"one");
    EXPECT_EQ(table.GetString(2), L"");
    EXPECT_EQ(table.GetString(3), L"");
    // Rewritten without telling the table, so the ids that show new text are those it had not
    // cached.
    WriteFileBytes(path, kUtf16Le(L"[STRING]\r\n1=changed\r\n2=two\r\n3=three\r\n"));
    EXPECT_EQ(table.GetString(1), L"one"); // cached
    EXPECT_EQ(table.GetString(2), L"two"); // empty before: read again
    EXPECT_EQ(table.GetString(3), L"three");
}

TEST_F(LanguageFiles, SwitchingFiles)
{
    const std::wstring first = W(Write("first.ini", kUtf8(L"[STRING]\n1=first\n")));
    const std::wstring second = W(Write("\u8F66.ini", kUtf16Le(L"[STRING]\r\n1=second\r\n")));
    CLanguage table;
    EXPECT_EQ(table.SetLanguageFile(first), 1);
    // Setting the current path again is no switch and returns 0, the same value as a refusal.
    EXPECT_EQ(table.SetLanguageFile(first), 0);
    EXPECT_EQ(table.GetString(1), L"first");

    // Refused: a missing file and a folder; the old file and its cache stay.
    EXPECT_EQ(table.SetLanguageFile(W(m_temp.File("missing.ini"))), 0);
    EXPECT_EQ(table.SetLanguageFile(W(m_temp.Path())), 0);
    EXPECT_EQ(table.LanguageFile(), first);
    EXPECT_EQ(table.GetString(1), L"first");

    // A switch empties the cache: the id is read from the new file.
    EXPECT_EQ(table.SetLanguageFile(second), 1);
    EXPECT_EQ(table.GetString(1), L"second");
    // The comparison is exact: another spelling of the same file switches.
    EXPECT_EQ(table.SetLanguageFile(W(m_temp.Path()) + L"/./first.ini"), 1);
    EXPECT_EQ(table.GetString(1), L"first");
}

TEST(Language, SingletonLivesUntilReleased)
{
    CLanguage* table = CLanguage::GetInstance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CLanguage::GetInstance(), table);
    CLanguage::ReleaseInstance();
    // The addresses are not compared, as a new object may get the freed one's address. What counts
    // is that the instance has no file set.
    CLanguage* again = CLanguage::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LanguageFile(), L"");
}
