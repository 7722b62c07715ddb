#pragma once
// The language page's small editor: one value per label, 14 rows a page,
// the previous and next buttons wrapping round. The caller owns both lists;
// on OK the values hold what was edited.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/shell/settings/custom/custom_language_rules.h"

#include <array>
#include <string>
#include <vector>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class CCustomLangEdit : public CDlgPopupBase {
public:
    enum { kTemplateId = 475 };
    enum {
        IDC_LABEL_FIRST = 1735, // 1735 to 1748
        IDC_VALUE_FIRST = 1715, // 1715 to 1728
        IDC_SAVE_PAGE = 1051,
        IDC_PREVIOUS = 1756,
        IDC_NEXT = 1217,
        IDC_PAGE = 1757,
    };

    CCustomLangEdit(wxWindow* parent, const std::wstring& title, std::vector<std::wstring>& labels,
                    std::vector<std::wstring>& values);

    int GetPage() const { return m_page; }
    const custom_language::EditorPaging& GetPaging() const { return m_paging; }
    wxTextCtrl* GetValueCtrl(int slot) const { return m_values[slot]; }
    wxStaticText* GetLabelCtrl(int slot) const { return m_labels[slot]; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowPage(int page);
    // Copies the visible labels and values back into the lists.
    void SavePage();

    std::wstring m_titleText;
    std::vector<std::wstring>& m_labelList;
    std::vector<std::wstring>& m_valueList;
    custom_language::EditorPaging m_paging;
    int m_page = 0;
    std::array<wxStaticText*, custom_language::kRowsPerPage> m_labels{};
    std::array<wxTextCtrl*, custom_language::kRowsPerPage> m_values{};
    wxButton* m_savePage = nullptr;
    wxButton* m_previous = nullptr;
    wxButton* m_next = nullptr;
    wxStaticText* m_indicator = nullptr;
};
