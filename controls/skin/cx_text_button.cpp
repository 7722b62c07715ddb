/*
 * Chooses the text and the default pictures of the label-drawing buttons. The base rule for
 * captions runs first, and the window label fills in when it yields an empty text.
 */
#include "controls/skin/cx_text_button.h"

#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

wxString CCxTextButton::CaptionForState(int state) const
{
    const wxString text = CCxButton::CaptionForState(state);
    return text.empty() ? GetLabel() : text;
}

void CCxLongTextButton::SetImages(const wxString& normal, const wxString& pressed,
                                  const wxString& hover, const wxString& disabled)
{
    // Both paths are needed: a hover or disabled path given without them is dropped for the
    // defaults.
    if (!normal.empty() && !pressed.empty()) {
        CCxTextButton::SetImages(normal, pressed, hover, disabled);
        return;
    }
    CCxTextButton::SetImages(SkinImagePath("btn_long_bk.jpg"), SkinImagePath("btn_long_bk_over.jpg"),
                             SkinImagePath("btn_long_bk_over.jpg"),
                             SkinImagePath("btn_long_bk_unenable.jpg"));
}
