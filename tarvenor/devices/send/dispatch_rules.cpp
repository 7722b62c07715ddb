/*
 * Holds the dispatch window's decisions and data apart from its display. SendRefusal checks the
 * input, MakeDispatchCommand and SetDispatchId fill the fixed-size record, CDispatchRows keeps the
 * target rows, and CDispatchAnswers links request numbers to vehicles. A request number is
 * registered per vehicle, and taking it back when the answer arrives gives the vehicle whose rows
 * SetStatusOf updates. The rows and their id index must change together, so every path that adds
 * or removes a row touches both.
 */
#include "tarvenor/devices/send/dispatch_rules.h"

#include "platform/code_page.h"

#include <algorithm>
#include <cstring>

namespace dispatch {

// The text is judged before the targets, so an empty text with no rows reports the empty text. A
// length of exactly kMaxChars passes.
std::optional<int> SendRefusal(size_t chars, size_t rows)
{
    if (chars == 0)
        return kTextEmpty;
    if (chars > static_cast<size_t>(kMaxChars))
        return kTextTooLong;
    if (rows == 0)
        return kTextNoTargets;
    return std::nullopt;
}

_tagDispatchCommand MakeDispatchCommand(int32_t longitude, int32_t latitude, const std::wstring& text)
{
    // Zero-initialised, so a shorter text is followed by zeros. A text that fills szText exactly
    // has no terminator.
    _tagDispatchCommand command{};
    command.nType = 1;
    command.nLongitude = longitude;
    command.nLatitude = latitude;
    // Character by character, so a cut never splits a double-byte character.
    size_t used = 0;
    for (wchar_t c : text) {
        const std::string bytes = platform::WideToAnsi(std::wstring_view(&c, 1));
        // Stops at the first character that does not fit instead of skipping it: with one byte
        // left, a two-byte character ends the text, and a narrower one after it is not pulled
        // forward.
        if (used + bytes.size() > sizeof command.szText)
            break;
        std::memcpy(command.szText + used, bytes.data(), bytes.size());
        used += bytes.size();
    }
    return command;
}

void SetDispatchId(_tagDispatchCommand& command, const std::string& id)
{
    std::memset(command.szDispatchId, 0, sizeof command.szDispatchId);
    // An id as long as the field leaves no terminating zero, which is why DispatchIdOf bounds its
    // read by the field size.
    std::memcpy(command.szDispatchId, id.data(), std::min(id.size(), sizeof command.szDispatchId));
}

std::string DispatchIdOf(const _tagDispatchCommand& command)
{
    const char* id = command.szDispatchId;
    return std::string(id, strnlen(id, sizeof command.szDispatchId));
}

bool CDispatchRows::Add(int32_t vehicleId, std::wstring name, bool checked)
{
    if (!m_ids.AddFirst(vehicleId))
        return false;
    m_rows.push_back(Row{vehicleId, std::move(name), checked, 0});
    return true;
}

void CDispatchRows::Reserve(size_t more)
{
    m_rows.reserve(m_rows.size() + more);
    m_ids.Reserve(m_ids.Size() + more);
}

// Replaces all rows. Unlike Add, it does not refuse a repeated id: each target gets its own
// checked row.
void CDispatchRows::Fill(const std::vector<std::pair<int32_t, std::wstring>>& targets)
{
    Clear();
    m_rows.reserve(targets.size());
    for (const auto& [id, name] : targets) {
        m_rows.push_back(Row{id, name, true, 0});
        m_ids.Add(id);
    }
}

void CDispatchRows::RemoveRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // Duplicates must go, or {2, 2} would erase row 2 and then the row that moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Working from the highest index down keeps the remaining indexes valid: for {1, 3}, erasing 3
    // first leaves row 1 where it was.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < 0 || static_cast<size_t>(*it) >= m_rows.size())
            continue;
        const auto row = m_rows.begin() + *it;
        // The id is read before the erase, which invalidates the iterator.
        m_ids.RemoveOne(row->vehicleId);
        m_rows.erase(row);
    }
}

void CDispatchRows::Clear()
{
    m_rows.clear();
    m_ids.Clear();
}

void CDispatchRows::Toggle(int row)
{
    if (row >= 0 && static_cast<size_t>(row) < m_rows.size())
        m_rows[static_cast<size_t>(row)].checked = !m_rows[static_cast<size_t>(row)].checked;
}

void CDispatchRows::SetStatusOf(int32_t vehicleId, int statusId)
{
    // The loop does not stop at the first match, because Fill can leave several rows with the same
    // vehicle.
    for (Row& row : m_rows)
        if (row.vehicleId == vehicleId)
            row.statusId = statusId;
}

uint32_t CDispatchAnswers::Register(int32_t vehicleId)
{
    // Zero is never given out as a request number: after 0xFFFFFFFF the counter wraps to 0 and is
    // moved on to 1.
    if (m_next == 0)
        m_next = 1;
    const uint32_t request = m_next++;
    m_requests[request] = vehicleId;
    return request;
}

std::optional<int32_t> CDispatchAnswers::Take(uint32_t request)
{
    const auto it = m_requests.find(request);
    if (it == m_requests.end())
        return std::nullopt;
    const int32_t vehicle = it->second;
    // Each number can be taken once, so a second answer to the same request finds nothing.
    m_requests.erase(it);
    return vehicle;
}

} // namespace dispatch
