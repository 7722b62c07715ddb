#pragma once
// The results a dialog ends with, in the system's numbers, and the one modal
// run whose answer callers read: a popup dialog returns them whatever id
// ended it, and a toolkit dialog's answer is turned into them.
#include <wx/defs.h>
#include <wx/dialog.h>

#include <type_traits>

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

// What a modal run answered. It compares with the system's numbers only: a
// comparison with a toolkit id (wxID_OK is 5100) or a bare number does not
// compile, so no caller can test the other convention.
class ModalResult {
public:
    constexpr explicit ModalResult(int code) : m_code(code) {}

    // The number itself, for an interface that hands it on as an int.
    constexpr int Code() const { return m_code; }

    friend constexpr bool operator==(ModalResult a, DialogResult b) { return a.m_code == static_cast<int>(b); }
    friend constexpr bool operator==(ModalResult, ModalResult) = default;
    template <typename T>
        requires(!std::is_same_v<T, DialogResult> && !std::is_same_v<T, ModalResult>)
    friend bool operator==(ModalResult, T) = delete;

private:
    int m_code;
};

// Runs the dialog modally and answers in the system's numbers. Popup dialogs
// keep ShowModal to themselves, so this is the one way to run them.
inline ModalResult RunModal(wxDialog& dialog)
{
    return ModalResult(SystemDialogResult(dialog.ShowModal()));
}
