#pragma once
// The customisation tool's edition and test page: switches the edition,
// sub-edition and server generation while the client runs, writes the
// editions to the user's Versions.ini, and offers the test buttons (server
// notices, device tree, work-area start, map-object kinds, start picture,
// capture plan, vehicle index timing).
#include "controls/dialogs/dlg_child_base.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version_rules.h"

#include <array>
#include <functional>

class CComboBox;
class CVersionsMgr;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CDlgCustomVersion : public CDlgChildBase {
public:
    enum { kTemplateId = 470 };
    enum : int {
        kIdOk = 1,
        kIdKindPoint = 1587, // 1587 to 1591: point, rectangle, polygon, line, circle
        kIdRefill = 1624,
        kIdSubEditionCombo = 1691,
        kIdEditionCombo = 1692,
        kIdEditionMask = 1693,
        kIdSubEditionMask = 1694,
        kIdServerCombo = 1695,
        kIdServerUse = 1696,
        kIdIndexReport = 1697,
        kIdClearTree = 1698,
        kIdReloadTree = 1699,
        kIdRestartLayout = 1700,
        kIdEditionUse = 1701,
        kIdNoticeCombo = 1702,
        kIdNoticeUse = 1703,
        kIdKindsUse = 1704,
        kIdIndexTiming = 1706,
        kIdStartPicture = 1755,
        kIdCapturePlan = 1757,
    };

    explicit CDlgCustomVersion(wxWindow* parent);
    ~CDlgCustomVersion() override;

    // Fills the lists from the running edition, server generation and hidden
    // kinds (on opening and on 1624).
    void Fill();

    // What the buttons do; the buttons call these.
    bool ApplyEditions();
    // OK: applies the editions and writes them to the user's Versions.ini;
    // false (the masks still applied) when the file does not hold them.
    bool SaveEditions();
    void ApplyServerGeneration();
    void ShowSelectedNotice();
    void ApplyMapKinds();
    void ClearDeviceTree();
    void ReloadDeviceTree();
    void RestartLayout();
    void OpenStartPicture();
    void OpenCapturePlan();
    void RunIndexTiming();

    // The capture-plan window of the main window above the page; tests may
    // set a handler of their own instead.
    void SetCapturePlanHandler(std::function<void()> handler) { m_capturePlan = std::move(handler); }

    const CDlgCustomVersionRules& Rules() const { return m_rules; }

    // Controls, for tests and automation.
    CComboBox* GetEditionCombo() const { return m_edition; }
    CComboBox* GetSubEditionCombo() const { return m_subEdition; }
    CComboBox* GetServerCombo() const { return m_server; }
    CComboBox* GetNoticeCombo() const { return m_notice; }
    wxTextCtrl* GetEditionMaskEdit() const { return m_editionMask; }
    wxTextCtrl* GetSubEditionMaskEdit() const { return m_subEditionMask; }
    wxTextCtrl* GetIndexReport() const { return m_report; }
    wxCheckBox* GetKindCheck(int index) const { return m_kinds[static_cast<size_t>(index)]; }
    wxButton* GetButton(int id) const;

private:
    void CreateControls();
    void ShowEditionSelection();
    void OnEditionChanged();
    void OnSubEditionChanged();
    void OnButton(int id);

    CDlgCustomVersionRules m_rules;
    std::function<void()> m_capturePlan;

    CComboBox* m_edition = nullptr;
    CComboBox* m_subEdition = nullptr;
    CComboBox* m_server = nullptr;
    CComboBox* m_notice = nullptr;
    wxTextCtrl* m_editionMask = nullptr;
    wxTextCtrl* m_subEditionMask = nullptr;
    wxTextCtrl* m_report = nullptr;
    std::array<wxCheckBox*, custom_version::kMapKindCount> m_kinds{};
};
