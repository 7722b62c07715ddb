#pragma once
// The offline files the server holds for one device's kind (template 417):
// a date range and a label filter, a list, a double-click picks a file, and
// the upload button adds one.
#include "base/offline_records.h"
#include "controls/dialogs/dlg_popup_base.h"

#include <string>

class CCxButton;
class CXListCtrl;
class wxDatePickerCtrl;
class wxTextCtrl;

class CDlgOflFile : public CDlgPopupBase {
public:
    enum { kTemplateId = 417 };
    enum {
        IDC_BEGIN = 1222, IDC_END = 1223, IDC_LABEL = 1000, IDC_REFRESH = 1089, IDC_UPLOAD = 1014,
        IDC_LIST = 1414, IDC_DELETE = 1004, IDC_LABEL_TEXT_1 = 1570, IDC_LABEL_TEXT_2 = 1571,
    };
    enum : uint32_t { WM_FILE_QUERY = 0x1E00 };

    explicit CDlgOflFile(wxWindow* parent);
    ~CDlgOflFile() override;

    void SetDeviceIdno(const std::string& idno);
    // After IDOK: the chosen file.
    const OflFileEntry& Selected() const { return m_selected; }

    void RefreshList();
    CXListCtrl* List() const { return m_list; }
    wxTextCtrl* LabelEdit() const { return m_label; }
    wxDatePickerCtrl* BeginDate() const { return m_begin; }
    wxDatePickerCtrl* EndDate() const { return m_end; }
    bool IsQuerying() const { return m_hQuery != nullptr; }
    // Picks a row as a double-click does.
    void PickRow(int row);

protected:
    bool OnInitDialog() override;

private:
    void ClearRows();
    void CloseQuery();
    bool TakeControls();
    void EnableInputs(bool enabled);
    void ShowTitleSuffix(int32_t textId);
    void OnQueryMessage(int kind, wnd::MessagePayload& payload);
    void OnUpload();

    CXListCtrl* m_list = nullptr;
    CCxButton* m_refresh = nullptr;
    CCxButton* m_upload = nullptr;
    CCxButton* m_delete = nullptr;
    wxDatePickerCtrl* m_begin = nullptr;
    wxDatePickerCtrl* m_end = nullptr;
    wxTextCtrl* m_label = nullptr;
    std::string m_szDeviceIdno;
    void* m_hQuery = nullptr;
    OflFileEntry m_selected{};
    SYSTEMTIME m_timeBegin{};
    SYSTEMTIME m_timeEnd{};
    std::wstring m_strLabel;
};
