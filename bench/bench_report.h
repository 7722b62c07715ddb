#pragma once
// A benchmark figure that has a target: its verdict, and the line that
// scripts/bench.sh collects for its table of every figure.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace bench {

// How a figure must stand to its target.
enum class Compare { AtMost, Under, AtLeast, Over };

inline constexpr Compare AtMost = Compare::AtMost;
inline constexpr Compare Under = Compare::Under;
inline constexpr Compare AtLeast = Compare::AtLeast;
inline constexpr Compare Over = Compare::Over;

inline const char* CompareSymbol(Compare compare)
{
    switch (compare) {
    case Compare::AtMost: return "<=";
    case Compare::Under: return "<";
    case Compare::AtLeast: return ">=";
    case Compare::Over: return ">";
    }
    return "?";
}

inline std::optional<Compare> CompareFromSymbol(std::string_view symbol)
{
    for (const Compare compare : {Compare::AtMost, Compare::Under, Compare::AtLeast, Compare::Over})
        if (symbol == CompareSymbol(compare))
            return compare;
    return std::nullopt;
}

// The words of the target for people: "at most 1.5".
inline const char* CompareWords(Compare compare)
{
    switch (compare) {
    case Compare::AtMost: return "at most";
    case Compare::Under: return "under";
    case Compare::AtLeast: return "at least";
    case Compare::Over: return "over";
    }
    return "?";
}

// The one verdict of every figure: a value that is not a number never meets.
inline bool Met(double value, Compare compare, double target)
{
    if (!std::isfinite(value))
        return false;
    switch (compare) {
    case Compare::AtMost: return value <= target;
    case Compare::Under: return value < target;
    case Compare::AtLeast: return value >= target;
    case Compare::Over: return value > target;
    }
    return false;
}

// "@figure<TAB>name<TAB>value<TAB>unit<TAB>compare<TAB>target"; a value that
// is not a number is written "-" (not measured). Tabs and line ends in the
// texts become spaces, so one figure stays one line of five fields.
inline std::string FigureLine(std::string_view figure, double value, std::string_view unit, Compare compare,
                              double target)
{
    const auto field = [](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return out;
    };
    char number[64] = "-";
    if (std::isfinite(value))
        std::snprintf(number, sizeof number, "%.9g", value);
    char targetText[64];
    std::snprintf(targetText, sizeof targetText, "%.9g", target);
    return "@figure\t" + field(figure) + "\t" + number + "\t" + field(unit) + "\t" + CompareSymbol(compare) + "\t" +
           targetText + "\n";
}

// Prints the figure's line for the table and returns the verdict for the
// benchmark's own line: "met", "missed", or "not measured".
inline const char* Report(std::string_view figure, double value, std::string_view unit, Compare compare,
                          double target)
{
    std::fputs(FigureLine(figure, value, unit, compare, target).c_str(), stdout);
    if (!std::isfinite(value))
        return "not measured";
    return Met(value, compare, target) ? "met" : "missed";
}

} // namespace bench
