/*
 * Runs the INI profile calls on real files in temporary folders and compares both the results and
 * the exact bytes left on disk. Most rules sit in one table: each row's Call goes through Perform,
 * which turns any result into a string, and then the file and the folder's entry count are
 * checked. Separate tests cover what a row cannot show, namely encodings, changes made behind the
 * reader's back, replacement by rename, concurrent writers and caller-supplied buffers. Names and
 * values are passed as UTF-8 or wide text, whatever encoding the file has.
 */
#include "platform/ini_profile.h"
#include "testsupport/temp_folder.h"

#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Truncates and refills an existing file instead of replacing it, so it acts as a change made in
// place. The stream is closed, and with that flushed, on return.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened gives nullopt and an empty one gives "", so the two never compare
// equal.
std::optional<std::string> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    // For an empty file this insertion sets failbit on text, but str() still returns "", which is
    // the right answer.
    text << in.rdbuf();
    return text.str();
}

// A UTF-16 file with its byte-order mark, little- or big-endian.
std::string Utf16File(std::u16string_view text, bool bigEndian = false)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Splitting with mask and shift makes the result independent of the host's byte order: U+8F66
    // becomes 66 8F little-endian and 8F 66 big-endian.
    for (char16_t u : text) {
        const auto low = static_cast<char>(u & 0xFF);
        const auto high = static_cast<char>(u >> 8);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// Every profile rule, one row each: file before, the call, what it returns, file after.

enum class Op { Get, GetInt, Write, Sections, Keys, Pairs };

// A profile call held as data. Null pointers are handed on as they are, because for a write a null
// value means deleting the key and a null key deleting the section. Members that an operation does
// not use keep their defaults.
struct Call {
    Op op;
    const char* section = nullptr;
    const char* key = nullptr;
    const char* value = nullptr; // default for Get, value for Write
    int intDefault = 0;
};

// Shorthands that keep a table row readable as the call it makes. The path is not part of them,
// since Perform receives it once the row's folder exists.
Call Get(const char* s, const char* k, const char* def) { return {Op::Get, s, k, def}; }
Call GetInt(const char* s, const char* k, int def) { return {Op::GetInt, s, k, nullptr, def}; }
Call Write(const char* s, const char* k, const char* v) { return {Op::Write, s, k, v}; }
Call Sections() { return {Op::Sections}; }
Call Keys(const char* s) { return {Op::Keys, s}; }
Call Pairs(const char* s) { return {Op::Pairs, s}; }

// The separator goes in only after something has been joined, so an empty list and a list holding
// one empty name both give "". Names containing '|' would blur the boundaries, and the table uses
// none.
std::string Join(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
        joined += (joined.empty() ? "" : "|") + item;
    return joined;
}

// Turns each kind of result into text so that one column can hold the expectation: an integer as
// "-42", a write as "ok" or "failed", a list as "x|Y|w".
std::string Perform(const Call& call, const std::string& path)
{
    switch (call.op) {
    case Op::Get:
        return ProfileGetString(call.section, call.key, call.value, path);
    case Op::GetInt:
        return std::to_string(ProfileGetInt(call.section, call.key, call.intDefault, path));
    case Op::Write:
        return ProfileWriteString(call.section, call.key, call.value, path) ? "ok" : "failed";
    case Op::Sections:
        return Join(ProfileSectionNames(path));
    case Op::Keys:
        return Join(ProfileKeyNames(call.section, path));
    case Op::Pairs: {
        std::vector<std::string> pairs;
        for (const auto& [key, value] : ProfileGetSection(call.section, path))
            pairs.push_back(key + "=" + value);
        return Join(pairs);
    }
    }
    // Each Op returns inside the switch; this line only serves a value outside the enum.
    return {};
}

struct Row {
    const char* rule;
    std::optional<std::string> before; // nullopt: no file
    Call call;
    std::string result;
    // Since nullopt falls back to the content before the call, a row has no way to expect that its
    // file was removed.
    std::optional<std::string> after; // nullopt: file as before (or still missing)
};

// The integer rows separate three outcomes. A missing file, a missing key or an empty value gives
// the default 7; a value without usable digits, such as "abc" or "0xg", gives 0; otherwise the
// leading number counts, so "-42abc" is -42. 0xFFFFFFFF wraps to -1 in 32 bits. The value "  +12"
// is quoted in the file because trimming would otherwise remove the blanks that the number parser
// has to skip itself.
TEST(IniProfileTest, ProfileRules)
{
    // S occurs twice with T in between. Looking up k must pass over T's "t" and go on to the
    // second S for "2", while a must stop at the first S with "1".
    const std::string dup = "[S]\na=1\n[T]\nk=t\n[S]\nk=2\na=3\n";
    // The write rows fix where text lands. An existing key changes at its first occurrence and
    // keeps its spacing, so "k = old" becomes "k = new". A new key goes behind the last key of the
    // section's first occurrence: c=3 follows a=1 and precedes the comment. A new section goes to
    // the end, after an unfinished last line has been closed. Deleting differs from replacing in
    // that it reaches every occurrence, and a deleted section takes its comments along.
    const Row rows[] = {
        // Missing and empty.
        {"missing file gives the default", std::nullopt, Get("S", "k", "dflt"), "dflt", std::nullopt},
        {"missing section gives the default", "[T]\nk=v\n", Get("S", "k", "dflt"), "dflt", std::nullopt},
        {"missing key gives the default", "[S]\nx=v\n", Get("S", "k", "dflt"), "dflt", std::nullopt},
        {"present empty value stays empty", "[S]\nk=\n", Get("S", "k", "dflt"), "", std::nullopt},
        {"keys before any section belong to none", "k=v\n[S]\n", Get("S", "k", "dflt"), "dflt", std::nullopt},
        // Integers.
        {"int: missing key", "[S]\n", GetInt("S", "k", 7), "7", std::nullopt},
        {"int: missing file", std::nullopt, GetInt("S", "k", 7), "7", std::nullopt},
        {"int: empty value", "[S]\nk=\n", GetInt("S", "k", 7), "7", std::nullopt},
        {"int: decimal with trailing text", "[S]\nk=-42abc\n", GetInt("S", "k", 7), "-42", std::nullopt},
        {"int: leading blanks and plus", "[S]\nk=\"  +12\"\n", GetInt("S", "k", 7), "12", std::nullopt},
        {"int: hex", "[S]\nk=0x1F\n", GetInt("S", "k", 7), "31", std::nullopt},
        {"int: hex upper case", "[S]\nk=0XfF\n", GetInt("S", "k", 7), "255", std::nullopt},
        {"int: negative hex", "[S]\nk=-0x10\n", GetInt("S", "k", 7), "-16", std::nullopt},
        {"int: 32-bit wrap", "[S]\nk=0xFFFFFFFF\n", GetInt("S", "k", 7), "-1", std::nullopt},
        {"int: no digits is 0", "[S]\nk=abc\n", GetInt("S", "k", 7), "0", std::nullopt},
        {"int: 0x without digits is 0", "[S]\nk=0xg\n", GetInt("S", "k", 7), "0", std::nullopt},
        // Names, comments, first occurrence.
        {"names are case-insensitive", "[Sect]\nKey=v\n", Get("sECT", "kEY", "dflt"), "v", std::nullopt},
        {"comment lines are no keys", "[S]\n;k=c\n", Get("S", "k", "dflt"), "dflt", std::nullopt},
        {"comment before the key", "[S]\n  ; k=c\nk=v\n", Get("S", "k", "dflt"), "v", std::nullopt},
        {"first occurrence of a key wins", "[S]\nk=1\nK=2\n", Get("S", "k", "dflt"), "1", std::nullopt},
        {"key found in a section's second occurrence", dup, Get("S", "k", "dflt"), "2", std::nullopt},
        {"first occurrence across both", dup, Get("S", "a", "dflt"), "1", std::nullopt},
        // Trimming and quotes.
        {"names and values trimmed", "[ S ]\n\t k \t=  v w \t\n", Get("S", "k", "dflt"), "v w", std::nullopt},
        {"double quotes removed", "[S]\nk=\"  q  \"\n", Get("S", "k", "dflt"), "  q  ", std::nullopt},
        {"single quotes removed", "[S]\nk='q'\n", Get("S", "k", "dflt"), "q", std::nullopt},
        {"unmatched quotes kept", "[S]\nk=\"q'\n", Get("S", "k", "dflt"), "\"q'", std::nullopt},
        {"only one pair removed", "[S]\nk=\"\"q\"\"\n", Get("S", "k", "dflt"), "\"q\"", std::nullopt},
        {"lone quote kept", "[S]\nk=\"\n", Get("S", "k", "dflt"), "\"", std::nullopt},
        // Enumeration.
        {"section names, first spelling, once", "x=1\n[A]\n[b]\n[a]\n", Sections(), "A|b", std::nullopt},
        {"key names across occurrences", "[S]\nx=1\nY=2\n[T]\nz=3\n[s]\ny=4\nw=5\n", Keys("S"), "x|Y|w",
         std::nullopt},
        {"pairs across occurrences", "[S]\nx=1\nY='2'\n[T]\nz=3\n[s]\ny=4\nw=5\n", Pairs("S"), "x=1|Y=2|w=5",
         std::nullopt},
        {"lines without '=' are no keys", "[S]\njunk\n=v\nk=v\n", Keys("S"), "k", std::nullopt},
        {"keys of a missing section", "[S]\nk=v\n", Keys("T"), "", std::nullopt},
        {"sections of a missing file", std::nullopt, Sections(), "", std::nullopt},
        // Writing values.
        {"value replaced in place", "; top\n[S]\nk = old\n\n[T]\nx=1\n", Write("S", "k", "new"), "ok",
         "; top\n[S]\nk = new\n\n[T]\nx=1\n"},
        {"file spelling of names kept", "[Sect]\n  Key=1\n", Write("sect", " KEY ", "2"), "ok", "[Sect]\n  Key=2\n"},
        {"first occurrence rewritten", "[S]\na=1\n[S]\nk=2\nk=3\n", Write("S", "k", "4"), "ok",
         "[S]\na=1\n[S]\nk=4\nk=3\n"},
        {"new key after the last key of the first section", "[S]\na=1\n; c\njunk\n\n[T]\n[S]\nb=2\n",
         Write("S", "c", "3"), "ok", "[S]\na=1\nc=3\n; c\njunk\n\n[T]\n[S]\nb=2\n"},
        {"new key in a section without keys", "[S]\n; c\n[T]\n", Write("S", "k", "v"), "ok",
         "[S]\nk=v\n; c\n[T]\n"},
        {"new section at the end", "[S]\na=1", Write("N", "k", "v"), "ok", "[S]\na=1\n[N]\nk=v\n"},
        {"new file is UTF-8 with LF", std::nullopt, Write("S", "k", "\xE8\xBD\xA6"), "ok", "[S]\nk=\xE8\xBD\xA6\n"},
        {"CRLF kept", "[S]\r\na=1\r\n", Write("S", "b", "2"), "ok", "[S]\r\na=1\r\nb=2\r\n"},
        {"empty value written", "[S]\n", Write("S", "k", ""), "ok", "[S]\nk=\n"},
        {"same value: nothing to write", "[S]\nk=v\n", Write("S", "k", "v"), "ok", std::nullopt},
        // Deleting.
        {"null value deletes the key everywhere", "[S]\nk=1\na=2\n[S]\nK=3\n", Write("S", "k", nullptr), "ok",
         "[S]\na=2\n[S]\n"},
        {"null key deletes the section everywhere", "; top\n[S]\na=1\n; in S\n[T]\nb=2\n[s]\nc=3\n",
         Write("S", nullptr, nullptr), "ok", "; top\n[T]\nb=2\n"},
        {"deleting a missing key", "[S]\nk=1\n", Write("S", "x", nullptr), "ok", std::nullopt},
        {"deleting in a missing file creates none", std::nullopt, Write("S", nullptr, nullptr), "ok", std::nullopt},
        // Refused writes.
        {"key with '='", "[S]\n", Write("S", "a=b", "v"), "failed", std::nullopt},
        {"value with a line end", "[S]\n", Write("S", "k", "v\n[X]"), "failed", std::nullopt},
        {"section with ']'", "[S]\n", Write("S]x", "k", "v"), "failed", std::nullopt},
        {"null section", "[S]\n", Write(nullptr, "k", "v"), "failed", std::nullopt},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        TempFolder folder("ini_profile_test");
        ASSERT_FALSE(folder.Path().empty());
        const std::string path = folder.File("test.ini");
        if (row.before)
            WriteBytes(path, *row.before);
        EXPECT_EQ(Perform(row.call, path), row.result);
        // ReadBytes returns nullopt for a missing file, so this one comparison also proves that a
        // file which did not exist was not created.
        EXPECT_EQ(ReadBytes(path), row.after ? row.after : row.before);
        // Catches leftovers next to the file, such as a temporary one. A row that starts without a
        // file and expects none must leave the folder empty.
        EXPECT_EQ(folder.Entries().size(), row.before || row.after ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------
// Encodings kept on write.

const std::string kCars = "\xE8\xBD\xA6\xE8\xBE\x86";  // 车辆
const std::string kName = "\xE5\x90\x8D\xE7\xA7\xB0";  // 名称
const std::string kYin = "\xE4\xB9\x9A";               // 乚, GBK 81 5D: its second byte is ']'
const std::string kCarsGbkIni = "\xB3\xB5\xC1\xBE";
const std::string kNameGbk = "\xC3\xFB\xB3\xC6";
// The 5D would end a section header too early if the line were searched byte by byte instead of
// character by character.
const std::string kYinGbk = "\x81\x5D";

TEST(IniProfileEncodingTest, Utf16WithBomKeptInItsByteOrderWithItsLineEnds)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TempFolder folder("ini_profile_test");
        const std::string path = folder.File("lang.ini");
        // The comment line carries a surrogate pair, which has to survive the rewrite in either
        // byte order. The new key n must land between k and that comment, with CRLF like its
        // neighbours.
        WriteBytes(path, Utf16File(u"[\u8F66]\r\nk=\u8F66\u8F86\r\n; \U0001F600\r\n", bigEndian));

        EXPECT_EQ(ProfileGetString("\xE8\xBD\xA6", "k", "", path), kCars);
        ASSERT_TRUE(ProfileWriteString("\xE8\xBD\xA6", "n", kName.c_str(), path));
        EXPECT_EQ(ReadBytes(path),
                  Utf16File(u"[\u8F66]\r\nk=\u8F66\u8F86\r\nn=\u540D\u79F0\r\n; \U0001F600\r\n", bigEndian));
    }
}

TEST(IniProfileEncodingTest, LegacyCodePageFileKeptByteForByte)
{
    // The byte constants used here are GBK, so the expectations hold only while that is the legacy
    // code page.
    ASSERT_EQ(LegacyCodePage(), "GBK");
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("gbk.ini");
    // The comment holds bytes GBK does not use: untouched lines go back as they were.
    const std::string before = "; \xFF\xFF\r\n[" + kYinGbk + "]\r\nname=" + kCarsGbkIni + "\r\n";
    WriteBytes(path, before);

    EXPECT_EQ(ProfileGetString(kYin, "name", "", path), kCars);
    EXPECT_EQ(ProfileSectionNames(path), std::vector<std::string>{kYin});
    ASSERT_TRUE(ProfileWriteString(kYin.c_str(), kName.c_str(), kName.c_str(), path));
    // name is the last key and also the last line, so the expected file is the old bytes, FF FF
    // included, plus one line in GBK.
    EXPECT_EQ(ReadBytes(path), before + kNameGbk + "=" + kNameGbk + "\r\n");
    EXPECT_EQ(ProfileGetString(kYin, kName, "", path), kName);
}

TEST(IniProfileEncodingTest, Utf8BomKept)
{
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("bom.ini");
    WriteBytes(path, "\xEF\xBB\xBF[S]\nk=" + kCars + "\n");

    // The mark must not count as part of the first line; with it in front, "[S]" would not be seen
    // as a header.
    EXPECT_EQ(ProfileSectionNames(path), std::vector<std::string>{"S"});
    EXPECT_EQ(ProfileGetString("S", "k", "", path), kCars);
    ASSERT_TRUE(ProfileWriteString("S", "k", kName.c_str(), path));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[S]\nk=" + kName + "\n");
}

TEST(IniProfileEncodingTest, WideFormsConvertText)
{
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("wide.ini");
    ASSERT_TRUE(ProfileWriteString(L"\u8F66", L"name", L"\u540D\u79F0 \U0001F600", path));
    ASSERT_TRUE(ProfileWriteString(L"\u8F66", L"count", L"0x20", path));
    EXPECT_EQ(ProfileGetString(std::wstring(L"\u8F66"), L"NAME", L"-", path), L"\u540D\u79F0 \U0001F600");
    EXPECT_EQ(ProfileGetString(std::wstring(L"\u8F66"), L"none", L"-", path), L"-");
    // The value was written as the text 0x20, and the integer form reads it as 32.
    EXPECT_EQ(ProfileGetInt(std::wstring(L"\u8F66"), L"count", 0, path), 32);
    // Wide arguments do not make a wide file: a new file is UTF-8 without a byte-order mark.
    EXPECT_EQ(ReadBytes(path), "[" + std::string("\xE8\xBD\xA6") + "]\nname=" + kName + " \xF0\x9F\x98\x80\ncount=0x20\n");
    // Deleting the only section leaves an empty file. The check below expects "" and would fail
    // with nullopt if the file itself were gone.
    ASSERT_TRUE(ProfileWriteString(L"\u8F66", nullptr, nullptr, path));
    EXPECT_EQ(ReadBytes(path), "");
}

// ---------------------------------------------------------------------------
// Reads are served from the parsed file while it is unchanged; every kind of
// change by someone else shows at the next read.

void AgeFile(const std::string& path)
{
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

TEST(IniProfileCacheTest, ChangesBySomeoneElseShowAtTheNextRead)
{
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("app.ini");

    // Rewritten in place with the same size right after a read of a fresh file.
    WriteBytes(path, "[S]\nk=1\n");
    EXPECT_EQ(ProfileGetInt("S", "k", 0, path), 1);
    // Both versions are 8 bytes long and the two writes may fall into the same timestamp tick, so
    // comparing size and modification time alone could still yield 1.
    WriteBytes(path, "[S]\nk=2\n");
    EXPECT_EQ(ProfileGetInt("S", "k", 0, path), 2);

    // An old file, read twice, then rewritten in place with the same size.
    AgeFile(path);
    EXPECT_EQ(ProfileGetInt("S", "k", 0, path), 2);
    // The repeated read may be answered from what was parsed before; the rewrite that follows must
    // be noticed all the same.
    EXPECT_EQ(ProfileGetInt("S", "k", 0, path), 2);
    WriteBytes(path, "[S]\nk=3\n");
    EXPECT_EQ(ProfileGetInt("S", "k", 0, path), 3);

    // Replaced by another file, removed, written through the profile.
    const std::string other = folder.File("other.ini");
    WriteBytes(other, "[S]\nk=4\n");
    // Makes the replacement older than the file it displaces, so a check that looks only for a
    // newer time would miss the rename.
    AgeFile(other);
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(ProfileGetInt("S", "k", 0, path), 4);
    ASSERT_TRUE(ProfileWriteString("S", "k", "5", path));
    EXPECT_EQ(ProfileGetInt("S", "k", 0, path), 5);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // The last value read was 5, so -1 can only be the default: content parsed earlier must not
    // outlive the file.
    EXPECT_EQ(ProfileGetInt("S", "k", -1, path), -1);
}

// ---------------------------------------------------------------------------
// The write goes through a temporary file and a rename.

mode_t CurrentUmask()
{
    // There is no call that only reads the mask. Setting it to 0 returns the old one, which is put
    // back at once. The mask belongs to the whole process, so no other thread should create files
    // meanwhile.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

TEST(IniProfileAtomicWriteTest, ReplacesTheFileWholeAndKeepsItsMode)
{
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("app.ini");
    WriteBytes(path, "[S]\nk=old\n");
    // With the common umask 022 a new file would get 0644, so 0640 reveals a replacement that did
    // not take over the old mode.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    // A reader that opened the old file keeps reading the old, whole content.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(ProfileWriteString("S", "k", "new", path));
    std::ostringstream seen;
    // Nothing was read before the write, so these bytes come from the old file itself and not from
    // the stream's buffer. The open stream keeps that file alive after the rename has given its
    // name to the new one; a write in place would show up here.
    seen << reader.rdbuf();
    EXPECT_EQ(seen.str(), "[S]\nk=old\n");

    EXPECT_EQ(ReadBytes(path), "[S]\nk=new\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask 07777 removes the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"app.ini"}); // no temporary file left
}

TEST(IniProfileAtomicWriteTest, NewFileGetsTheUmaskMode)
{
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("new.ini");
    ASSERT_TRUE(ProfileWriteString("S", "k", "v", path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // With umask 022 this is 0666 & ~022 = 0644. A temporary file that kept the 0600 mkstemp gives
    // it would fail here.
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~CurrentUmask());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"new.ini"});
}

TEST(IniProfileAtomicWriteTest, FailuresCreateNothing)
{
    TempFolder folder("ini_profile_test");
    // Missing folder: no folder and no file appear.
    EXPECT_FALSE(ProfileWriteString("S", "k", "v", folder.File("missing/app.ini")));
    // Deleting fails too when the folder is missing, unlike the table row where only the file is
    // missing and the delete reports "ok".
    EXPECT_FALSE(ProfileWriteString("S", nullptr, nullptr, folder.File("missing/app.ini")));
    EXPECT_TRUE(folder.Entries().empty());

    // A path that cannot be read as a file is never replaced.
    ASSERT_TRUE(fs::create_directory(folder.File("dir.ini")));
    EXPECT_FALSE(ProfileWriteString("S", "k", "v", folder.File("dir.ini")));
    EXPECT_EQ(ProfileGetString("S", "k", "dflt", folder.File("dir.ini")), "dflt");
    EXPECT_TRUE(fs::is_directory(folder.File("dir.ini")));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dir.ini"});
}

TEST(IniProfileAtomicWriteTest, SymbolicLinkIsFollowed)
{
    TempFolder folder("ini_profile_test");
    ASSERT_TRUE(fs::create_directory(folder.File("real")));
    WriteBytes(folder.File("real/app.ini"), "[S]\nk=1\n");
    // The target is relative and is resolved from the link's own folder, not from the working
    // directory.
    fs::create_symlink("real/app.ini", folder.File("link.ini"));

    ASSERT_TRUE(ProfileWriteString("S", "k", "2", folder.File("link.ini")));
    EXPECT_TRUE(fs::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(ReadBytes(folder.File("real/app.ini")), "[S]\nk=2\n");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.ini", "real"}));
}

TEST(IniProfileAtomicWriteTest, ConcurrentWritersLoseNothing)
{
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("busy.ini");
    constexpr int kThreads = 4;
    constexpr int kKeys = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it; path can be a reference because it
        // outlives the joins below. Threads write disjoint keys, k0_0 to k3_24, so a key can get
        // lost only when one writer puts back a version of the file read before another's change.
        threads.emplace_back([t, &path] {
            for (int i = 0; i < kKeys; ++i) {
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                ProfileWriteString("S", key.c_str(), std::to_string(i).c_str(), path);
                // Mixes reads in between the writes, so parsing and replacing the file overlap
                // across threads.
                ProfileGetString("S", key, "", path);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // The threads ignore their return values; a failed or lost write shows here as fewer than 4 *
    // 25 = 100 keys.
    EXPECT_EQ(ProfileKeyNames("S", path).size(), static_cast<size_t>(kThreads * kKeys));
    EXPECT_EQ(ProfileGetInt("S", "k3_24", -1, path), 24);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"busy.ini"});
}

// ---------------------------------------------------------------------------
// Buffer forms.

TEST(IniProfileBufferTest, CutToTheBufferLikeTheProfileFunctions)
{
    TempFolder folder("ini_profile_test");
    const std::string path = folder.File("buf.ini");
    WriteBytes(path, "[Alpha]\nk=abcdef\ne=\n[Be]\nx=1\n");

    struct Row {
        const char* what;
        const char* section;
        const char* key;
        const char* def;
        int size;
        // For a single value, the characters copied without the terminator. For a list, the NUL
        // after each name counts as well, but not the extra one that closes the list.
        int returned;
        std::string contents; // the buffer's first `size` bytes
    };
    // A value of 6 characters in a buffer of 4 is cut to "abc" and returns 3. The list Alpha, Be
    // needs 5 + 1 + 2 + 1 bytes plus the closing NUL, so size 10 fits exactly and returns 9. With
    // size 9 it is cut to 7 bytes followed by two NULs, and the result is size - 2. The contents
    // are built with explicit lengths because a plain literal would end at its first NUL.
    const Row rows[] = {
        {"value fits", "Alpha", "k", "d", 8, 6, std::string("abcdef\0", 7)},
        {"value cut to size - 1", "Alpha", "k", "d", 4, 3, std::string("abc\0", 4)},
        {"size 1 holds the terminator", "Alpha", "k", "d", 1, 0, std::string("\0", 1)},
        {"empty value, not the default", "Alpha", "e", "d", 4, 0, std::string("\0", 1)},
        {"default when missing", "Alpha", "none", "dflt", 8, 4, std::string("dflt\0", 5)},
        {"default cut", "Alpha", "none", "dflt", 3, 2, std::string("df\0", 3)},
        {"null default is empty", "Alpha", "none", nullptr, 4, 0, std::string("\0", 1)},
        {"section names fit", nullptr, nullptr, "d", 16, 9, std::string("Alpha\0Be\0\0", 10)},
        {"section names exactly fit", nullptr, nullptr, "d", 10, 9, std::string("Alpha\0Be\0\0", 10)},
        {"section names cut", nullptr, nullptr, "d", 9, 7, std::string("Alpha\0B\0\0", 9)},
        {"section names cut inside the first", nullptr, nullptr, "d", 4, 2, std::string("Al\0\0", 4)},
        {"size 2 list", nullptr, nullptr, "d", 2, 0, std::string("\0\0", 2)},
        {"key names", "alpha", nullptr, "d", 16, 4, std::string("k\0e\0\0", 5)},
        {"key names cut", "alpha", nullptr, "d", 4, 2, std::string("k\0\0\0", 4)},
        {"no keys: empty list", "Gone", nullptr, "d", 8, 0, std::string("\0\0", 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Filling with '#' instead of zeros makes a terminator that was not written visible, and
        // the four extra bytes show an overrun.
        std::vector<char> buffer(static_cast<size_t>(row.size) + 4, '#');
        EXPECT_EQ(ProfileGetString(row.section, row.key, row.def, buffer.data(), row.size, path), row.returned);
        // Compares only as many bytes as the row lists; what follows them inside the buffer is
        // left open.
        EXPECT_EQ(std::string(buffer.data(), row.contents.size()), row.contents);
        EXPECT_EQ(std::string(buffer.data() + row.size, 4), "####"); // nothing written past the buffer
    }

    // Without a buffer, or with size 0, there is no room even for a terminator, so the result is 0
    // and nothing may be written. The untouched '#' proves the second case.
    EXPECT_EQ(ProfileGetString("Alpha", "k", "d", nullptr, 8, path), 0);
    char one = '#';
    EXPECT_EQ(ProfileGetString("Alpha", "k", "d", &one, 0, path), 0);
    EXPECT_EQ(one, '#');
}

} // namespace
