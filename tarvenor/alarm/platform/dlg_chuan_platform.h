#pragma once
// The platform messaging popup: the tree of platform companies and users on
// the left, the selected user's conversation panel on the right. Created
// once (menu, event double click or the first platform message), hidden by
// closing, destroyed with the main window. The directory, unread messages
// and panels are CChuanPlatformMgr's.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/trees/tree_ctrl.h"

#include <memory>

class CDlgChuanPlatformText;
struct _tagChuanMessage;
class wxImageList;

class CDlgChuanPlatform : public CDlgPopupBase {
public:
    enum { kTemplateId = 494 };
    enum ControlId : int { IDC_TREE = 1001 };
    enum Message : uint32_t {
        UM_CHUAN_SEND_TEXT = 0x1658,
        UM_CHUAN_TOGGLE_HISTORY = 0x1659,
        UM_CHUAN_REMOVE_PANEL = 0x165A,
    };

    explicit CDlgChuanPlatform(wxWindow* parent);
    ~CDlgChuanPlatform() override;
    bool Destroy() override;

    // Initialises without showing (a message before the operator opens it).
    void EnsureInit();
    bool IsInitDone() const { return m_initDone; }

    // Called by CChuanPlatformMgr.
    void RebuildTree();
    void UpdateUserItem(int userId);
    void UpdateCompanyItemText(int companyId);
    void ShowMessage(const _tagChuanMessage& message);
    void RemovePanel(CDlgChuanPlatformText* panel);

    // Selects the user's tree item (and so its conversation); -2 does nothing.
    void SelectUserItem(int userId);

    CTreeCtrl* GetTree() const { return m_tree; }
    CDlgChuanPlatformText* GetSpare() const { return m_spare; }
    // The panel shown on the right (the spare when no user panel is shown).
    CDlgChuanPlatformText* GetShownPanel() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    void Initialise();
    void Teardown();
    void OnSelectionChanged();
    void PromoteSpare(int userId);
    CDlgChuanPlatformText* PanelForSelected();
    void OnSendText();
    void OnToggleHistory();
    void Widen(int delta);
    void LayoutPanels();

    CTreeCtrl* m_tree = nullptr;
    std::unique_ptr<wxImageList> m_images;
    CDlgChuanPlatformText* m_spare = nullptr;
    bool m_initDone = false;
    bool m_tornDown = false;
};
