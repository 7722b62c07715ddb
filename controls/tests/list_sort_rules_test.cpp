// The status list's compare rules and colour-column reading, without a display.
#include "controls/lists/byte_archive.h"
#include "controls/lists/list_sort_rules.h"
#include "controls/skin/colorref.h"

#include <gtest/gtest.h>

namespace {

TEST(ListSortRules, KindIsDecidedByTheFirstText)
{
    // A number here is digits with at most one point, and an empty text counts as one. A minus
    // sign or a second point makes it text, and a date needs a two-digit year and dashes.
    struct Case {
        const wchar_t* text;
        ListSortKind kind;
    } cases[] = {
        {L"12.5", ListSortKind::kNumber},        {L"", ListSortKind::kNumber},
        {L"007", ListSortKind::kNumber},         {L"1.2.3", ListSortKind::kText},
        {L"-3", ListSortKind::kText},            {L"24-05-01 09:00:00", ListSortKind::kDateTime},
        {L"2024-05-01 09:00:00", ListSortKind::kText}, {L"24/05/01 09:00:00", ListSortKind::kText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifySortText(c.text), c.kind) << std::wstring(c.text).size();
}

TEST(ListSortRules, ComparesNumbersDateTimesAndTexts)
{
    // The kind comes from a before a descending compare swaps the operands. So "12.5" against
    // "word" stays a number compare, 0 against 12.5, and gives -1; text order on the swapped pair
    // would give 1. Texts compare without regard to case, and a lower-case letter goes first when
    // only the case differs.
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool ascending;
        int result;
    } cases[] = {
        {L"12.5", L"word", true, 1},   // the word reads as 0
        {L"12.5", L"word", false, -1}, // descending swaps the operands
        {L"9", L"10", true, -1},       // numbers, not texts
        {L"-5", L"3", true, -1},       // text order: '-' before '3'
        {L"-5", L"-50", true, -1},
        {L"24-05-01 09:00:00", L"24-05-01 10:00:00", true, -1},
        {L"24-05-01 10:00:00", L"24-05-01 10:00:00", true, 0},
        {L"24-06-01 00:00:00", L"24-05-31 23:59:59", true, 1},
        {L"2024-05-01 10:00", L"2024-05-01 9:00", true, -1}, // four-digit year: text ('1' < '9')
        {L"apple", L"Banana", true, -1},
        {L"b", L"B", true, -1},
        {L"same", L"same", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareSortTexts(c.a, c.b, c.ascending), c.result)
            << std::wstring(c.a).size() << " " << std::wstring(c.b).size() << " " << c.ascending;
}

TEST(ListSortRules, SwatchColourNeedsExactlySixHexDigits)
{
    // The text names red first, then green and blue. A text of another length gives 0, which is
    // also the value of "000000", so the result alone can't tell a refused text from black.
    EXPECT_EQ(ParseSwatchColor(L"FF0000"), MakeColorRef(255, 0, 0));
    EXPECT_EQ(ParseSwatchColor(L"00a0Ff"), MakeColorRef(0, 160, 255));
    EXPECT_EQ(ParseSwatchColor(L"F00"), 0u);
    EXPECT_EQ(ParseSwatchColor(L"FF00000"), 0u);
    EXPECT_EQ(ParseSwatchColor(L""), 0u);
}

TEST(ListByteArchive, RoundTripsIntsAndRefusesReadsPastTheEnd)
{
    CByteArchive out;
    out.WriteInt(-2);
    out.WriteInt(0x12345678);
    EXPECT_EQ(out.GetBytes().size(), 8u);
    // Bytes 0 to 3 hold the -2, so byte 4 begins the second number; 0x78 there means the lowest
    // byte is stored first.
    EXPECT_EQ(out.GetBytes()[4], 0x78);
    CByteArchive in(out.GetBytes());
    // The 99 in c shows that a refused read leaves its output untouched.
    int32_t a = 0, b = 0, c = 99;
    EXPECT_TRUE(in.ReadInt(a));
    EXPECT_TRUE(in.ReadInt(b));
    EXPECT_FALSE(in.ReadInt(c));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0x12345678);
    EXPECT_EQ(c, 99);
}

} // namespace
