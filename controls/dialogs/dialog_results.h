#pragma once
// The results a dialog ends with, in the system's numbers (ShowModal returns
// them).
enum DialogResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};
