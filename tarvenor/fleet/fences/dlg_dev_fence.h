#pragma once
// The device fence list: every fence the platform holds for the operator,
// with refresh, add, edit and delete. The download runs on the library's
// thread (CDevFenceDownload); the list is filled on its end only.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/fleet/fences/dev_fence_rules.h"

#include <vector>

class CCxTextButton;
class CDlgDevFenceInfo;
class CXListCtrl;
class wxStaticText;

class CDlgDevFence : public CDlgPopupBase {
public:
    enum { kTemplateId = 375 };
    enum { IDC_STATUS = 1252, IDC_TITLE_LINE = 1253, IDC_LIST = 1480, IDC_RELOAD = 1089 };
    enum { kCmdReload = 33015, kCmdAdd = 33021, kCmdEdit = 33020, kCmdDelete = 33019 };

    explicit CDlgDevFence(wxWindow* parent);
    ~CDlgDevFence() override;

    // Commands of the menu (and the reload button).
    void RunCommand(int command);
    void Reload();

    CXListCtrl* GetList() const { return m_list; }
    wxString GetStatusText() const;
    const std::vector<_tagGPSDevFence>& GetRecords() const { return m_records; }
    // The editor while add or edit runs it (tests drive it), else null.
    CDlgDevFenceInfo* GetOpenEditor() const { return m_editor; }
    bool IsDeleting() const { return m_deleteHandle != nullptr; }

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void FillList();
    void SetStatus(int textId);
    int SelectedRecord() const;
    void ShowMenu();
    void AddFence();
    void EditFence();
    void DeleteFence();
    void OnDownloadEnd(uint32_t message, uint32_t number);
    void OnRequestResult(int kind);
    void ReleaseDelete();
    void PlaceControls(int cx, int cy);
    static void OnDeleteCallback(int kind, const void* record, void* user);

    CDevFenceDownload m_download;
    std::vector<_tagGPSDevFence> m_records;
    SVRLINK_DOWNHANDLE m_deleteHandle = nullptr;
    CXListCtrl* m_list = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticText* m_titleLine = nullptr;
    CCxTextButton* m_reload = nullptr;
    CDlgDevFenceInfo* m_editor = nullptr;
};
