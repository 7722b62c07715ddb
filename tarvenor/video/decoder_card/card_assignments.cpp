/*
 * Hands out the card's outputs to cells and keeps the result in one map from cell key to output
 * number. Each public method takes the mutex for its whole run, and none calls another public one,
 * which would deadlock on this non-recursive lock. No two entries share an output, since Open
 * picks an unused one and Swap just exchanges or moves them.
 */
#include "tarvenor/video/decoder_card/card_assignments.h"

#include <cstdio>
#include <iterator>

uint32_t CCardAssignments::KeyOf(int pageId, int cell)
{
    // Page 3, cell 2 gives 0x00020003. Higher bits are masked off, so page 65537 would share page
    // 1's key.
    return (static_cast<uint32_t>(cell & 0xFFFF) << 16) | static_cast<uint32_t>(pageId & 0xFFFF);
}

void CCardAssignments::Open(int pageId, int cell)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const uint32_t key = KeyOf(pageId, cell);
    // A repeated Open keeps the output the cell has. With all 16 taken the cell gets none, and
    // OutputOf returns nullopt until a later Open succeeds.
    if (m_outputs.count(key) != 0 || m_outputs.size() >= kMaxOutputs)
        return;
    // With outputs 0, 1 and 3 taken, the new cell gets 2.
    bool used[kMaxOutputs] = {};
    for (const auto& [k, output] : m_outputs)
        used[output] = true;
    for (int output = 0; output < kMaxOutputs; ++output) {
        if (!used[output]) {
            m_outputs[key] = output;
            return;
        }
    }
}

void CCardAssignments::Close(int pageId, int cell)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_outputs.erase(KeyOf(pageId, cell));
}

void CCardAssignments::Swap(int pageA, int cellA, int pageB, int cellB)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const uint32_t keyA = KeyOf(pageA, cellA);
    const uint32_t keyB = KeyOf(pageB, cellB);
    const auto a = m_outputs.find(keyA);
    const auto b = m_outputs.find(keyB);
    if (a != m_outputs.end() && b != m_outputs.end()) {
        std::swap(a->second, b->second);
    } else if (a != m_outputs.end()) {
        // Copied first, because erase invalidates the iterator.
        const int output = a->second;
        m_outputs.erase(a);
        m_outputs[keyB] = output;
    } else if (b != m_outputs.end()) {
        const int output = b->second;
        m_outputs.erase(b);
        m_outputs[keyA] = output;
    }
}

std::optional<int> CCardAssignments::OutputOf(int pageId, int cell)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_outputs.find(KeyOf(pageId, cell));
    if (found == m_outputs.end())
        return std::nullopt;
    return found->second;
}

int CCardAssignments::Count()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_outputs.size());
}

std::wstring CCardAssignments::Text(int row, int column)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (row < 0 || static_cast<size_t>(row) >= m_outputs.size())
        return {};
    // Rows follow key order, so an Open or Close between two calls can shift which cell a row
    // means.
    const auto entry = std::next(m_outputs.begin(), row);
    wchar_t text[32];
    if (column == 0)
        std::swprintf(text, 32, L"%d", entry->second + 1);
    else if (column == 1)
        std::swprintf(text, 32, L"%d - %d", static_cast<int>(entry->first & 0xFFFF),
                      static_cast<int>(entry->first >> 16));
    else
        return {};
    return text;
}
