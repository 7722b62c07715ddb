#pragma once
// The window of the basic-data reminders: a tab per list of expiring
// documents (insurance, transport permit, licence, drivers), each a virtual
// list coloured by the documents' state, and a fifth tab listing the
// vehicles offline longer than setting 189's hours. It runs the lists'
// worker from its creation to its destruction; closing it hides it.
#include "controls/dialogs/dlg_popup_base.h"

#include <array>
#include <cstdint>

class CChuanTipMgr;
class CCxButton;
class CXListCtrl;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CDlgChuanTip : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 488,
        IDC_TAB_INSURANCE = 1815,
        IDC_TAB_TRANSPORT = 1711,
        IDC_TAB_LICENSE = 1712,
        IDC_TAB_DRIVER = 1713,
        IDC_TAB_OFFLINE = 1714,
        IDC_LIST_INSURANCE = 1812,
        IDC_LIST_TRANSPORT = 1813,
        IDC_LIST_LICENSE = 1814,
        IDC_LIST_DRIVER = 1816,
        IDC_LIST_OFFLINE = 1259,
        IDC_GROUP = 1857,
        IDC_LABEL_HOURS = 1030,
        IDC_LABEL_UNIT = 1773,
        IDC_EDIT_HOURS = 1120,
        IDC_APPLY = 1771,
    };
    static constexpr int kTabs = 5;
    static constexpr int kOfflineTab = 5;
    // The offline list's status column.
    static constexpr int kOfflineStatusColumn = 8;

    explicit CDlgChuanTip(wxWindow* parent, CChuanTipMgr* mgr = nullptr);
    ~CDlgChuanTip() override;

    // Tabs 1 to 5 (others: nothing).
    void ShowTab(int tab);
    int GetTab() const { return m_tab; }
    CXListCtrl* GetList(int tab) const;
    CCxButton* GetTabButton(int tab) const;
    wxTextCtrl* GetHoursEdit() const { return m_hours; }

    // Lists the offline vehicles again (a call during a refresh is ignored).
    void RefreshOffline();
    // The hours box's value becomes setting 189 when it differs; then the
    // offline list is refreshed.
    void ApplyHours();

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnOK() override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    void OnListReady(int32_t key);
    void SetupOfflineColumns();
    void LayoutControls(int cx, int cy);
    static int SortList(CXListCtrl* list, int column, bool ascending, void* owner);

    CChuanTipMgr* m_mgr;
    std::array<CCxButton*, kTabs> m_tabButtons{};
    std::array<CXListCtrl*, kTabs> m_lists{};
    wxStaticBox* m_group = nullptr;
    wxStaticText* m_labelHours = nullptr;
    wxStaticText* m_labelUnit = nullptr;
    wxTextCtrl* m_hours = nullptr;
    CCxButton* m_apply = nullptr;
    int m_tab = 1;
    bool m_refreshing = false;
};
