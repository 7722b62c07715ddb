#pragma once
// The multi-device parameter configuration: the selection window (a device
// tree with check boxes) and the list window that uploads the plug-in's
// parameter file once and has the server apply it to one row's device after
// the other. The device set holds device ids throughout; the decisions are
// in param_mut_conf_rules.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/devices/params/param_mut_conf_rules.h"

#include <functional>
#include <string>
#include <vector>

class CCxTextButton;
class CDlgDevTree;
class CPluginDeviceConfigEntity;
class wxRadioButton;
class wxStaticText;

class CDlgPrarmerConfDevSel : public CDlgPopupBase {
public:
    enum { kTemplateId = 216 };
    CDlgPrarmerConfDevSel(wxWindow* parent);
    ~CDlgPrarmerConfDevSel() override;

    void SetPlugin(CPluginDeviceConfigEntity* plugin) { m_plugin = plugin; }
    // A working copy of this window's own and the parameter window's saved file.
    void SetParamFiles(const std::wstring& fetchedFile, const std::wstring& savedFile);
    // The list window's set (a second selection); owner is told UM_DEVSET_CHANGED.
    void SetOutsideSet(std::vector<int>* set, wnd::TargetId owner);
    ModalResult DoModal() { return RunModal(*this); }

    // The main devices of the ticked vehicles, in tree order.
    std::vector<int> TickedDevices() const;
    const std::vector<int>& OwnSet() const { return m_ownSet; }
    CDlgDevTree* GetTree() const { return m_tree; }
    const std::wstring& GetWorkingCopy() const { return m_workingCopy; }

    // What runs the list window (tests replace it); empty restores the real one.
    using ListRunner = std::function<void(CDlgPrarmerConfDevSel& selection, std::vector<int>& set)>;
    static void SetListRunner(ListRunner runner);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CDlgDevTree* m_tree = nullptr;
    std::vector<int> m_ownSet;
    std::vector<int>* m_outsideSet = nullptr;
    wnd::TargetId m_owner{};
    std::wstring m_workingCopy;
    std::wstring m_savedFile;
    CPluginDeviceConfigEntity* m_plugin = nullptr;
};

class CDlgParamerMutConf : public CDlgPopupBase {
public:
    enum { kTemplateId = 215 };
    enum ControlId : int {
        IDC_LIST = 1104,
        IDC_DELETE = 1161,
        IDC_CLEAR = 1090,
        IDC_SELECT = 1092,
        IDC_CONFIGURE = 1199,
        IDC_STATUS = 1170,
        IDC_MODIFIED = 1202,
        IDC_ALL = 1203,
    };
    enum Message : uint32_t { UM_PARAM_UPLOAD = 0x1D04, UM_PARAM_APPLY = 0x1D05, UM_DEVSET_CHANGED = 0x1D06 };

    explicit CDlgParamerMutConf(wxWindow* parent);
    ~CDlgParamerMutConf() override;

    void SetPlugin(CPluginDeviceConfigEntity* plugin) { m_plugin = plugin; }
    void SetDeviceSet(std::vector<int>* set) { m_set = set; }
    void SetParamFiles(const std::wstring& workingFile, const std::wstring& savedFile);
    ModalResult DoModal() { return RunModal(*this); }

    void OnConfigure();
    void SetMode(param_mut::Mode mode);
    const param_mut::CParamMutConfRules& Rules() const { return m_rules; }
    CListCtrl* GetList() const { return m_list; }
    CCxTextButton* GetConfigureButton() const { return m_configure; }
    CCxTextButton* GetSelectButton() const { return m_select; }
    wxStaticText* GetStatus() const { return m_status; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Run(const param_mut::Actions& actions);
    void Refresh();
    void FillRows();
    void StartUpload(param_mut::File file);
    void StartApply(int row);
    void StopUpload();
    void StopApply();
    void OnDelete();
    void OnClear();
    void OnSelectDevices();
    void SyncSet();

    static void OnUploadMsg(int kind, int code, void* user);
    static void OnApplyMsg(int kind, int code, void* user);

    param_mut::CParamMutConfRules m_rules;
    std::vector<int>* m_set = nullptr;
    CPluginDeviceConfigEntity* m_plugin = nullptr;
    CXListCtrl* m_list = nullptr;
    CImageList m_stateImages{18, 16};
    CCxTextButton* m_configure = nullptr;
    CCxTextButton* m_delete = nullptr;
    CCxTextButton* m_clear = nullptr;
    CCxTextButton* m_select = nullptr;
    CCxTextButton* m_close = nullptr;
    wxRadioButton* m_modified = nullptr;
    wxRadioButton* m_all = nullptr;
    wxStaticText* m_status = nullptr;
    std::wstring m_workingFile;
    std::wstring m_savedFile;
    void* m_uploadSession = nullptr;
    void* m_applySession = nullptr;
    int m_serverFileNumber = -1;
    std::string m_serverFileName;
};
