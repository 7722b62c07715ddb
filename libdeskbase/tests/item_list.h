/*
 * Keeps item texts and their client data in two parallel vectors that grow, shrink and clear
 * together, so one index addresses both. There is no selection: setting one is ignored and reading
 * it gives -1.
 */
#pragma once
// An item container without a window, for code that fills combo boxes and
// lists: the texts and item data in order.
#include <vector>

#include <wx/ctrlsub.h>

namespace model_test {

class ItemList : public wxItemContainer {
public:
    unsigned int GetCount() const override { return static_cast<unsigned>(m_texts.size()); }
    wxString GetString(unsigned int n) const override { return m_texts[n]; }
    void SetString(unsigned int n, const wxString& s) override { m_texts[n] = s; }
    void SetSelection(int) override {}
    int GetSelection() const override { return -1; }
    std::vector<wxString> m_texts;
    std::vector<void*> m_data;

protected:
    // Adding i to pos keeps the given order: two items x, y inserted at 1 into a, b give a, x, y,
    // b, and the result is 2, the index of the last one inserted. Each new data slot starts null.
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void**, wxClientDataType) override
    {
        for (unsigned i = 0; i < items.GetCount(); ++i) {
            m_texts.insert(m_texts.begin() + pos + i, items[i]);
            m_data.insert(m_data.begin() + pos + i, nullptr);
        }
        return static_cast<int>(pos + items.GetCount() - 1);
    }
    void DoSetItemClientData(unsigned int n, void* data) override { m_data[n] = data; }
    void* DoGetItemClientData(unsigned int n) const override { return m_data[n]; }
    void DoClear() override
    {
        m_texts.clear();
        m_data.clear();
    }
    void DoDeleteOneItem(unsigned int n) override
    {
        m_texts.erase(m_texts.begin() + n);
        m_data.erase(m_data.begin() + n);
    }
};

} // namespace model_test
