#pragma once
// The search area editor: renames, recolours and describes one area of the
// multi-area vehicle search, working directly on the caller's record.
#include "controls/dialogs/dlg_popup_base.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/fleet/areas/area_dialog_link.h"

class CColorPicker;
class CCxTextButton;
class wxDatePickerCtrl;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDlgFenceTime : public CDlgPopupBase {
public:
    enum { kTemplateId = 462 };
    enum {
        IDC_LONGITUDE = 1000,
        IDC_LATITUDE = 1001,
        IDC_NAME = 1002,
        IDC_DESCRIPTION = 1003,
        IDC_COLOUR = 1004,
        IDC_NAME_LABEL = 1018,
        IDC_END_TIME = 1324,
        IDC_START_TIME = 1325,
        IDC_START_DATE = 1326,
        IDC_END_DATE = 1327,
        IDC_START_LABEL = 1328,
        IDC_END_LABEL = 1329,
        IDC_LONGITUDE_LABEL = 1379,
        IDC_LATITUDE_LABEL = 1380,
        IDC_DESCRIPTION_LABEL = 1381,
        IDC_COLOUR_LABEL = 1383,
    };

    explicit CDlgFenceTime(wxWindow* parent);
    ~CDlgFenceTime() override;

    // The record to edit, set before the dialog runs.
    void SetArea(_tagGPSMapMarker* area) { m_area = area; }
    // Edit mode: the title names the area.
    void SetModeFlag() { m_editMode = true; }

    wxTextCtrl* GetNameEdit() const { return m_name; }
    wxTextCtrl* GetDescriptionEdit() const { return m_description; }
    wxTextCtrl* GetLongitudeEdit() const { return m_longitude; }
    CColorPicker* GetColourPicker() const { return m_colour; }
    wxTimePickerCtrl* GetStartTimePicker() const { return m_startTime; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    _tagGPSMapMarker* m_area = nullptr;
    bool m_editMode = false;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxTextCtrl* m_longitude = nullptr;
    wxTextCtrl* m_latitude = nullptr;
    CColorPicker* m_colour = nullptr;
    wxDatePickerCtrl* m_startDate = nullptr;
    wxTimePickerCtrl* m_startTime = nullptr;
    wxDatePickerCtrl* m_endDate = nullptr;
    wxTimePickerCtrl* m_endTime = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};

// The area editor of the multi-area search: runs CDlgFenceTime in edit mode
// over parent; the search window puts one in the slot of area_dialog_link.h.
class CFenceTimeAreaEditor : public IAreaEditDialog {
public:
    explicit CFenceTimeAreaEditor(wxWindow* parent) : m_parent(parent) {}
    bool EditArea(_tagSearchAreaInfo& area) override;

private:
    wxWindow* m_parent;
};
