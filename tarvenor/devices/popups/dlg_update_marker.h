#pragma once
// The marker point editor: a small modal window with one table row per point
// of a map marker (a circle shows its centre and its radius), opened by the
// marker editor's "..." button. The rules are in update_marker_rules.h.
#include "controls/dialogs/dlg_popup_base.h"

#include <cstdint>
#include <string>

class CCxButton;
class CMultiListCtrl;

class CDlgUpdateMarker : public CDlgPopupBase {
public:
    enum { kTemplateId = 414, IDC_POINT_TABLE = 1554 };

    explicit CDlgUpdateMarker(wxWindow* parent = nullptr);
    ~CDlgUpdateMarker() override;

    // The caller's comma-separated texts, its kind and value (a circle's
    // radius); once, before the window runs.
    void SetMarker(const std::wstring& longitudes, const std::wstring& latitudes, int32_t kind, int32_t value);
    int32_t GetValue() const { return m_value; }
    const std::wstring& GetLongitudes() const { return m_longitudes; }
    const std::wstring& GetLatitudes() const { return m_latitudes; }

    CMultiListCtrl* GetTable() const { return m_table; }
    CCxButton* GetOkButton() const { return m_ok; }
    CCxButton* GetCancelButton() const { return m_cancel; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillTable();

    std::wstring m_longitudes;
    std::wstring m_latitudes;
    int32_t m_kind = 3;
    int32_t m_value = 0;

    CMultiListCtrl* m_table = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
};
