#pragma once
// The vehicle picker above a device tree: a drop-down in which the operator
// types part of a vehicle's name or picks a vehicle (at most 500 listed), and
// a magnifier that opens the search popup. A choice is sent to the parent
// window as UM_PICK_VEHICLE / UM_PICK_VEHICLE_FOCUS (pick_messages.h).
#include "controls/skin/colorref.h"
#include "controls/window/message_window.h"
#include "tarvenor/fleet/pickers/dev_picker_rules.h"

#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/panel.h>

class CDlgDBSearch;
class CVehicleDropCombo;

class CDlgDevCombobox : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 394, IDC_COMBO = 1538 };
    // The icon's place right of the combo box and the room kept for it.
    static constexpr int kIconGap = 4;
    static constexpr int kIconTop = 3;
    static constexpr int kIconRoom = 20;

    // The background is UI colour 8 unless one is given.
    explicit CDlgDevCombobox(wxWindow* parent, wxWindowID id = kTemplateId);
    CDlgDevCombobox(wxWindow* parent, COLORREF background, wxWindowID id = kTemplateId);
    ~CDlgDevCombobox() override;

    // Stores the id and sends UM_PICK_VEHICLE to the parent.
    void SetSelectedVehicle(int vehicleId);
    // The edit text up to its last "(".
    std::wstring GetTypedName() const;
    // The vehicle the edit text names (see CDevPickerState::ResolveTyped).
    int ResolveTypedVehicle();
    int GetChosenVehicle() const { return m_state.GetChosenId(); }

    // The popup writes a picked vehicle's text here.
    void SetPickedText(const wxString& text);

    // Where a chosen vehicle also goes: the track page's vehicle choice,
    // which the composition root connects.
    static void SetTrackVehicleSink(std::function<void(int)> sink);

    CVehicleDropCombo* GetCombo() const { return m_combo; }
    CDlgDBSearch* GetSearchPopup() const { return m_search; }
    bool IsSearchIconShown() const { return m_showIcon; }
    wxRect GetIconRect() const { return m_iconRect; }
    wxColour GetBackground() const { return m_background; }

    bool Show(bool show = true) override;

private:
    void Init(const wxColour& background);
    void Layout_();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnDropDown();
    void OnEditChange();
    void OnSelEndOk();
    void OnSelChange();
    void OnComboKillFocus();
    void FillList(const std::vector<picker_rules::Entry>& entries);
    static bool ListsOff();
    void SendToParent(uint32_t msg, int vehicleId);

    CVehicleDropCombo* m_combo = nullptr;
    picker_rules::CDevPickerState m_state;
    wxBitmap m_icon;
    wxColour m_background;
    CDlgDBSearch* m_search = nullptr; // child top-level window, destroyed with this one
    wxRect m_iconRect;
    bool m_showIcon = true;
    bool m_overIcon = false;
};
