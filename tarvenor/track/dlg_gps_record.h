#pragma once
// The modal chooser of local track files: lists the operator's track files
// (only those of known vehicles unless setting 162 is on), deletes them and
// returns the chosen file's name.
#include "controls/dialogs/dlg_popup_base.h"

#include <string>

class CListCtrl;
class wxCheckBox;

class CDlgGPSRecord : public CDlgPopupBase {
public:
    enum { kTemplateId = 329, IDC_DELETE = 3, IDC_REFRESH = 1624, IDC_LIST = 1257, IDC_SHOW_ALL = 1587 };

    explicit CDlgGPSRecord(wxWindow* parent);
    ~CDlgGPSRecord() override;

    // The chosen file name after OK.
    const std::wstring& GetFileName() const { return m_fileName; }
    // Empties the list and fills it anew.
    void RefreshFiles();
    // Deletes the selected files, last row first.
    void DeleteSelected();
    CListCtrl* GetList() const { return m_list; }
    wxCheckBox* GetShowAllCheck() const { return m_showAll; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    void ChooseRow(int row);

    CListCtrl* m_list = nullptr;
    wxCheckBox* m_showAll = nullptr;
    std::wstring m_fileName;
};
