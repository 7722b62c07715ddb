#pragma once
// Input checks of dialog fields, and closing the dialogs a window owns.
// An "item" is a child control of the dialog found by its control id (at any
// depth below the dialog). The checks return whether the field is right,
// except CheckDlgItemEmpty, which reports the fault; whenever a check finds
// the fault it looks for, it focuses the item with its whole text selected,
// so the user lands on the wrong field. None shows a message.
#include <cstdint>
#include <string>

class wxWindow;

// The item's text (a text entry's value, else its label) without leading and
// trailing white space; empty when the dialog is null or has no such item.
std::wstring GetDlgItemTrimmedText(wxWindow* dialog, int id);
// The text without the blanks (spaces, tabs, line breaks, ideographic space) at both ends.
std::wstring TrimBlankText(const std::wstring& text);

// Focuses the item, selects its whole text with the caret at the start, and
// scrolls the start into view.
void FocusDlgItemText(wxWindow* dialog, int id);

// True when every character is a decimal digit; true for an empty text.
bool IsAllDigitsStr(const std::wstring& text);

// True when the text, converted to the legacy code page (at most 259 bytes),
// resolves to an IPv4 address; dotted addresses need no name lookup.
bool IsResolvableHost(const std::wstring& text);

// Not empty, all digits, 1..65535.
bool CheckDlgItemPort(wxWindow* dialog, int id);
// Not empty and resolvable.
bool CheckDlgItemHost(wxWindow* dialog, int id);
// Not empty and all digits.
bool CheckDlgItemDigits(wxWindow* dialog, int id);
// Not empty, all digits, minimum <= value <= maximum (a value of more digits
// than 32 bits hold is above every maximum).
bool CheckDlgItemRange(wxWindow* dialog, int id, int minimum, int maximum);
// True (and the item focused) when the trimmed text is empty.
bool CheckDlgItemEmpty(wxWindow* dialog, int id);

// Sends a close request (wxCloseEvent, handled before this returns) to every
// dialog of this process that is the window itself, or whose chain of owners
// reaches the window while every window passed on the way, the dialog itself
// included, is a dialog. A dialog's owner is the top-level window of its
// parent. Frames and other non-dialog windows are never closed and end a
// chain. A modal dialog ends its modal loop with wxID_CANCEL; since a modal
// loop can only end while it is the innermost one, a modal dialog with other
// modal dialogs running above it gets its close request as soon as those
// have ended, not before this returns.
void CloseChildModalDialogs(wxWindow* window);
