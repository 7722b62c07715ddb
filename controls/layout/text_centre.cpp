#include "controls/layout/text_centre.h"

#include <algorithm>

#include <wx/stattext.h>
#include <wx/window.h>

int TextBandHeight(const wxWindow* control)
{
    if (!control)
        return 0;
    // A static text's lines start at its top whatever its box's height.
    if (dynamic_cast<const wxStaticText*>(control))
        return control->GetBestSize().y;
    return control->GetSize().y;
}

int TopForTextCentre(const wxWindow* control, int centreY)
{
    // Fields put their text half a pixel below their middle: a static
    // text's lines go with them, rounded down too.
    const int band = TextBandHeight(control);
    if (dynamic_cast<const wxStaticText*>(control))
        return centreY - (band - 1) / 2;
    return centreY - band / 2;
}

void CentreLabelOnField(wxWindow* label, const wxWindow* field)
{
    if (!label || !field)
        return;
    const wxRect f = field->GetRect();
    const int top = TopForTextCentre(label, f.y + f.height / 2);
    // A box lower than its text would cut the text's lower part off.
    const wxSize size(label->GetSize().x, std::max(label->GetSize().y, TextBandHeight(label)));
    if (top != label->GetPosition().y || size != label->GetSize())
        label->SetSize(label->GetPosition().x, top, size.x, size.y);
}
