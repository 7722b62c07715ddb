/*
 * Provides a property grid row for a colour, edited as hex text or through two buttons beside the
 * text field. The property attaches one shared editor, which creates the buttons and handles their
 * clicks. The first button asks ChooseColor for a colour, the second returns to the initial one,
 * and both pass the new value to the grid as hex text. ChooseColor runs the standard colour dialog
 * unless a chooser has been set, and that chooser applies to all properties of this type.
 */
#include "tarvenor/shell/settings/custom/style_color_property.h"

#include "controls/dialogs/dialog_results.h"

#include <wx/colordlg.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>

namespace {

CStyleColorProperty::ColorChooser& StyleColorChooser()
{
    // Starts as an empty function, which ChooseColor tests to fall back to the dialog.
    static CStyleColorProperty::ColorChooser chooser;
    return chooser;
}

// The text editor with the two buttons.
class CStyleColorEditor : public wxPGTextCtrlEditor {
    wxDECLARE_DYNAMIC_CLASS(CStyleColorEditor);

public:
    wxString GetName() const override { return "StyleColorEditor"; }

    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override
    {
        auto* buttons = new wxPGMultiButton(grid, size);
        // The order of the Add calls fixes the positions that OnEvent passes to GetButtonId: 0
        // opens the chooser, 1 restores the initial colour.
        buttons->Add(L"其他...");
        buttons->Add(L"默认");
        // The buttons are added before this call because GetPrimarySize gives the text field the
        // width they leave over.
        wxPGWindowList windows = wxPGTextCtrlEditor::CreateControls(grid, property, pos, buttons->GetPrimarySize());
        buttons->Finalize(grid, pos);
        // OnEvent gets the buttons back through GetEditorControlSecondary, so they must be
        // registered as the secondary window.
        windows.SetSecondary(buttons);
        return windows;
    }

    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control, wxEvent& event) const override
    {
        auto* entry = dynamic_cast<CStyleColorProperty*>(property);
        auto* buttons = dynamic_cast<wxPGMultiButton*>(grid->GetEditorControlSecondary());
        if (entry && buttons && event.GetEventType() == wxEVT_BUTTON) {
            COLORREF color = entry->GetColor();
            if (event.GetId() == buttons->GetButtonId(0)) {
                // ChangePropertyValue acts like a user's edit, with validation and change event.
                // Returning false afterwards tells the grid that there is no pending text to read
                // from the control.
                if (CStyleColorProperty::ChooseColor(grid, color))
                    grid->ChangePropertyValue(entry, wxVariant(CXTPPropertyGridItemColorHex::FormatHex(color)));
                return false;
            }
            if (event.GetId() == buttons->GetButtonId(1)) {
                grid->ChangePropertyValue(entry,
                                          wxVariant(CXTPPropertyGridItemColorHex::FormatHex(entry->GetInitialColor())));
                return false;
            }
        }
        return wxPGTextCtrlEditor::OnEvent(grid, property, control, event);
    }
};

wxIMPLEMENT_DYNAMIC_CLASS(CStyleColorEditor, wxPGTextCtrlEditor);

wxPGEditor* StyleColorEditor()
{
    // Registered once, on first use; the property grid library then owns the editor, so it must
    // not be deleted here.
    static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new CStyleColorEditor());
    return editor;
}

} // namespace

CStyleColorProperty::CStyleColorProperty(const wxString& caption, int colorId, COLORREF initial)
    : CXTPPropertyGridItemColorHex(caption, initial), m_colorId(colorId), m_initial(initial)
{
    SetEditor(StyleColorEditor());
}

void CStyleColorProperty::SetColorChooser(ColorChooser chooser) { StyleColorChooser() = std::move(chooser); }

bool CStyleColorProperty::ChooseColor(wxWindow* parent, COLORREF& color)
{
    if (StyleColorChooser())
        return StyleColorChooser()(parent, color);
    wxColourData data;
    data.SetColour(ToWxColour(color));
    wxColourDialog dialog(parent, &data);
    // On cancel color keeps the value passed in and the caller changes nothing.
    if (RunModal(dialog) != IDOK)
        return false;
    color = FromWxColour(dialog.GetColourData().GetColour());
    return true;
}
