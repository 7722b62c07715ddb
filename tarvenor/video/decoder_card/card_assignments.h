#pragma once
// Which card output (0-15) shows which cell, for a card of single pictures:
// a cell that opens its decoder takes the smallest free output while fewer
// than 16 are taken, and gives it back when it closes. Keyed by cell index
// and page id (16 bits each), ordered by cell and then page. Any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class CCardAssignments {
public:
    static constexpr int kMaxOutputs = 16;

    void Open(int pageId, int cell);
    void Close(int pageId, int cell);
    // Exchanges the two cells' outputs; a single one moves to the other cell.
    void Swap(int pageA, int cellA, int pageB, int cellB);
    std::optional<int> OutputOf(int pageId, int cell);
    int Count();
    // Row of the settings window's list: column 0 "%d" the output from 1,
    // column 1 "%d - %d" page id and cell index; empty beyond.
    std::wstring Text(int row, int column);

private:
    static uint32_t KeyOf(int pageId, int cell);

    std::mutex m_lock;
    std::map<uint32_t, int> m_outputs;
};
