// The SMS sending window's decisions.
#include "tarvenor/devices/send/send_sms_rules.h"

#include "platform/code_page.h"

#include <algorithm>
#include <functional>

namespace send_sms {

std::string LibraryText(const std::wstring& text, size_t maxBytes)
{
    std::string whole = platform::WideToAnsi(text);
    if (whole.size() <= maxBytes)
        return whole;
    // Character by character: the longest whole-character prefix that fits.
    std::string cut;
    for (wchar_t c : text) {
        const std::string one = platform::WideToAnsi(std::wstring_view(&c, 1));
        if (cut.size() + one.size() > maxBytes)
            break;
        cut += one;
    }
    return cut;
}

int ResultText(int returned) { return returned == 0 ? kTextQueued : kTextRefused; }

bool CSmsRows::Add(int vehicleId)
{
    if (!m_ids.insert(vehicleId).second)
        return false;
    m_rows.push_back(vehicleId);
    return true;
}

void CSmsRows::Remove(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
            continue;
        m_ids.erase(m_rows[static_cast<size_t>(row)]);
        m_rows.erase(m_rows.begin() + row);
    }
}

void CSmsRows::Clear()
{
    m_ids.clear();
    m_rows.clear();
}

} // namespace send_sms
