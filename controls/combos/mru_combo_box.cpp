// The history combo box: settings, rebuild, load, save and the drop list.
#include "controls/combos/mru_combo_box.h"

#include "controls/combos/app_profile.h"

#include <algorithm>
#include <new>

CMRUComboBox::CMRUComboBox() = default;

CMRUComboBox::~CMRUComboBox()
{
    // Without a history SaveHistory returns before it writes, so a box that was never filled
    // leaves the stored section as it was.
    if (m_saveOnDestroy)
        SaveHistory();
}

std::string CMRUComboBox::GetProfilePath() const
{
    return m_profilePath.empty() ? GetAppProfilePath() : m_profilePath;
}

void CMRUComboBox::SetHistorySection(const wxString& section)
{
    // An existing history keeps the section it was built with; the flag makes the next save
    // rebuild it first, so that it writes under the new name.
    m_section = section.ToStdWstring();
    m_settingsChanged = true;
}

void CMRUComboBox::SetEntryFormat(const wxString& format)
{
    if (!format.Contains("%d"))
        return;
    m_entryFormat = format.ToStdWstring();
    m_settingsChanged = true;
}

int CMRUComboBox::SetHistorySize(int n)
{
    if (n < 1)
        return -1;
    const int previous = m_history ? m_size : 0;
    // The size stays even when the rebuild fails, for example because no section is set yet; a
    // later rebuild then uses it.
    m_size = n;
    if (!RebuildHistory())
        return -1;
    return previous;
}

bool CMRUComboBox::SetRefreshOnAdd(bool on)
{
    return std::exchange(m_refreshOnAdd, on);
}

bool CMRUComboBox::SetSaveOnAdd(bool on)
{
    return std::exchange(m_saveOnAdd, on);
}

bool CMRUComboBox::HasValidSettings() const
{
    // Section and format both start empty, so the owner must set the two before any history can be
    // built, loaded or saved.
    return !m_section.empty() && !m_entryFormat.empty() && m_entryFormat.find(L"%d") != std::wstring::npos &&
           m_size > 0;
}

bool CMRUComboBox::RebuildHistory()
{
    if (!HasValidSettings())
        return false;
    std::vector<std::wstring> kept;
    try {
        if (m_history) {
            // Going from 10 slots to 5 keeps slots 0 to 4, the most recent ones; growing keeps
            // them all.
            const int count = std::min(m_size, m_history->GetSize());
            for (int i = 0; i < count; ++i)
                kept.push_back((*m_history)[i]);
            m_history.reset();
        }
        m_history = std::make_unique<CRecentFileList>(1, m_section, m_entryFormat, m_size, 30);
    } catch (const std::bad_alloc&) {
        m_history.reset();
        return false;
    }
    // From the last to the first, so that the order stays.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (!it->empty())
            m_history->Add(*it);
    }
    m_settingsChanged = false;
    return true;
}

bool CMRUComboBox::LoadHistory()
{
    if (!RebuildHistory())
        return false;
    // The rebuild carries the current entries over, but reading replaces every slot, so entries
    // not yet saved are lost here.
    m_history->ReadList(GetProfilePath());
    return true;
}

bool CMRUComboBox::SaveHistory()
{
    if (!m_history || !HasValidSettings())
        return false;
    if (m_settingsChanged && !RebuildHistory())
        return false;
    return m_history->WriteList(GetProfilePath());
}

bool CMRUComboBox::AddEntry(const wxString& text)
{
    if (!m_history && !RebuildHistory())
        return false;
    if (!m_history->Add(text.ToStdWstring()))
        return false;
    if (m_refreshOnAdd)
        RefillList();
    if (m_saveOnAdd)
        SaveHistory();
    return true;
}

void CMRUComboBox::RemoveEntry(int index)
{
    // As unsigned, a negative index becomes a huge one, so a single comparison checks both ends.
    // The drop list changes only at the next RefillList.
    if (m_history && static_cast<unsigned>(index) < static_cast<unsigned>(m_history->GetSize()))
        m_history->Remove(index);
}

void CMRUComboBox::RefillList()
{
    if (!m_history || !GetHandle())
        return;
    // Clearing the items also clears the shown text, so it is kept and put back at the end.
    const wxString text = GetWindowText();
    ResetContent();
    for (int i = 0; i < m_history->GetSize(); ++i) {
        const std::wstring& entry = (*m_history)[i];
        if (entry.empty())
            continue;
        const size_t slash = entry.find_last_of(L'/');
        const wxString shown = slash == std::wstring::npos ? entry : entry.substr(slash + 1);
        // "/a/x.ini" and "/b/x.ini" both show as "x.ini" and are listed once. With empty slots
        // skipped too, a position in the drop list can differ from the slot index that RemoveEntry
        // takes.
        if (FindPrefix(0, shown) == CB_ERR)
            AddString(shown);
    }
    SetWindowText(text);
}
