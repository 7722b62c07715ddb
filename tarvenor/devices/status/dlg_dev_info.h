#pragma once
// The device information window (template 208): one device's registration
// data from the model at once, and its live status (firmware, machine type,
// network modules, disks, channels) read from the device through the server.
// An answer for a device no longer shown is dropped. The main window keeps
// the one instance; Cancel hides it.
#include "base/devadmin_records.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/x_list_ctrl.h"

#include <map>
#include <string>

struct COleDropInfo;
class CCxButton;
class COleDropTargetEx;
class wxCheckBox;
class wxDataObjectComposite;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CDlgDevInfo : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 208,
        IDC_REFRESH = 1004,
        IDC_STATUS_LINE = 1170,
        IDC_DISKS = 1186,
        IDC_CHANNELS = 1187,
        IDC_VERSION = 1169,
    };

    explicit CDlgDevInfo(wxWindow* parent);
    ~CDlgDevInfo() override;

    // Loads the device and asks it for its status.
    void ShowDevice(int deviceId);
    void RefreshDevice();
    // A dropped device tree node: kind 3 loads the vehicle's main device.
    int32_t DropBytes(const void* data, size_t size);

    // For tests.
    int DeviceId() const { return m_deviceId; }
    const std::string& DeviceIdno() const { return m_idno; }
    wxString FieldText(int controlId) const;
    bool IsChecked(int controlId) const;
    CXListCtrl* DiskList() const { return m_disks; }
    CXListCtrl* ChannelList() const { return m_channels; }
    int AnswersTaken() const { return m_answersTaken; }
    int AnswersDropped() const { return m_answersDropped; }

protected:
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void CreateControls();
    void PlaceControls();
    void ClearStatus();
    void SetField(int controlId, const wxString& text);
    void OnStatusAnswer(wnd::MessagePayload& payload);
    void ShowStatus(const _tagDevStatusInfo& info);
    void FillDisks(const _tagDevStatusInfo& info);
    void FillChannels(const _tagDevStatusInfo& info);
    int32_t OnDrop(const COleDropInfo* info);

    CXListCtrl* m_channels = nullptr;
    CXListCtrl* m_disks = nullptr;
    CCxButton* m_refresh = nullptr;
    int m_deviceId = 0;
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    COleDropTargetEx* m_dropTarget = nullptr;    // owned by the window
    uint32_t m_nodeFormat = 0;
    std::string m_idno;
    _tagDevStatusInfo m_status{};

    std::map<int, wxWindow*> m_controls; // labels, edits, check boxes and groups by id
    std::vector<std::pair<wxStaticText*, wxTextCtrl*>> m_modelRows;
    std::vector<std::pair<wxStaticText*, wxTextCtrl*>> m_statusRows;
    wxStaticBox* m_modelGroup = nullptr;
    wxStaticBox* m_statusGroup = nullptr;
    int m_answersTaken = 0;
    int m_answersDropped = 0;
    bool m_refreshing = false;
};
