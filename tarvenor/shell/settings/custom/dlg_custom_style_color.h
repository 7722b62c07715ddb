#pragma once
// The customisation tool's colour page: every colour of the running scheme
// in a grid grouped by the window it paints. A change is stored in the
// scheme at once and the windows using it refresh; OK writes the whole
// scheme to 1.ini in the user's configuration folder.
#include "controls/dialogs/dlg_child_base.h"
#include "tarvenor/shell/settings/custom/custom_style_color_rules.h"

#include <memory>
#include <string>

class CStyleColorProperty;
class wxButton;
class wxPropertyGrid;
class wxPropertyGridEvent;

class CDlgCustomStyleColor : public CDlgChildBase {
public:
    enum { kTemplateId = 466 };

    explicit CDlgCustomStyleColor(wxWindow* parent);
    ~CDlgCustomStyleColor() override;

    // Where changes are refreshed: the main window's windows unless a test
    // puts its own (not owned; null goes back to the main window's).
    void SetRefreshTarget(custom_style_color::IRefreshTarget* target);

    // Empties the grid and fills it from the running scheme (control 1714).
    void FillGrid();
    // Writes the scheme to the file OK names; false when it could not.
    bool SaveToFile();

    wxPropertyGrid* GetGrid() const { return m_grid; }
    wxButton* GetOkButton() const { return m_ok; }
    wxButton* GetRefreshButton() const { return m_refresh; }
    const std::string& GetSavePath() const { return m_savePath; }
    // The grid entry of a colour id; null when the grid has none.
    CStyleColorProperty* FindColor(int id) const;

private:
    void OnPropertyChanged(wxPropertyGridEvent& event);
    void OnSize(wxSizeEvent& event);
    void SetNameColumnWidth();

    wxPropertyGrid* m_grid = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_refresh = nullptr;
    std::string m_savePath;
    std::unique_ptr<custom_style_color::IRefreshTarget> m_mainRefresh;
    custom_style_color::IRefreshTarget* m_refreshTarget = nullptr;
};
