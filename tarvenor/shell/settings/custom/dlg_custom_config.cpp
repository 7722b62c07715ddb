/*
 * Shows the numbered settings in a property grid and carries each edit back to the store. Rebuild
 * flattens the categories into m_items and gives each property its position in that list, so an
 * event's property leads back to its item through ItemOf. OnGridChanged reads the new value by the
 * item's kind, lets WriteForEdit turn it into a write, updates the store and then has the effect
 * applied under the setting's id. The grid and m_items must always be replaced together, which is
 * why both are filled in Rebuild.
 */
#include "tarvenor/shell/settings/custom/dlg_custom_config.h"

#include "controls/base/language.h"
#include "controls/combos/color_hex_item.h"
#include "controls/dialogs/dialog_results.h"
#include "libdeskbase/settings/config_ini.h"
#include "tarvenor/shell/settings/custom/apply_changed_setting.h"
#include "tarvenor/shell/settings/settings_main_window.h"

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <algorithm>
#include <memory>

using custom_config::Item;
using custom_config::ItemKind;

namespace {

constexpr int kConfigMargin = 4;
constexpr int kConfigButtonHeight = 26;

std::wstring ConfigText(int id) { return CLanguage::GetInstance()->GetString(id); }

// Client data holds the position plus one, so item 0 is stored as 1. A property that was given no
// client data yields -1, which ItemOf turns into null.
intptr_t IndexOf(const wxPGProperty* property)
{
    return reinterpret_cast<intptr_t>(property->GetClientData()) - 1;
}

} // namespace

// The page keeps a reference to the store, so a store passed in must outlive the page.
CDlgCustomConfig::CDlgCustomConfig(wxWindow* parent, CConfigPelquinINI* store)
    : CDlgChildBase(parent, kTemplateId),
      m_store(store ? *store : *CStaticObject<CConfigPelquinINI>::GetInstance())
{
    m_grid = new wxPropertyGrid(this, kGridId, wxDefaultPosition, wxDefaultSize,
                                wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER | wxBORDER_SIMPLE);
    m_btnReload = new wxButton(this, kBtnReload, wxString(L"重新获取"));
    m_btnSave = new wxButton(this, IDOK, wxString(L"保存到配置文件"));

    m_grid->Bind(wxEVT_PG_CHANGED, &CDlgCustomConfig::OnGridChanged, this);
    // Handled here: the buttons' commands go no further (the tool's own OK
    // would hide it).
    Bind(wxEVT_BUTTON, &CDlgCustomConfig::OnButton, this);
    // Bound after the grid and the buttons are made, because OnSize places them through their
    // pointers.
    Bind(wxEVT_SIZE, &CDlgCustomConfig::OnSize, this);
    Bind(wxEVT_SHOW, &CDlgCustomConfig::OnShow, this);
    Rebuild();
    PlaceControls();
}

// index is the position in m_items, not within the category. The first category has ten items, so
// setting 43, first in the second category, gets index 10 and the name "item10". FindItem builds
// the same name, so both formats must change together.
wxPGProperty* CDlgCustomConfig::MakeProperty(const Item& item, size_t index)
{
    const wxString name = wxString::Format("item%zu", index);
    wxPGProperty* property = nullptr;
    switch (item.kind) {
    case ItemKind::Switch:
        property = new wxBoolProperty(item.label, name, m_store.ReadIniInt(item.id) != 0);
        property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
        break;
    case ItemKind::Text:
    case ItemKind::PlainText:
    case ItemKind::Path:
        property = new wxStringProperty(item.label, name, m_store.ReadIniStr(item.id));
        break;
    case ItemKind::Choice: {
        wxPGChoices choices;
        for (const custom_config::Option& option : item.options)
            choices.Add(option.caption, option.value);
        property = new wxEnumProperty(item.label, name, choices);
        // A stored value that matches no option leaves the choice blank instead of showing a wrong
        // one. Setting 26 has the values 0 and 1, so a stored 5 gives -1 here.
        const int selected = custom_config::OptionIndexOf(item, m_store.ReadIniInt(item.id));
        if (selected >= 0)
            property->SetChoiceSelection(selected);
        else
            property->SetValueToUnspecified();
        break;
    }
    case ItemKind::Colour: {
        // The constructor takes the label and colour, so the name that FindItem looks for is set
        // afterwards.
        auto* colour = new CXTPPropertyGridItemColorHex(item.label, static_cast<COLORREF>(m_store.ReadIniInt(item.id)));
        colour->SetName(name);
        property = colour;
        break;
    }
    }
    property->SetClientData(reinterpret_cast<void*>(static_cast<intptr_t>(index + 1)));
    return property;
}

