// The cell edit rule's checks and the balloon templates, without a window.
#include "controls/lists/cell_edit.h"

#include <gtest/gtest.h>

namespace cell_rule_test {

// Builds a checked whole-number rule for the tests below; the limits go into the n members, which
// is where CheckText and the templates look for this type.
CellEditRule IntegerRule(int minimum, int maximum)
{
    CellEditRule rule;
    // A new rule has check 0, and CheckText then accepts even "abc", so without this line the
    // range cases would test nothing.
    rule.check = 1;
    rule.type = CellEditRule::kInteger;
    rule.minimum.n = minimum;
    rule.maximum.n = maximum;
    return rule;
}

CellEditRule DecimalRule(float minimum, float maximum)
{
    CellEditRule rule;
    rule.check = 1;
    rule.type = CellEditRule::kDecimal;
    // The limits of a decimal rule live in the f members, so this helper must not fill n as the
    // integer one does.
    rule.minimum.f = minimum;
    rule.maximum.f = maximum;
    return rule;
}

TEST(CellEditRule, NewRuleDefaults)
{
    const CellEditRule rule;
    EXPECT_EQ(rule.edit, 0);
    EXPECT_EQ(rule.check, 0);
    EXPECT_EQ(rule.limit, 10);
    EXPECT_EQ(rule.type, 1);
    EXPECT_EQ(rule.maximum.n, 0);
    EXPECT_EQ(rule.minimum.n, 0);
    EXPECT_TRUE(rule.title.empty() && rule.text.empty());
}

TEST(CellEditRule, Checks)
{
    // Both limits are themselves valid: with 1 to 30, the texts "1" and "30" pass while "0" and
    // "31" fail. An empty text passes for both types, even where 0 lies outside the range.
    struct Case {
        CellEditRule rule;
        const char* text;
        bool valid;
    } cases[] = {
        {IntegerRule(1, 30), "0", false},
        {IntegerRule(1, 30), "31", false},
        {IntegerRule(1, 30), "30", true},
        {IntegerRule(1, 30), "1", true},
        {IntegerRule(1, 30), "-5", false}, // the sign is no digit
        {IntegerRule(1, 30), "", true},
        {IntegerRule(1, 30), "1a", false},
        {IntegerRule(0, 2147483647), "99999999999", true}, // saturates, never wraps
        {IntegerRule(0, 100), "99999999999", false},
        {DecimalRule(-180, 180), "-179.5", true},
        {DecimalRule(-180, 180), "1.2.3", false},
        {DecimalRule(-180, 180), "--1", false},
        {DecimalRule(-180, 180), "181", false},
        {DecimalRule(-180, 180), "180", true},
        {DecimalRule(-180, 180), "", true},
        {DecimalRule(-180, 180), "12-", true}, // one minus anywhere; the value is 12
        {DecimalRule(-180, 180), "1e5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXEdit::CheckText(c.rule, c.text), c.valid) << c.text;

    CellEditRule unchecked = IntegerRule(1, 30);
    unchecked.check = 0;
    EXPECT_TRUE(CXEdit::CheckText(unchecked, "abc"));
    // A type other than integer or decimal has no check of its own, so any text passes although
    // check is still 1.
    CellEditRule otherType = IntegerRule(1, 30);
    otherType.type = 3;
    EXPECT_TRUE(CXEdit::CheckText(otherType, "abc"));
}

TEST(CellEditRule, TemplateExpansion)
{
    const CellEditRule decimal = DecimalRule(-180, 180);
    // [VALUE] is the text as passed, here one outside the range, and whole float limits print
    // without decimals.
    EXPECT_EQ(CXEdit::ExpandTemplate("[VALUE] ([MIN]~[MAX])", decimal, "200"), "200 (-180~180)");

    // -90.5 has an exact binary form, so its text is exactly "-90.5". The limit of 12 differs from
    // the default 10, which shows that [LIMIT] reads the field.
    CellEditRule rule = DecimalRule(-90.5f, 180);
    rule.limit = 12;
    // Unknown names and an unclosed bracket stay as written. In "[[MAX]]" only the inner pair is a
    // placeholder, so the outer brackets remain around 180.
    struct Case {
        const char* pattern;
        const char* expanded;
    } cases[] = {
        {"[MIN]", "-90.5"},
        {"[FMAX]", "180"},
        {"[CHECK]/[LIMIT]/[TYPE]", "1/12/2"},
        {"a [WORD] b", "a [WORD] b"},
        {"open [MIN", "open [MIN"},
        {"[[MAX]]", "[180]"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXEdit::ExpandTemplate(c.pattern, rule, "x"), c.expanded) << c.pattern;

    // [MIN] and [MAX] pick the member by the rule's type, while [NMAX] names the integer member
    // directly.
    const CellEditRule integer = IntegerRule(1, 30);
    EXPECT_EQ(CXEdit::ExpandTemplate("[MIN]-[MAX] [NMAX]", integer, ""), "1-30 30");
    CellEditRule other = integer;
    // With a type that selects neither member, [MAX] has no value to show and stays in the text.
    other.type = 5;
    EXPECT_EQ(CXEdit::ExpandTemplate("[MAX]", other, ""), "[MAX]");
}

} // namespace cell_rule_test
