#pragma once
// The area upload window (template 460): the operator checks map areas and
// devices; the areas go into dev_areas.xml, which is uploaded to the server
// and then handed to each checked device in turn. What it decides lives in
// CAreaUploadRun; this window binds it to its lists and the server link.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/x_list_ctrl.h"
#include "tarvenor/fleet/areas/area_upload_link.h"
#include "tarvenor/fleet/areas/area_upload_run.h"

#include <functional>
#include <string>
#include <vector>

struct _tagGPSMapMarker;
struct COleDropInfo;
class CCxButton;
class COleDropTargetEx;
class wxDataObjectComposite;
class wxStaticText;

// A report list whose check boxes its owner keeps.
class CAreaUploadList : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;
    std::function<bool(int row)> isChecked;
    std::function<void(int row)> toggle;                 // a press on column 0 of a row
    std::function<bool(const wxKeyEvent& event)> keyDown; // true: handled

    int GetItemDataV(int item) override { return isChecked && isChecked(item) ? 1 : 0; }

protected:
    void OnLeftButtonDown(wxMouseEvent& event) override;
    void OnKeyDownEvent(wxKeyEvent& event) override;
};

class CDlgAreaUpload : public CDlgPopupBase, private CAreaUploadRun::Port {
public:
    enum {
        kTemplateId = 460,
        IDC_INVERT_AREAS = 1004,
        IDC_INVERT_DEVICES = 1005,
        IDC_WRITE_FILE = 1014,
        IDC_SHOW_FILE = 1015,
        IDC_STATUS = 1163,
        IDC_AREA_LIST = 1257,
        IDC_DEVICE_LIST = 1586,
        ID_DELETE_SELECTED = 32951,
        ID_DELETE_ALL = 32952,
    };

    explicit CDlgAreaUpload(wxWindow* parent);
    ~CDlgAreaUpload() override;

    // Kind 1 all vehicles, 2 a group, 3 a device, 4 a custom vehicle list.
    void RunCommand(int kind, long id, bool clear);
    void AddMarkerRow(const _tagGPSMapMarker& marker);
    void DeleteMarkerRow(int id);
    int IsBusy(bool show);
    // Writes dev_areas.xml from the checked area rows; true when it holds areas.
    bool WriteAreasXml();

    // Opens the file's folder with the desktop's program; tests replace it.
    using FileShower = std::function<void(const std::string& path)>;
    static void SetFileShower(FileShower shower);

    // What the drop target hands over (3002): non-zero when taken.
    int32_t OnDrop(const COleDropInfo* info);
    int32_t DropBytes(const void* data, size_t size);

    // For tests.
    CAreaUploadRun& Run() { return m_run; }
    CAreaUploadList* AreaList() const { return m_areas; }
    CAreaUploadList* DeviceList() const { return m_devices; }
    bool IsAreaChecked(int row) const;
    void SetAreaChecked(int row, bool checked);
    wxString StatusText() const;
    wxString OkCaption() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // CAreaUploadRun::Port
    CDevAreasXml::WriteResult WriteAreas() override;
    bool OpenServerUpload() override;
    bool ServerFile(int& value, std::string& name) override;
    void CloseServerUpload() override;
    bool OpenDeviceSend(long device, int value, const std::string& name) override;
    void CloseDeviceSend() override;
    bool IsOnline(long device) override;
    bool Ask(int textId) override;
    void Tip(int textId) override;
    void Message(const std::wstring& text) override;
    std::wstring Text(int textId) override;
    std::wstring ErrorText(int code) override;
    void RestoreWindows() override;

    void CreateControls();
    void PlaceControls();
    void FillAreaList();
    void OfferDevice(long device);
    void OfferVehicle(long vehicle);
    void OfferVehicles(long* vehicles, int count);
    void ShowRows();  // the device rows and the run's state into the controls
    void ShowFile();
    void OnCommand(wxCommandEvent& event);
    void OnDeviceMenu(const wxPoint& at);

    CAreaUploadList* m_areas = nullptr;
    CAreaUploadList* m_devices = nullptr;
    CCxButton* m_invertAreas = nullptr;
    CCxButton* m_invertDevices = nullptr;
    CCxButton* m_writeFile = nullptr;
    CCxButton* m_showFile = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
    wxStaticText* m_status = nullptr;
    std::vector<bool> m_areaChecks;
    wxDataObjectComposite* m_dropData = nullptr; // owned by the drop target
    COleDropTargetEx* m_dropTarget = nullptr;    // owned by the window
    uint32_t m_nodeFormat = 0;
    std::string m_path; // of the last write
    CAreaUploadLink m_link;
    CAreaUploadRun m_run;
};
