// The preset texts as the editor changes them.
#include "tarvenor/devices/send/preset_text_rules.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

#include <algorithm>

namespace preset_text {

// Keeps a list of the filled preset slots in step with a store reached only through a read and a
// write function. Each edit changes the store and the rows together. A row's position and its slot
// differ as soon as a lower slot is free, so the index kept in the row is the only link between
// them. Load has to run first, as the edits work on the rows it builds.
PresetStore SettingsStore()
{
    return {[](int index) { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStrEx(INI_ID_TTS, index); },
            [](int index, const std::wstring& text) {
                CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStrEx(INI_ID_TTS, index, text);
            }};
}

CPresetRows::CPresetRows(PresetStore store) : m_store(std::move(store)) {}

void CPresetRows::Load()
{
    m_rows.clear();
    for (int i = 0; i < kPresetSlots; ++i) {
        std::wstring text = m_store.read(i);
        if (!text.empty())
            m_rows.push_back({std::move(text), i});
    }
}

std::optional<int> CPresetRows::Add(const std::wstring& text)
{
    if (IsFull())
        return std::nullopt;
    for (int i = 0; i < kPresetSlots; ++i) {
        // The store decides which slot is free, not the row count: with slots 0 and 2 filled, the
        // text goes to slot 1 but its row is appended as row 2.
        if (!m_store.read(i).empty())
            continue;
        m_store.write(i, text);
        m_rows.push_back({text, i});
        return static_cast<int>(m_rows.size()) - 1;
    }
    return std::nullopt;
}

void CPresetRows::Change(int row, const std::wstring& text)
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    PresetRow& r = m_rows[static_cast<size_t>(row)];
    m_store.write(r.index, text);
    r.text = text;
}

int CPresetRows::Delete(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return -1;
    const size_t before = m_rows.size();
    const PresetRow deleted = m_rows[static_cast<size_t>(row)];
    for (int i = 0; i < kPresetSlots; ++i) {
        // Equal texts may fill several slots. With "A" in slots 0 and 2, deleting the row of slot
        // 2 empties slot 0, and the row that stood for slot 0 takes index 2.
        if (m_store.read(i) != deleted.text)
            continue;
        m_store.write(i, L"");
        // The row of the emptied slot now stands for the slot that keeps the text.
        for (PresetRow& other : m_rows)
            if (other.index == i && i != deleted.index)
                other.index = deleted.index;
        break;
    }
    m_rows.erase(m_rows.begin() + row);
    if (before <= 1)
        return -1;
    // The selection stays at the same position, or moves up when the last row went: deleting row 2
    // of three selects row 1.
    return std::min(row, static_cast<int>(m_rows.size()) - 1);
}

} // namespace preset_text
