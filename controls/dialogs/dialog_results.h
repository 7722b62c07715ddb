#pragma once
// The results a dialog ends with, in the system's numbers: the popup
// dialogs' ShowModal returns them, whatever id ended them.
#include <wx/defs.h>

enum DialogResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// The system's number for a toolkit id (wxID_OK and the like); other codes
// as they are.
constexpr int SystemDialogResult(int code)
{
    switch (code) {
    case wxID_OK:
        return IDOK;
    case wxID_CANCEL:
        return IDCANCEL;
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    default:
        return code;
    }
}
