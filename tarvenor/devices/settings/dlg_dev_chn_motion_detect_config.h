#pragma once
// A camera channel's motion detection: on/off, sensitivity and the watched
// area, marked by dragging over a fresh snapshot of the channel. A strategy
// chosen by the device reads and writes the parameters; the picture asks
// this window to draw the strategy's areas and to apply dragged cells.
// Without a snapshot there is no strategy: save, clear and drawing do
// nothing then.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/pictures/st_picture_ex.h"
#include "tarvenor/devices/settings/motion_config_rules.h"

#include <memory>

class wxChoice;
class wxStaticText;
class CCxTextButton;
class CDectectMotionBase;
class CDownSnapshot;

class CDlgDevChnMotionDetectConfig : public CDlgPopupBase, public CGridRegionOwner {
public:
    enum { kTemplateId = 251 };
    enum {
        IDC_CLEAR = 3,
        IDC_PICTURE = 1003,
        IDC_SENSITIVITY = 1053,
        IDC_ENABLE = 1276,
        IDC_STATUS = 1277,
        IDC_LABEL_HINT = 1278,
        IDC_LABEL_ENABLE = 1274,
        IDC_LABEL_SENSITIVITY = 1275,
    };

    explicit CDlgDevChnMotionDetectConfig(wxWindow* parent);
    ~CDlgDevChnMotionDetectConfig() override;

    void SetVehicleId(int vehicleId) { m_vehicleId = vehicleId; }
    void SetChannel(int channel) { m_channel = channel; }
    // The snapshot of the channel (its file, vehicle and channel set); the
    // window owns it from here on.
    void SetLaunchParam(std::unique_ptr<CDownSnapshot> snapshot);

    // The picture's questions.
    int IsRectangleMode();
    int IsStrategyDone() override { return IsRectangleMode(); }
    void DrawRegionOverlay(wxDC& dc) override;
    void UpdateRegionFromRect(const GridCellRect& cells) override;

    void ClearArea();
    const motion_config::State& GetState() const { return m_state; }
    CDectectMotionBase* GetStrategy() const { return m_strategy.get(); }
    CStPictureEx* GetPicture() const { return m_picture; }
    wxString GetStatusText() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSnapshot(int result);
    void OnLayoutTimer();
    void OnReadResult(int result);
    void OnWriteResult(int result);
    // Shows the state: inputs, OK, its text and the status line.
    void ShowState();
    int MainDeviceId() const;

    wxChoice* m_enable = nullptr;
    CStPictureEx* m_picture = nullptr;
    wxChoice* m_sensitivity = nullptr;
    CCxTextButton* m_clear = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    wxStaticText* m_status = nullptr;
    int m_vehicleId = -1;
    int m_channel = -1;
    std::unique_ptr<CDownSnapshot> m_snapshot;
    std::unique_ptr<CDectectMotionBase> m_strategy;
    motion_config::State m_state;
};
