#pragma once
// The table of every benchmark figure over several runs: the median of the
// rounds of each figure against its target. It reads the output that
// scripts/bench.sh collects: "@run<TAB>benchmark<TAB>round" before each run,
// the benchmark's "@figure" lines (bench_report.h), and
// "@exit<TAB>benchmark<TAB>code" after it; other lines are ignored.
#include "bench/bench_report.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class FigureTable {
public:
    void AddLine(std::string_view line);
    // The table, then one line of totals.
    std::string Render() const;

    struct Counts {
        int met = 0;
        int missed = 0;
        int unmeasured = 0;
        int failedRuns = 0;
    };
    Counts Totals() const;

private:
    struct Figure {
        std::string name;
        std::string unit;
        Compare compare = Compare::AtMost;
        double target = 0;
        std::vector<double> values; // one per round that measured it
    };
    struct Benchmark {
        std::string name;
        int runs = 0;
        std::vector<int> failedExits; // the exit code of each run that failed
        std::vector<Figure> figures;
    };
    struct Row {
        std::string benchmark, figure, value, target, verdict;
    };

    Benchmark& BenchmarkNamed(std::string_view name);
    std::vector<Row> Rows() const;

    std::vector<Benchmark> m_benchmarks; // in the order they first ran
    std::size_t m_current = 0;           // the one whose run is being read
    bool m_inRun = false;
};

// The median of the values (the mean of the middle two for an even count);
// not a number for none.
double Median(std::vector<double> values);

} // namespace bench
