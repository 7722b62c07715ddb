#pragma once
// CDlgRegion, the time-slot photo page: up to eight daily slots in which the
// terminal takes photographs at an interval (parameter 0x1015, written only).
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/page_photo_slots_rules.h"

#include <array>

class wxTimePickerCtrl;
class wxCommandEvent;

class CDlgRegion : public CDlgCfgBase {
public:
    explicit CDlgRegion(wxWindow* parent);

    // Asks the terminal nothing: the parameter is only written.
    int GetParam() override { return 1; }
    int SetParam() override;

    termsetup::PhotoSlots ReadSlots() const;
    wxTimePickerCtrl* StartPicker(int slot) const { return m_start[static_cast<size_t>(slot)]; }
    wxTimePickerCtrl* EndPicker(int slot) const { return m_end[static_cast<size_t>(slot)]; }

    static constexpr int kFirstIntervalEdit = 1010;
    static constexpr int kFirstSpin = 4070;

private:
    bool Validate(const termsetup::PhotoSlots& slots);
    void OnIntervalChanged(wxCommandEvent& event);

    std::array<wxTimePickerCtrl*, termsetup::kPhotoSlots> m_start{};
    std::array<wxTimePickerCtrl*, termsetup::kPhotoSlots> m_end{};
};
