#pragma once
// The customisation tool's configuration page: a property grid of the
// numbered settings in fixed categories. An edit changes the value in memory
// and makes it visible at once; "保存到配置文件" writes every writable item to
// its file; "重新获取" rebuilds the grid from the current values.
#include "controls/dialogs/dlg_child_base.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config_rules.h"

#include <vector>

class CConfigPelquinINI;
class wxButton;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxPGProperty;

class CDlgCustomConfig : public CDlgChildBase {
public:
    enum { kTemplateId = 468, kGridId = 100, kPlaceholderId = 1847, kBtnReload = 1624 };

    // store: null for the program's settings.
    explicit CDlgCustomConfig(wxWindow* parent, CConfigPelquinINI* store = nullptr);

    // Empties the grid and fills it from the current values.
    void Rebuild();
    // OK: every writable item to its own file.
    void SaveToFiles();

    wxPropertyGrid* GetGrid() const { return m_grid; }
    wxButton* GetSaveButton() const { return m_btnSave; }
    wxButton* GetReloadButton() const { return m_btnReload; }
    // The grid property of a setting id; null when the grid has none.
    wxPGProperty* FindItem(int id) const;
    // The item a grid property shows; null for a category.
    const custom_config::Item* ItemOf(const wxPGProperty* property) const;

private:
    wxPGProperty* MakeProperty(const custom_config::Item& item, size_t index);
    void OnGridChanged(wxPropertyGridEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
    void PlaceControls();

    CConfigPelquinINI& m_store;
    wxPropertyGrid* m_grid = nullptr;
    wxButton* m_btnSave = nullptr;
    wxButton* m_btnReload = nullptr;
    std::vector<custom_config::Item> m_items; // indexed by the properties' client data
};
