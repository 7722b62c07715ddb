#pragma once
// The decoder-card settings page: the card's split count, the wait before a
// channel reopens for a new picture size, and loading or unloading the card
// library. The main window keeps it and lends it to a popup; its Cancel
// button (IDCANCEL) reaches the popup that holds it.
#include "controls/dialogs/dlg_child_base.h"

class CPluginOther;
class CXListCtrl;
class wxButton;
class wxChoice;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CDlgKT5500RWSet : public CDlgChildBase {
public:
    enum { kTemplateId = 477 };

    // card: the card host it drives (the process's one when null).
    CDlgKT5500RWSet(wxWindow* parent, CPluginOther* card = nullptr);
    ~CDlgKT5500RWSet() override;

    wxChoice* GetSplitCombo() const { return m_split; }
    wxTextCtrl* GetWaitEdit() const { return m_wait; }
    wxButton* GetLibraryButton() const { return m_library; }
    wxStaticText* GetDeviceCountText() const { return m_deviceCount; }
    CXListCtrl* GetAssignmentList() const { return m_assignments; }

    // What the buttons do.
    void ApplySplit();      // 1769
    void StoreWaitTime();   // 1771
    void ToggleLibrary();   // 1765
    void RefreshAssignments(); // 1624

private:
    void LoadCaptions();
    void ShowLibraryState();
    void PlaceControls();

    CPluginOther* m_card;
    wxStaticBox* m_group = nullptr;
    wxStaticText* m_splitLabel = nullptr;
    wxChoice* m_split = nullptr;
    wxButton* m_apply = nullptr;
    wxStaticText* m_waitLabel = nullptr;
    wxTextCtrl* m_wait = nullptr;
    wxButton* m_storeWait = nullptr;
    wxButton* m_library = nullptr;
    wxStaticText* m_deviceCount = nullptr;
    wxButton* m_cancel = nullptr;
    CXListCtrl* m_assignments = nullptr;
    wxButton* m_refresh = nullptr;
};
