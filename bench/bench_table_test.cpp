// The figure table from collected benchmark output: medians, verdicts, and
// runs that could not measure.
#include "bench/bench_report.h"
#include "bench/bench_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The output of one benchmark run as scripts/bench.sh collects it.
void AddRun(bench::FigureTable& table, const std::string& benchmark, int round, const std::vector<std::string>& output,
            int exitCode)
{
    table.AddLine("@run\t" + benchmark + "\t" + std::to_string(round));
    for (const std::string& line : output)
        table.AddLine(line);
    table.AddLine("@exit\t" + benchmark + "\t" + std::to_string(exitCode));
}

// The table's line of that benchmark's figure; empty when there is none.
std::string RowOf(const std::string& rendered, const std::string& benchmark, const std::string& figure)
{
    std::istringstream lines(rendered);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(benchmark + " ", 0) == 0 && line.find("  " + figure + "  ") != std::string::npos)
            return line;
    return {};
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct MedianCase {
    std::vector<double> rounds;
    bench::Compare compare;
    double target;
    std::string value;   // as the table shows it
    std::string verdict;
};

TEST(BenchTable, TheMedianOfTheRoundsMeetsOrMissesTheTarget)
{
    const std::vector<MedianCase> cases = {
        // The best round and the last round meet; the median does not.
        {{1.9, 2.0, 1.0}, bench::AtMost, 1.5, "1.90 x", "missed"},
        // One slow round: the mean (1.97) would miss, the median meets.
        {{1.0, 3.5, 1.4}, bench::AtMost, 1.5, "1.40 x", "met"},
        // An even count takes the middle two; a target is met at its bound.
        {{2.0, 1.0}, bench::AtMost, 1.5, "1.50 x", "met"},
        {{2.0, 1.0}, bench::Under, 1.5, "1.50 x", "missed"},
        {{0.95}, bench::AtLeast, 0.95, "0.95 x", "met"},
        {{0.95}, bench::Over, 0.95, "0.95 x", "missed"},
    };
    for (const MedianCase& c : cases) {
        bench::FigureTable table;
        for (size_t round = 0; round < c.rounds.size(); ++round)
            AddRun(table, "ratio_bench", static_cast<int>(round + 1),
                   {"ratio: some text for people", bench::FigureLine("ratio a / b", c.rounds[round], "x", c.compare,
                                                                     c.target)},
                   0);
        const std::string row = RowOf(table.Render(), "ratio_bench", "ratio a / b");
        SCOPED_TRACE(row);
        EXPECT_NE(row.find("  " + c.value + "  "), std::string::npos);
        EXPECT_TRUE(EndsWith(row, "  " + c.verdict));
    }
}

TEST(BenchTable, RunsThatFailedShowAsCouldNotMeasure)
{
    bench::FigureTable table;
    const auto figure = [](double value) {
        return bench::FigureLine("heap per vehicle", value, "bytes", bench::AtMost, 6144);
    };
    AddRun(table, "load_bench", 1, {figure(6000)}, 0);
    AddRun(table, "crash_bench", 1, {"starting"}, 139);
    AddRun(table, "load_bench", 2, {"part of the output, then a crash"}, 139);
    AddRun(table, "crash_bench", 2, {}, 1);
    AddRun(table, "load_bench", 3, {figure(7000)}, 0);
    AddRun(table, "crash_bench", 3, {}, 1);
    const std::string rendered = table.Render();
    SCOPED_TRACE(rendered);

    // The rounds that measured give the median, and say how many they were.
    const std::string heap = RowOf(rendered, "load_bench", "heap per vehicle");
    EXPECT_NE(heap.find("  6500 bytes  "), std::string::npos);
    EXPECT_NE(heap.find("at most 6144 bytes"), std::string::npos);
    EXPECT_TRUE(EndsWith(heap, "  missed (2 of 3 rounds)"));
    EXPECT_TRUE(EndsWith(RowOf(rendered, "load_bench", "-"), "could not measure in 1 of 3 rounds (exit 139)"));
    EXPECT_TRUE(EndsWith(RowOf(rendered, "crash_bench", "-"), "could not measure in 3 of 3 rounds (exit 1, 139)"));

    const bench::FigureTable::Counts counts = table.Totals();
    EXPECT_EQ(counts.met, 0);
    EXPECT_EQ(counts.missed, 1);
    EXPECT_EQ(counts.failedRuns, 4);
}

TEST(BenchTable, FiguresThatWereNotMeasuredAreNotVerdicts)
{
    bench::FigureTable table;
    // A name with a tab stays one field; a figure without a value is not measured.
    for (int round = 1; round <= 2; ++round)
        AddRun(table, "online_bench", round,
               {bench::FigureLine("lag\t99th percentile", 12.5, "ms", bench::Under, 100),
                bench::FigureLine("main thread busy", std::nan(""), "%", bench::Under, 25)},
               0);
    AddRun(table, "plain_bench", 1, {"ratio 0.97, no target"}, 0);
    // Figures outside a run (not from the script) are not counted.
    table.AddLine(bench::FigureLine("stray", 1, "", bench::AtMost, 2));
    const std::string rendered = table.Render();
    SCOPED_TRACE(rendered);

    EXPECT_TRUE(EndsWith(RowOf(rendered, "online_bench", "lag 99th percentile"), "  met"));
    EXPECT_TRUE(EndsWith(RowOf(rendered, "online_bench", "main thread busy"), "  could not measure"));
    EXPECT_TRUE(EndsWith(RowOf(rendered, "plain_bench", "no figure with a target"), "  -"));
    EXPECT_EQ(rendered.find("stray"), std::string::npos);

    const bench::FigureTable::Counts counts = table.Totals();
    EXPECT_EQ(counts.met, 1);
    EXPECT_EQ(counts.unmeasured, 1);
    EXPECT_EQ(counts.failedRuns, 0);
}

} // namespace