void CDlgCustomConfig::Rebuild()
{
    // Holds back painting until Thaw, so the grid is not drawn while half filled.
    m_grid->Freeze();
    m_grid->Clear();
    m_items.clear();
    const std::vector<custom_config::Category> categories = custom_config::BuildCategories(m_store, ConfigText);
    // The whole list is filled before the first property is made. The index below then runs on
    // across the categories in the same order.
    for (const custom_config::Category& category : categories)
        m_items.insert(m_items.end(), category.items.begin(), category.items.end());
    size_t index = 0;
    for (size_t c = 0; c < categories.size(); ++c) {
        wxPGProperty* parent =
            m_grid->Append(new wxPropertyCategory(categories[c].label, wxString::Format("category%zu", c)));
        for (size_t i = 0; i < categories[c].items.size(); ++i, ++index) {
            wxPGProperty* property = m_grid->AppendIn(parent, MakeProperty(m_items[index], index));
            // The operator cannot edit a path. WriteForEdit returns no write for this kind either.
            if (m_items[index].kind == ItemKind::Path)
                m_grid->SetPropertyReadOnly(property);
        }
        m_grid->Expand(parent);
    }
    m_grid->Thaw();
}

// The pointer leads into m_items and is valid until the next Rebuild.
const Item* CDlgCustomConfig::ItemOf(const wxPGProperty* property) const
{
    if (!property || property->IsCategory())
        return nullptr;
    const intptr_t index = IndexOf(property);
    return index >= 0 && static_cast<size_t>(index) < m_items.size() ? &m_items[index] : nullptr;
}

// Goes from setting id to position to property name. If an id stood in the list twice, the first
// one would be returned.
wxPGProperty* CDlgCustomConfig::FindItem(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return m_grid->GetPropertyByName(wxString::Format("item%zu", i));
    return nullptr;
}

// Runs after the grid has accepted a new value. Just the EditedValue field of the item's kind is
// filled; the others keep their defaults.
void CDlgCustomConfig::OnGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* property = event.GetProperty();
    const Item* item = ItemOf(property);
    if (!item)
        return;
    custom_config::EditedValue value;
    switch (item->kind) {
    case ItemKind::Switch: value.on = property->GetValue().GetBool(); break;
    case ItemKind::Choice: value.optionIndex = property->GetChoiceSelection(); break;
    case ItemKind::Colour:
        // The cast relies on MakeProperty, which creates this class for every Colour item.
        value.colour = static_cast<CXTPPropertyGridItemColorHex*>(property)->GetColor();
        break;
    default: value.text = property->GetValueAsString().ToStdWstring(); break;
    }
    const auto write = custom_config::WriteForEdit(*item, value);
    if (!write)
        return;
    // Copied out because item points into m_items, which a Rebuild would replace.
    const int id = item->id;
    custom_config::UpdateInMemory(m_store, *write);
    // Without a main window above the page every effect is logged as missed.
    settings_main::ISettingsMainWindow* main = settings_main::GetSettingsMainWindow();
    // The target lives until the function returns, so the raw pointer passed on the next line
    // stays valid during the call.
    const std::unique_ptr<changed_setting::ITarget> target = main ? main->SettingTargetFor(this) : nullptr;
    changed_setting::ApplyChangedSetting(id, target.get());
}

void CDlgCustomConfig::SaveToFiles() { m_store.SaveINIToFile(nullptr); }

void CDlgCustomConfig::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDOK)
        SaveToFiles();
    else if (event.GetId() == kBtnReload)
        Rebuild();
    else
        event.Skip();
}

// Reads the values again each time the page appears, so changes made elsewhere while it was hidden
// are shown.
void CDlgCustomConfig::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        Rebuild();
}

void CDlgCustomConfig::OnSize(wxSizeEvent& event)
{
    event.Skip();
    PlaceControls();
}

// Buttons sit at the bottom right and the grid takes the rest. For a 600 x 400 client area the
// buttons start at y 370 and the grid is 592 x 362. With the minimum widths, save starts at x 476
// and reload at 382, four pixels apart.
void CDlgCustomConfig::PlaceControls()
{
    const wxSize client = GetClientSize();
    // The lower limits here and for the grid keep positions and sizes from going negative while
    // the page is very small.
    const int buttonsTop = std::max(client.y - kConfigMargin - kConfigButtonHeight, 0);
    m_grid->SetSize(kConfigMargin, kConfigMargin, std::max(client.x - 2 * kConfigMargin, 1), std::max(buttonsTop - 2 * kConfigMargin, 1));
    const int saveWidth = std::max(m_btnSave->GetBestSize().x, 120);
    const int reloadWidth = std::max(m_btnReload->GetBestSize().x, 90);
    m_btnSave->SetSize(client.x - kConfigMargin - saveWidth, buttonsTop, saveWidth, kConfigButtonHeight);
    m_btnReload->SetSize(client.x - 2 * kConfigMargin - saveWidth - reloadWidth, buttonsTop, reloadWidth, kConfigButtonHeight);
}
