#pragma once
// The offline task of one device (template 413): shows the task the server
// holds, chooses its file from the server's offline files, sets it, copies
// it to other devices or deletes it.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/devices/files/ofl_task_rules.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CCxButton;
class wxStaticText;

class CDlgOflTask : public CDlgPopupBase {
public:
    enum { kTemplateId = 413 };
    enum {
        IDC_FILE_NAME = 1000, IDC_VERSION_NAME = 1001, IDC_VERSION_NUMBER = 1002, IDC_TASK_TIME = 1004,
        IDC_LABEL_FILE = 1548, IDC_LABEL_VERSION_NAME = 1549, IDC_LABEL_VERSION_NUMBER = 1550,
        IDC_LABEL_TIME = 1551, IDC_COPY = 1014, IDC_SET = 3, IDC_GET_FILE = 1090, IDC_DELETE = 1089,
        IDC_REFRESH = 1543, IDC_CANCEL = 1554,
    };
    enum : uint32_t { WM_REQUEST_RESULT = 0x1D00, WM_TASK_QUERY = 0x1D01 };

    explicit CDlgOflTask(wxWindow* parent);
    ~CDlgOflTask() override;

    void SetDeviceIdno(const std::string& idno);

    // Chooses the task's file (the offline-file list by default): true with
    // the entry when one was chosen.
    using FileChooser = std::function<bool(wxWindow* parent, const std::string& idno, OflFileEntry& file)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Chooses the vehicles to copy to (the vehicle picker by default): their ids.
    using VehicleChooser = std::function<bool(wxWindow* parent, std::set<int>& vehicleIds)>;
    void SetVehicleChooser(VehicleChooser chooser) { m_chooseVehicles = std::move(chooser); }

    const ofl_task::COflTaskState& State() const { return m_state; }
    std::wstring StatusText() const { return m_status; }
    wxWindow* Button(int id) const;
    void ClickButton(int id);

protected:
    bool OnInitDialog() override;

private:
    void QueryTask();
    void ShowTask();
    void ShowTitle(const std::wstring& status);
    void EnableButtons(bool enabled);
    void OnGetFile();
    void OnSet();
    void OnCopy();
    void OnDelete();
    void CloseQuery();
    void ReleaseCommand();
    void OnQueryMessage(int kind, wnd::MessagePayload& payload);
    void OnRequestMessage(int kind);

    std::wstring m_strTitle;
    wxStaticText* m_texts[4] = {};
    CCxButton* m_copy = nullptr;
    CCxButton* m_set = nullptr;
    CCxButton* m_getFile = nullptr;
    CCxButton* m_delete = nullptr;
    CCxButton* m_refresh = nullptr;
    CCxButton* m_cancel = nullptr;
    void* m_hQuery = nullptr;
    void* m_hCommand = nullptr;
    ofl_task::COflTaskState m_state;
    std::vector<char> m_targets;
    std::string m_szDeviceIdno;
    std::wstring m_status;
    FileChooser m_chooseFile;
    VehicleChooser m_chooseVehicles;
};
