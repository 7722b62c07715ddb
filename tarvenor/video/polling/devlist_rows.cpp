// The vehicle picker's rows and ticks, and its plain decisions.
#include "tarvenor/video/polling/devlist_rows.h"

#include <cstdio>

// Keeps the list's row order and the ticked vehicles apart, so that replacing the rows leaves the
// ticks as they were. Ticks belong to vehicle ids, not rows: a row is first turned into its id
// under the list lock, and the id is then looked up under the selection lock. No method holds both
// locks at once, so there is no lock order to keep. The free functions at the end order the
// vehicles and turn tick counts into group texts and check states.
void CDevlistRows::SetRows(std::vector<int> vehicleIds)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    m_listIds = std::move(vehicleIds);
    m_rowOfId.clear();
    // emplace keeps the first entry, so an id listed twice is found at its first row.
    for (size_t row = 0; row < m_listIds.size(); ++row)
        m_rowOfId.emplace(m_listIds[row], static_cast<int>(row));
}

int CDevlistRows::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return static_cast<int>(m_listIds.size());
}

int CDevlistRows::GetVehicleId(int row) const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    // 0 stands for "no such row", which IsChecked and ToggleRow rely on.
    return row >= 0 && row < static_cast<int>(m_listIds.size()) ? m_listIds[static_cast<size_t>(row)] : 0;
}

bool CDevlistRows::IsChecked(int row) const
{
    // The list lock is already released when the tick is read, so the answer belongs to the id
    // found here even if the rows change meanwhile.
    const int id = GetVehicleId(row);
    return id != 0 && IsTicked(id);
}

int CDevlistRows::RowOf(int vehicleId) const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    const auto it = m_rowOfId.find(vehicleId);
    return it == m_rowOfId.end() ? -1 : it->second;
}

bool CDevlistRows::IsTicked(int vehicleId) const
{
    std::lock_guard<std::mutex> guard(m_selectionLock);
    return m_selected.count(vehicleId) != 0;
}

void CDevlistRows::SetTicked(int vehicleId, bool ticked)
{
    std::lock_guard<std::mutex> guard(m_selectionLock);
    if (ticked)
        m_selected.insert(vehicleId);
    else
        m_selected.erase(vehicleId);
}

void CDevlistRows::SetTicked(const std::vector<int>& vehicleIds, bool ticked)
{
    // One lock spans the whole batch, so a reader never sees a group half ticked.
    std::lock_guard<std::mutex> guard(m_selectionLock);
    for (int id : vehicleIds) {
        if (ticked)
            m_selected.insert(id);
        else
            m_selected.erase(id);
    }
}

bool CDevlistRows::ToggleRow(int row)
{
    const int id = GetVehicleId(row);
    if (id == 0)
        return false;
    std::lock_guard<std::mutex> guard(m_selectionLock);
    // insert reports whether the id was new; if it was already there, the row was ticked and is
    // now unticked.
    if (!m_selected.insert(id).second)
        m_selected.erase(id);
    return true;
}

int CDevlistRows::TickedAmong(const std::vector<int>& vehicleIds) const
{
    std::lock_guard<std::mutex> guard(m_selectionLock);
    int count = 0;
    for (int id : vehicleIds)
        count += m_selected.count(id) != 0 ? 1 : 0;
    return count;
}

std::set<int> CDevlistRows::Ticked() const
{
    std::lock_guard<std::mutex> guard(m_selectionLock);
    return m_selected;
}

namespace devlist_rules {

std::vector<int> OnlineFirst(const std::vector<std::pair<int, bool>>& vehiclesOnline)
{
    // Two passes keep the given order within each half: 1 off, 2 on, 3 off, 4 on gives 2, 4, 1, 3.
    std::vector<int> out;
    out.reserve(vehiclesOnline.size());
    for (const auto& [id, online] : vehiclesOnline)
        if (online)
            out.push_back(id);
    for (const auto& [id, online] : vehiclesOnline)
        if (!online)
            out.push_back(id);
    return out;
}

std::wstring GroupText(const std::wstring& name, int ticked, int all)
{
    // Two ints of up to 11 characters, three signs and the terminator need 26 places.
    wchar_t counts[32];
    std::swprintf(counts, 32, L"(%d/%d)", ticked, all);
    return name + counts;
}

int GroupCheckState(int ticked, int all)
{
    // This test has to come first: a group with 0 of 0 would otherwise count as unticked.
    if (ticked >= all)
        return 3;
    return ticked == 0 ? 1 : 2;
}

} // namespace devlist_rules
