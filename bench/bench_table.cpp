// The table of every benchmark figure: medians of the rounds against targets.
#include "bench/bench_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

namespace bench {
namespace {

// Splits a line at its tabs. A line with n tabs gives n + 1 fields, so even an empty line gives
// one field and AddLine can read fields[0] unchecked. An empty unit still takes up its place
// between two tabs, which keeps a full figure line at six fields with the tag. The fields are
// views into the caller's line and last only as long as it does.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// A number written by FigureLine; not a number for "-" or anything unreadable.
double Number(std::string_view text)
{
    // strtod needs a terminated string, which a view into the middle of a line is not.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The whole text must be a number. For "-" strtod stops at the start, so end falls short.
    // Empty text needs its own test, because there end equals the end of the string and 0 would
    // pass as a value. "inf" and "nan" do parse, and are turned away as not finite.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// Reads the whole text as a decimal integer; trailing characters, empty text or a value too large
// for int give nullopt, so a damaged exit code is told apart from 0.
std::optional<int> Integer(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Fewer decimals the larger the value: 6500 shows as "6500", 1.4 as "1.40" and 0.01234 as
// "0.0123".
std::string ValueText(double value)
{
    const double size = std::fabs(value);
    if (size >= 100)
        return Format("%.0f", value);
    if (size >= 1)
        return Format("%.2f", value);
    return Format("%.3g", value);
}

// A whole target shows without decimals (6144), any other with three significant digits (1.5,
// 0.95). From 1e15 up the exponent form keeps the column narrow.
std::string TargetText(double target)
{
    if (target == std::round(target) && std::fabs(target) < 1e15)
        return Format("%.0f", target);
    return Format("%.3g", target);
}

// Without a unit the text stays as it is, so no space is left at its end.
std::string WithUnit(std::string text, const std::string& unit)
{
    return unit.empty() ? text : text + " " + unit;
}

// Starts with a space because Rows appends it straight to a verdict: "missed (2 of 3 rounds)".
std::string RoundsNote(size_t measured, int runs)
{
    return " (" + std::to_string(measured) + " of " + std::to_string(runs) + " rounds)";
}

} // namespace

// Sorts its own copy, so the caller's values keep their order. 1.9, 2.0, 1.0 sorts to 1.0, 1.9,
// 2.0 and index 1 gives 1.9; for 2.0, 1.0 the middle is also 1, and indexes 0 and 1 average to
// 1.5. The sort needs values that are numbers, which AddLine sees to by storing only finite ones.
double Median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Finds the benchmark or adds it at the end, and makes it the current one either way. The current
// one is kept as an index because adding a benchmark can move the vector's elements; for the same
// reason the returned reference holds only until the next call that adds one.
FigureTable::Benchmark& FigureTable::BenchmarkNamed(std::string_view name)
{
    for (size_t i = 0; i < m_benchmarks.size(); ++i)
        if (m_benchmarks[i].name == name) {
            m_current = i;
            return m_benchmarks[i];
        }
    m_benchmarks.push_back(Benchmark{std::string(name), 0, {}, {}});
    m_current = m_benchmarks.size() - 1;
    return m_benchmarks.back();
}

void FigureTable::AddLine(std::string_view line)
{
    // FigureLine ends its line with a line end, which would otherwise stay in the last field and
    // make the target unreadable.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty() || line.front() != '@')
        return;
    const std::vector<std::string_view> fields = Fields(line);
    // A run is counted when it starts, so one that crashes before its first figure is still among
    // the rounds.
    if (fields[0] == "@run" && fields.size() >= 2) {
        ++BenchmarkNamed(fields[1]).runs;
        m_inRun = true;
    } else if (fields[0] == "@exit" && fields.size() >= 3) {
        Benchmark& benchmark = BenchmarkNamed(fields[1]);
        const std::optional<int> code = Integer(fields[2]);
        // A code that cannot be read counts as a failed run too, and is listed as -1.
        if (!code || *code != 0)
            benchmark.failedExits.push_back(code.value_or(-1));
        // The run is over: figure lines are dropped until the next "@run".
        m_inRun = false;
    } else if (fields[0] == "@figure" && fields.size() >= 2 && m_inRun) {
        // A figure line does not name its benchmark; it belongs to the one that the last "@run"
        // made current.
        Benchmark& benchmark = m_benchmarks[m_current];
        auto figure = std::find_if(benchmark.figures.begin(), benchmark.figures.end(),
                                   [&](const Figure& f) { return f.name == fields[1]; });
        // The first line of a figure settles its unit, comparison and target for the whole table;
        // later lines of that name add only values. A first line with the wrong number of fields
        // still adds the figure, so that it shows as not measured instead of vanishing.
        if (figure == benchmark.figures.end()) {
            Figure added;
            added.name = std::string(fields[1]);
            if (fields.size() == 6) {
                added.unit = std::string(fields[3]);
                added.compare = CompareFromSymbol(fields[4]).value_or(Compare::AtMost);
                added.target = Number(fields[5]);
            } else {
                added.target = std::numeric_limits<double>::quiet_NaN();
            }
            benchmark.figures.push_back(std::move(added));
            figure = benchmark.figures.end() - 1;
        }
        // A line with a field missing or unreadable counts as not measured.
        const bool readable = fields.size() == 6 && CompareFromSymbol(fields[4]) && std::isfinite(Number(fields[5]));
        const double value = readable ? Number(fields[2]) : std::numeric_limits<double>::quiet_NaN();
        // Rounds without a value leave no entry, so values.size() is the number of measurements
        // that Rows holds against the number of runs.
        if (std::isfinite(value))
            figure->values.push_back(value);
    }
}

std::vector<FigureTable::Row> FigureTable::Rows() const
{
    std::vector<Row> rows;
    for (const Benchmark& benchmark : m_benchmarks) {
        for (const Figure& figure : benchmark.figures) {
            // Starts as not measured; the dashes and the verdict are replaced only as far as there
            // is a target and at least one value.
            Row row{benchmark.name, figure.name, "-", "-", "could not measure"};
            if (std::isfinite(figure.target))
                row.target = WithUnit(std::string(CompareWords(figure.compare)) + " " + TargetText(figure.target),
                                      figure.unit);
            if (!figure.values.empty()) {
                const double median = Median(figure.values);
                row.value = WithUnit(ValueText(median), figure.unit);
                if (std::isfinite(figure.target))
                    row.verdict = Met(median, figure.compare, figure.target) ? "met" : "missed";
            }
            // Says when the median rests on fewer rounds than were run. With no values at all the
            // verdict already says so.
            if (!figure.values.empty() && static_cast<int>(figure.values.size()) < benchmark.runs)
                row.verdict += RoundsNote(figure.values.size(), benchmark.runs);
            rows.push_back(std::move(row));
        }
        // Failed runs get a row of their own after the figures, since other rounds may have
        // measured them.
        if (!benchmark.failedExits.empty()) {
            // The set sorts the codes and drops repeats, while the count is still of runs: codes
            // 139, 1, 1 give "3 of 3 rounds (exit 1, 139)".
            const std::set<int> codes(benchmark.failedExits.begin(), benchmark.failedExits.end());
            std::string exits;
            for (const int code : codes)
                exits += (exits.empty() ? "exit " : ", ") + std::to_string(code);
            rows.push_back(Row{benchmark.name, "-", "-", "-",
                               "could not measure in " + std::to_string(benchmark.failedExits.size()) + " of " +
                                   std::to_string(benchmark.runs) + " rounds (" + exits + ")"});
        } else if (benchmark.figures.empty()) {
            rows.push_back(Row{benchmark.name, "no figure with a target", "-", "-", "-"});
        }
    }
    return rows;
}

// Sorts figures by the same tests as Rows, so the totals agree with the verdicts above them;
// change both together. Failed runs are counted apart, one for each run and not for each
// benchmark.
FigureTable::Counts FigureTable::Totals() const
{
    Counts counts;
    for (const Benchmark& benchmark : m_benchmarks) {
        counts.failedRuns += static_cast<int>(benchmark.failedExits.size());
        for (const Figure& figure : benchmark.figures) {
            if (figure.values.empty() || !std::isfinite(figure.target))
                ++counts.unmeasured;
            else if (Met(Median(figure.values), figure.compare, figure.target))
                ++counts.met;
            else
                ++counts.missed;
        }
    }
    return counts;
}

std::string FigureTable::Render() const
{
    std::vector<Row> rows = Rows();
    int rounds = 0;
    int runs = 0;
    for (const Benchmark& benchmark : m_benchmarks) {
        // Benchmarks can have run a different number of times: the heading names the largest
        // number, the last line the sum.
        rounds = std::max(rounds, benchmark.runs);
        runs += benchmark.runs;
    }
    // The heading goes in as a row before the widths are measured, so the columns are wide enough
    // for it as well. The verdict comes last and needs no width.
    rows.insert(rows.begin(), Row{"benchmark", "figure", "value", "target", "verdict"});
    size_t widths[4] = {};
    for (const Row& row : rows) {
        widths[0] = std::max(widths[0], row.benchmark.size());
        widths[1] = std::max(widths[1], row.figure.size());
        widths[2] = std::max(widths[2], row.value.size());
        widths[3] = std::max(widths[3], row.target.size());
    }
    const auto pad = [](const std::string& text, size_t width) {
        // The sizes are unsigned, so a width below the text's size would wrap to a huge count
        // without the test.
        return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
    };
    std::string out = "== benchmark figures: the median of " + std::to_string(rounds) +
                      (rounds == 1 ? " round" : " rounds") + " against each target\n";
    for (const Row& row : rows)
        out += pad(row.benchmark, widths[0]) + "  " + pad(row.figure, widths[1]) + "  " + pad(row.value, widths[2]) +
               "  " + pad(row.target, widths[3]) + "  " + row.verdict + "\n";
    const Counts counts = Totals();
    const int figures = counts.met + counts.missed + counts.unmeasured;
    out += "== " + std::to_string(figures) + (figures == 1 ? " figure: " : " figures: ") +
           std::to_string(counts.met) + " met, " + std::to_string(counts.missed) + " missed, " +
           std::to_string(counts.unmeasured) + " could not measure; " + std::to_string(counts.failedRuns) + " of " +
           std::to_string(runs) + " benchmark runs could not measure\n";
    return out;
}

} // namespace bench
