#pragma once
// The alarm picture window: who, where and what of a type-38 alarm, and the
// pictures the device uploaded to the platform's web server, fetched one at a
// time into a private temporary folder and stepped through; the mouse wheel
// zooms. Created once by the main window; the alarm store shows it. Its
// decisions are in alarm_pic_rules.
#include "base/status_records.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/alarm/picture/alarm_pic_folder.h"
#include "tarvenor/alarm/picture/alarm_pic_rules.h"
#include "tarvenor/shell/services/http_down.h"

#include <string>
#include <vector>

class CCxTextButton;
class CPicZoomCtrl;
class wxStaticText;

class CDlgAlarmPic : public CDlgPopupBase {
public:
    enum { kTemplateId = 312 };
    enum ControlId : int {
        IDC_NEXT = 1,
        IDC_CANCEL = 2,
        IDC_PREVIOUS = 1004,
        IDC_REFRESH = 1089,
        IDC_PERSON_LABEL = 1501,
        IDC_POSITION_LABEL = 1502,
        IDC_TYPE_LABEL = 1503,
        IDC_ALARM_LABEL = 1506,
        IDC_DEVICE = 1453,
        IDC_POSITION = 1504,
        IDC_TYPE = 1505,
        IDC_ALARM = 1507,
        IDC_INDEX = 1396,
        IDC_HINT = 1252,
        IDC_PICTURE = 1395,
    };
    // The downloader's notices: wParam state, lParam result.
    enum Message : uint32_t { UM_PICTURE_DOWNLOAD = 0x1406 };

    explicit CDlgAlarmPic(wxWindow* parent);
    ~CDlgAlarmPic() override;

    // Copies the record, fills the texts and loads its picture list.
    void SetAlarmRecord(const _tagGPSVehicleAlarm& record);
    void ClearDownloadFlags();

    // State and controls, for tests and automation.
    const std::vector<alarm_pic::Picture>& GetPictures() const { return m_pictures; }
    int GetIndex() const { return m_index; }
    bool IsDownloading() const { return m_downloading; }
    int GetPicturesShown() const { return m_picturesShown; }
    CCxTextButton* GetButton(int id) const;
    wxStaticText* GetText(int id) const;
    CPicZoomCtrl* GetPictureCtrl() const { return m_picture; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void ApplyTexts();
    void LayoutControls();
    void LoadPictures(const std::wstring& list);
    void ShowPicture();
    void SetButtons();
    void OnButton(wxCommandEvent& event);
    void Step(bool forward);
    void OnDownloadNotice(int state, int result);

    _tagGPSVehicleAlarm m_record{};
    std::vector<alarm_pic::Picture> m_pictures;
    int m_index = 0;
    bool m_downloading = false;
    int m_picturesShown = 0;
    CHttpDown m_down;
    std::string m_webHost; // the only host the pictures come from
    CAlarmPicFolder m_folder;

    CPicZoomCtrl* m_picture = nullptr;
    wxStaticText* m_labels[4] = {};
    wxStaticText* m_device = nullptr;
    wxStaticText* m_position = nullptr;
    wxStaticText* m_type = nullptr;
    wxStaticText* m_alarm = nullptr;
    wxStaticText* m_indexText = nullptr;
    wxStaticText* m_hint = nullptr;
    CCxTextButton* m_next = nullptr;
    CCxTextButton* m_cancel = nullptr;
    CCxTextButton* m_previous = nullptr;
    CCxTextButton* m_refresh = nullptr;
};
