// Prints the table of every benchmark figure from the output that
// scripts/bench.sh collected, read from standard input.
#include "bench/bench_table.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    bench::FigureTable table;
    std::string line;
    while (std::getline(std::cin, line))
        table.AddLine(line);
    std::fputs(table.Render().c_str(), stdout);
    return 0;
}
