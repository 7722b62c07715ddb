#include "controls/base/dialog_checks.h"

#include "base/sock.h"
#include "base/text_helpers.h"
#include "controls/base/wide_helpers.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace {

wxWindow* FindItem(wxWindow* parent, int id)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel()) // an owned dialog, not an item
            continue;
        if (child->GetId() == id)
            return child;
        if (wxWindow* found = FindItem(child, id))
            return found;
    }
    return nullptr;
}

wxWindow* DialogItem(wxWindow* dialog, int id) { return dialog ? FindItem(dialog, id) : nullptr; }

bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x3000; }

// Decimal value of an all-digits text, saturated above the 32-bit range.
int64_t DigitsValue(const std::wstring& text)
{
    int64_t value = 0;
    for (wchar_t c : text) {
        value = value * 10 + (c - L'0');
        if (value > 0xFFFFFFFFLL)
            return 0x100000000LL;
    }
    return value;
}

bool Fail(wxWindow* dialog, int id)
{
    FocusDlgItemText(dialog, id);
    return false;
}

// Not empty and all digits, with its value; focuses the item when not.
bool CheckedNumber(wxWindow* dialog, int id, int64_t& value)
{
    const std::wstring text = GetDlgItemTrimmedText(dialog, id);
    if (text.empty() || !IsAllDigitsStr(text))
        return Fail(dialog, id);
    value = DigitsValue(text);
    return true;
}

// Owner of a top-level window: the top-level window of its parent.
wxWindow* OwnerOf(wxWindow* window)
{
    wxWindow* parent = window->GetParent();
    return parent ? wxGetTopLevelParent(parent) : nullptr;
}

bool IsDialog(wxWindow* window) { return dynamic_cast<wxDialog*>(window) != nullptr; }

bool ReachesThroughDialogs(wxWindow* dialog, wxWindow* target)
{
    wxWindow* at = dialog;
    for (int depth = 0; at && depth < 256; ++depth) {
        if (at == target)
            return true;
        if (!IsDialog(at))
            return false;
        at = OwnerOf(at);
    }
    return false;
}

// The stack of running modal dialogs, innermost last. A modal dialog can end
// its loop only while that loop is the innermost one, so the close of an
// outer modal dialog waits until the dialogs shown above it have ended.
class ModalStack : public wxModalDialogHook {
public:
    ModalStack() { Register(); }

    bool IsInnermost(wxDialog* dialog) const { return !m_running.empty() && m_running.back() == dialog; }

    // Closes the dialog once it is the innermost modal dialog again.
    void CloseWhenInnermost(wxDialog* dialog)
    {
        for (const wxWeakRef<wxDialog>& waiting : m_pendingClose)
            if (waiting.get() == dialog)
                return;
        m_pendingClose.emplace_back(dialog);
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_running.push_back(dialog);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        const auto it = std::find(m_running.rbegin(), m_running.rend(), dialog);
        if (it != m_running.rend())
            m_running.erase(std::next(it).base());
        // Drop what died or stopped being modal; close the new innermost one.
        wxDialog* next = m_running.empty() ? nullptr : m_running.back();
        bool closeNext = false;
        for (size_t i = 0; i < m_pendingClose.size();) {
            wxDialog* waiting = m_pendingClose[i].get();
            if (!waiting || waiting == dialog || !waiting->IsModal()) {
                m_pendingClose.erase(m_pendingClose.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (waiting == next) {
                closeNext = true;
                m_pendingClose.erase(m_pendingClose.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
        if (closeNext)
            next->Close();
    }

private:
    std::vector<wxDialog*> m_running;
    std::vector<wxWeakRef<wxDialog>> m_pendingClose;
};

// Registered while the module loads, before any dialog can run.
ModalStack g_modalStack;

} // namespace

std::wstring GetDlgItemTrimmedText(wxWindow* dialog, int id)
{
    wxWindow* item = DialogItem(dialog, id);
    if (!item)
        return {};
    const wxTextEntry* entry = dynamic_cast<wxTextEntry*>(item);
    return TrimBlankText((entry ? entry->GetValue() : item->GetLabel()).ToStdWstring());
}

std::wstring TrimBlankText(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

void FocusDlgItemText(wxWindow* dialog, int id)
{
    wxWindow* item = DialogItem(dialog, id);
    if (!item)
        return;
    // Focus first: taking the focus may change the selection of an entry.
    item->SetFocus();
    if (wxTextEntry* entry = dynamic_cast<wxTextEntry*>(item)) {
        // Scrolling moves the caret to the start; the selection keeps it there.
        if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(item))
            text->ShowPosition(0);
        entry->SetSelection(0, entry->GetLastPosition());
    }
}

bool IsAllDigitsStr(const std::wstring& text) { return IsAllDigitsW(text); }

bool IsResolvableHost(const std::wstring& text)
{
    char host[260];
    if (WideToAnsi(text.c_str(), host, sizeof(host)) == 0)
        return false;
    uint32_t address = 0;
    return SockResolve(host, address) == 0;
}

bool CheckDlgItemPort(wxWindow* dialog, int id)
{
    int64_t value = 0;
    if (!CheckedNumber(dialog, id, value))
        return false;
    return value >= 1 && value <= 65535 ? true : Fail(dialog, id);
}

bool CheckDlgItemHost(wxWindow* dialog, int id)
{
    const std::wstring text = GetDlgItemTrimmedText(dialog, id);
    if (text.empty() || !IsResolvableHost(text))
        return Fail(dialog, id);
    return true;
}

bool CheckDlgItemDigits(wxWindow* dialog, int id)
{
    int64_t value = 0;
    return CheckedNumber(dialog, id, value);
}

bool CheckDlgItemRange(wxWindow* dialog, int id, int minimum, int maximum)
{
    int64_t value = 0;
    if (!CheckedNumber(dialog, id, value))
        return false;
    return value >= minimum && value <= maximum ? true : Fail(dialog, id);
}

bool CheckDlgItemEmpty(wxWindow* dialog, int id)
{
    if (!GetDlgItemTrimmedText(dialog, id).empty())
        return false;
    FocusDlgItemText(dialog, id);
    return true;
}

void CloseChildModalDialogs(wxWindow* window)
{
    if (!window)
        return;
    // Close handlers may destroy windows: work on weak references of a copy.
    std::vector<wxWeakRef<wxWindow>> windows;
    for (wxWindow* top : wxTopLevelWindows)
        windows.emplace_back(top);
    for (const wxWeakRef<wxWindow>& ref : windows) {
        wxWindow* top = ref.get();
        if (!top || !IsDialog(top) || (wxTheApp && wxTheApp->IsScheduledForDestruction(top)))
            continue;
        if (!ReachesThroughDialogs(top, window))
            continue;
        wxDialog* dialog = static_cast<wxDialog*>(top);
        if (dialog->IsModal() && !g_modalStack.IsInnermost(dialog))
            g_modalStack.CloseWhenInnermost(dialog);
        else
            dialog->Close();
    }
}
