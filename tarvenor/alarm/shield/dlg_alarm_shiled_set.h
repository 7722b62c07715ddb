#pragma once
// The alarm shield page (template 254): the alarm types with a tick for each
// shielded one, stored for the operator on the server and locally. Shown in
// the work area's settings page and in its own popup. Its decisions are in
// alarm_shield_rules.h.
#include "tarvenor/alarm/shield/alarm_shield_rules.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <functional>
#include <memory>
#include <vector>

class CMultiListCtrl;
class wxButton;

class CDlgAlarmShiledSet : public CSettingsPage {
public:
    enum { kTemplateId = 254 };
    enum Column { kColumnNumber = 0, kColumnShield = 1, kColumnName = 2 };

    explicit CDlgAlarmShiledSet(wxWindow* parent);
    ~CDlgAlarmShiledSet() override;

    CMultiListCtrl* GetList() const { return m_list; }
    wxButton* GetApplyButton() const { return m_apply; }
    wxButton* GetExitButton() const { return m_exit; }
    wxButton* GetReloadButton() const { return m_reload; }
    alarm_shield::CAlarmShieldRules& Rules() { return *m_rules; }
    // Where the rows come from (default: the alarm store's type table).
    using TypeSource = std::function<std::vector<_tagAlarmTypeName>()>;
    void SetTypeSource(TypeSource source) { m_types = std::move(source); }
    // Fills done so far (one per page outside edition 18).
    int GetFillCount() const { return m_fillCount; }

    // Button 1, button 1597 and button 2 / Esc.
    void Apply();
    void Retick();
    void Exit();

private:
    void FillList();
    void ShowTicks();
    void ReadTicks();
    void PlaceControls();
    void ShowEffects(const alarm_shield::PageEffects& effects);
    void OnAnswer(wnd::MessagePayload& payload);

    CMultiListCtrl* m_list = nullptr;
    wxButton* m_apply = nullptr;
    wxButton* m_exit = nullptr;
    wxButton* m_reload = nullptr;
    std::unique_ptr<alarm_shield::CAlarmShieldRules> m_rules;
    std::vector<alarm_shield::ShieldRow> m_rows;
    TypeSource m_types;
    bool m_refill = true;
    bool m_edition18 = false;
    int m_fillCount = 0;
};
