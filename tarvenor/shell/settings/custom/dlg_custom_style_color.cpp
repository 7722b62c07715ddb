/*
 * Edits the running colour scheme in a property grid. FillGrid turns the colour groups into nested
 * categories whose entries hold a colour id and its current value. A finished edit reaches
 * OnPropertyChanged, which passes the new colour to the shared scheme and to a refresh target for
 * the windows that use it. SaveToFile writes that shared scheme and not the grid, so edits take
 * effect before anything is saved.
 */
#include "tarvenor/shell/settings/custom/dlg_custom_style_color.h"

#include "libdeskbase/settings/ui_manager.h"
#include "base/log_writer.h"
#include "platform/code_page.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/custom/style_color_property.h"
#include "tarvenor/shell/settings/settings_main_window.h"

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

namespace {

// The program's refresh: the registered lists here, the other windows on
// the main window above the page.
class CProgramColorRefresh final : public custom_style_color::IRefreshTarget {
public:
    explicit CProgramColorRefresh(wxWindow* page) : m_page(page) {}
    void RefreshFor(custom_style_color::Refresh what, COLORREF color) override
    {
        // List controls are refreshed through the UI context, so this case works without a main
        // window.
        if (what == custom_style_color::Refresh::ListControls) {
            CAppUiContext::GetInstance()->RefreshListCtrlColors();
            return;
        }
        // The main window is looked up at each change; without one, or when it has no target for
        // this page, nothing is refreshed.
        settings_main::ISettingsMainWindow* main = settings_main::GetSettingsMainWindow();
        if (const auto target = main ? main->ColorRefreshFor(m_page) : nullptr)
            target->RefreshFor(what, color);
    }

private:
    wxWindow* m_page;
};

// Adds one group as a category, its colours first and then its subgroups by recursion with the new
// category as parent. A null parent puts the group at the top level of the grid.
void AppendStyleColorGroup(wxPropertyGrid* grid, wxPGProperty* parent, const custom_style_color::ColorGroup& group, const CUIManager& scheme)
{
    auto* category = new wxPropertyCategory(group.label, wxPG_LABEL);
    wxPGProperty* added = parent ? grid->AppendIn(parent, category) : grid->Append(category);
    for (const custom_style_color::ColorItem& item : group.items) {
        // The same label appears in many groups; the id keeps names unique.
        auto* entry = new CStyleColorProperty(item.label, item.id, scheme.GetUIColorEx(item.id));
        // A colour with id 12 is named "color12". FindColor builds the same name, so the two
        // formats must stay alike.
        entry->SetName(wxString::Format("color%d", item.id));
        grid->AppendIn(added, entry);
    }
    for (const custom_style_color::ColorGroup& sub : group.subgroups)
        AppendStyleColorGroup(grid, added, sub, scheme);
}

} // namespace

CDlgCustomStyleColor::CDlgCustomStyleColor(wxWindow* parent)
    : CDlgChildBase(parent, wxID_ANY), m_savePath(custom_style_color::SaveFilePath()),
      m_mainRefresh(std::make_unique<CProgramColorRefresh>(this))
{
    // Points into an object the page owns, so this default stays valid as long as the page does.
    m_refreshTarget = m_mainRefresh.get();
    m_grid = new wxPropertyGrid(this, custom_style_color::kIdGrid, wxDefaultPosition, wxSize(420, 360),
                                wxPG_DEFAULT_STYLE);
    m_ok = new wxButton(this, custom_style_color::kIdOk, custom_style_color::SaveCaption(m_savePath), wxDefaultPosition,
                        wxDefaultSize, wxBU_LEFT);
    m_refresh = new wxButton(this, custom_style_color::kIdRefresh, L"刷新");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The refresh button first: OK's caption holds a path of any length.
    buttons->Add(m_refresh, 0, wxRIGHT, 8);
    buttons->Add(m_ok, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_grid, 1, wxEXPAND | wxALL, 6);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(column);

    m_grid->Bind(wxEVT_PG_CHANGED, &CDlgCustomStyleColor::OnPropertyChanged, this);
    m_grid->Bind(wxEVT_SIZE, &CDlgCustomStyleColor::OnSize, this);
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveToFile(); });
    m_refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FillGrid(); });

    FillGrid();
}

CDlgCustomStyleColor::~CDlgCustomStyleColor() = default;

void CDlgCustomStyleColor::SetRefreshTarget(custom_style_color::IRefreshTarget* target)
{
    m_refreshTarget = target ? target : m_mainRefresh.get();
}

void CDlgCustomStyleColor::FillGrid()
{
    // Clear deletes the entries, so a pointer got earlier from FindColor must not be used after a
    // refill.
    m_grid->Clear();
    SetNameColumnWidth();
    const CUIManager& scheme = *CStaticObject<CUIManager>::GetInstance();
    for (const custom_style_color::ColorGroup& group : custom_style_color::ColorGroups())
        AppendStyleColorGroup(m_grid, nullptr, group, scheme);
}

bool CDlgCustomStyleColor::SaveToFile()
{
    const bool saved = custom_style_color::SaveScheme(*CStaticObject<CUIManager>::GetInstance(), m_savePath);
    if (!saved) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "colour scheme not written to %s", m_savePath.c_str());
        // The path is held as UTF-8 and has to be widened for the message.
        ShowMsgTip(L"保存失败：" + platform::Utf8ToWide(m_savePath), L"", kMsgTipNotice);
    }
    return saved;
}

CStyleColorProperty* CDlgCustomStyleColor::FindColor(int id) const
{
    // An unknown id gives a null property, and the cast passes the null on.
    return dynamic_cast<CStyleColorProperty*>(m_grid->GetPropertyByName(wxString::Format("color%d", id)));
}

void CDlgCustomStyleColor::OnPropertyChanged(wxPropertyGridEvent& event)
{
    // Entries of another type carry no colour id and are ignored.
    auto* entry = dynamic_cast<CStyleColorProperty*>(event.GetProperty());
    if (!entry)
        return;
    custom_style_color::ApplyColorChange(entry->GetColorId(), entry->GetColor(), *CStaticObject<CUIManager>::GetInstance(),
                     *m_refreshTarget);
}

void CDlgCustomStyleColor::OnSize(wxSizeEvent& event)
{
    // Skip lets the grid do its own resize work; the splitter is set by a deferred call once that
    // is done, so the grid's layout does not overrule it.
    event.Skip();
    CallAfter([this] { SetNameColumnWidth(); });
}

void CDlgCustomStyleColor::SetNameColumnWidth()
{
    // The value column keeps a fixed width and the name column takes the rest. A grid no wider
    // than the value column gives zero or less, and the splitter then stays where it is.
    const int width = m_grid->GetClientSize().x - custom_style_color::kValueColumnWidth;
    if (width > 0)
        m_grid->SetSplitterPosition(width);
}
