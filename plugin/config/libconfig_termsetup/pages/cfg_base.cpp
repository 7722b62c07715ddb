// The page base: exchange, item writers, checks, tips and control builders.
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"

#include "controls/layout/native_fit.h"
#include "controls/layout/text_centre.h"
#include "controls/skin/cx_button.h"
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/exchange/value_format.h"
#include "plugin/config/libconfig_termsetup/pages/dialog_units.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/pages/range_balloon.h"
#include "plugin/config/libconfig_termsetup/pages/term_text.h"
#include "plugin/config/libconfig_termsetup/pages/text_checks.h"

#include <algorithm>
#include <vector>

#include <wx/anybutton.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/valtext.h>

// Gives the parameter pages their common base: exchanging parameters, checking texts, showing tips
// and balloons, and building and lining up controls. Work on bytes and texts goes to the free
// functions in termsetup, so pages and window-free rules classes get the same results. A page
// creates its controls through the Add functions in dialog units, FitControls then corrects their
// placing, and EditText and SetEditText find edits again by id. The balloons of one page share a
// single record and a single window, so a new balloon replaces the last.
CDlgCfgBase::CDlgCfgBase(wxWindow* parent, int templateId)
    : CDlgChildBase(parent, wxID_ANY, wxDefaultPosition, termsetup::DluSize(423, 316)), m_templateId(templateId)
{
    // Templates carry no visible style: a page shows when CDlgMain selects it.
    Hide();
}

CDlgCfgBase::~CDlgCfgBase()
{
    // Still null when no balloon was asked for while its edit was visible on screen.
    if (m_balloonWindow)
        m_balloonWindow->Destroy();
}

bool CDlgCfgBase::PackItemBytes(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length,
                                const uint8_t* source, size_t& outCount)
{
    // The termsetup:: prefix is needed here and in the forwarders below: without it the name would
    // find this member first, and the function would call itself without end.
    return termsetup::PackItemBytes(buffer, capacity, id, length, source, outCount);
}

bool CDlgCfgBase::PackItemText(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length,
                               const std::wstring& text, size_t& outCount)
{
    return termsetup::PackItemText(buffer, capacity, id, length, text, outCount);
}

bool CDlgCfgBase::PackItemU8(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                             size_t& outCount)
{
    return termsetup::PackItemU8(buffer, capacity, id, length, value, outCount);
}

bool CDlgCfgBase::PackItemU16(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                              size_t& outCount)
{
    return termsetup::PackItemU16(buffer, capacity, id, length, value, outCount);
}

bool CDlgCfgBase::PackItemU32(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                              size_t& outCount)
{
    return termsetup::PackItemU32(buffer, capacity, id, length, value, outCount);
}

bool CDlgCfgBase::IsDigits(const std::wstring& text) { return termsetup::IsDigits(text); }
bool CDlgCfgBase::IsDigitsAndDots(const std::wstring& text) { return termsetup::IsDigitsAndDots(text); }
bool CDlgCfgBase::IsNumberOutOfRange(const std::wstring& text) { return termsetup::IsNumberOutOfRange(text); }
bool CDlgCfgBase::IsHostText(const std::wstring& text) { return termsetup::IsHostText(text); }
bool CDlgCfgBase::IsLetter(wchar_t c) { return termsetup::IsLetter(c); }
bool CDlgCfgBase::IsDigit(wchar_t c) { return termsetup::IsDigit(c); }
bool CDlgCfgBase::HasSpecialChar(const std::wstring& text) { return termsetup::HasSpecialChar(text); }
bool CDlgCfgBase::IsSpecialChar(uint8_t byte) { return termsetup::IsSpecialChar(byte); }

std::wstring CDlgCfgBase::FormatValue(size_t length, const uint8_t* data, size_t dataLength, size_t position,
                                      int mode)
{
    return termsetup::FormatValue(length, data, dataLength, position, mode);
}

int CDlgCfgBase::ReadParams(const std::vector<uint32_t>& ids,
                            const std::function<void(const termsetup::TermParamItem&)>& onItem)
{
    return termsetup::ReadParams(ids, onItem);
}

int CDlgCfgBase::WriteParams(const std::function<void(termsetup::TermParamWriter&)>& build)
{
    return termsetup::WriteParams(build);
}

int CDlgCfgBase::TipField(int labelId, int reasonId)
{
    TipMessage(termsetup::TermTextW(labelId) + L":" + termsetup::TermTextW(reasonId), 0);
    return 0;
}

void CDlgCfgBase::ShowRangeBalloon(wxWindow* edit, const wxString& range)
{
    ShowBalloon(edit, termsetup::TermTextW(17002) + range.ToStdWstring(), wxICON_WARNING);
}

void CDlgCfgBase::ShowBalloon(wxWindow* edit, const std::wstring& body, int icon)
{
    if (!edit)
        return;
    // The record is filled before the visibility test, so LastBalloon() and its count also report
    // a balloon asked for on a hidden page, where no window appears.
    m_balloon.controlId = edit->GetId();
    m_balloon.title = termsetup::TermTextW(17001);
    m_balloon.text = body;
    ++m_balloon.count;
    if (!edit->IsShownOnScreen())
        return;
    // Created on first use and then reused for later balloons, whichever edit they belong to.
    if (!m_balloonWindow)
        m_balloonWindow = new CRangeBalloon(this);
    m_balloonWindow->ShowFor(edit, wxString(m_balloon.title), wxString(m_balloon.text), icon);
}

wxStaticText* CDlgCfgBase::AddLabel(int id, int languageId, int x, int y, int w, int h)
{
    return AddLabelText(id, termsetup::TermText(languageId), x, y, w, h);
}

wxStaticText* CDlgCfgBase::AddLabelText(int id, const wxString& text, int x, int y, int w, int h)
{
    // Without wxST_NO_AUTORESIZE a later change of the label's text would resize the control and
    // lose the template's width.
    return new wxStaticText(this, id, text, termsetup::DluPoint(x, y), termsetup::DluSize(w, h),
                            wxST_NO_AUTORESIZE);
}

wxStaticBox* CDlgCfgBase::AddGroup(int id, int languageId, int x, int y, int w, int h)
{
    return new wxStaticBox(this, id, termsetup::TermText(languageId), termsetup::DluPoint(x, y),
                           termsetup::DluSize(w, h));
}

wxTextCtrl* CDlgCfgBase::AddEdit(int id, int x, int y, int w, int h, int maxChars, bool numberOnly)
{
    auto* edit = new wxTextCtrl(this, id, wxString(), termsetup::DluPoint(x, y), termsetup::DluSize(w, h));
    if (maxChars > 0)
        edit->SetMaxLength(static_cast<unsigned long>(maxChars));
    // The validator filters typed characters; text set from code goes past it, so SetParam still
    // has to check what it reads.
    if (numberOnly)
        edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    return edit;
}

namespace {

// A control a label can name: what holds or picks a value, or a button.
bool CfgIsField(const wxWindow* w)
{
    // Static texts and group boxes are left out, so a label is never paired with another label or
    // with the frame around it.
    return dynamic_cast<const wxTextCtrl*>(w) || dynamic_cast<const wxChoice*>(w) ||
           dynamic_cast<const wxComboBox*>(w) || dynamic_cast<const wxSpinCtrl*>(w) ||
           dynamic_cast<const wxSpinButton*>(w) || dynamic_cast<const wxTimePickerCtrl*>(w) ||
           dynamic_cast<const wxDatePickerCtrl*>(w) || dynamic_cast<const wxAnyButton*>(w) ||
           dynamic_cast<const CCxButton*>(w);
}

int CfgVerticalOverlap(const wxRect& a, const wxRect& b)
{
    // GetBottom() is the last row inside the rectangle, hence the + 1: rows 10..29 and 20..39
    // share 29 - 20 + 1 = 10. Rectangles that just touch give 0, and those further apart a
    // negative number.
    return std::min(a.GetBottom(), b.GetBottom()) - std::max(a.y, b.y) + 1;
}

int CfgHorizontalGap(const wxRect& a, const wxRect& b)
{
    // GetRight() is the last column inside, so direct neighbours have a gap of 1: columns 0..49
    // beside a control at 50 give 50 - 49. A real gap is therefore at least 1, which leaves -1
    // free for shared columns.
    if (a.GetRight() < b.x)
        return b.x - a.GetRight();
    if (b.GetRight() < a.x)
        return a.x - b.GetRight();
    return -1; // they share columns: one stands above the other
}

// The field on the same line as the label: the most vertical overlap, then
// the nearest; none when no field shares a pixel row with it.
const wxWindow* CfgFieldBeside(const std::vector<wxWindow*>& children, const wxWindow* label)
{
    const wxRect l = label->GetRect();
    const wxWindow* best = nullptr;
    int bestOverlap = 0, bestGap = 0;
    for (const wxWindow* w : children) {
        // IsShown() asks for the control's own flag, not its parent's, so fields are found even
        // while the page itself is hidden.
        if (w == label || !w->IsShown() || !CfgIsField(w))
            continue;
        const wxRect f = w->GetRect();
        const int overlap = CfgVerticalOverlap(l, f);
        const int gap = CfgHorizontalGap(l, f);
        if (overlap <= 0 || gap < 0)
            continue;
        // Overlap outranks distance: a field with overlap 8 and gap 40 beats one with overlap 5
        // and gap 4. The gap decides between equal overlaps, and on a full tie the earlier child
        // stays. Fields on either side of the label compete alike.
        if (!best || overlap > bestOverlap || (overlap == bestOverlap && gap < bestGap)) {
            best = w;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    return best;
}

// The edit a spin button steps: the nearest edit ending left of it on its line.
wxWindow* CfgEditLeftOf(const std::vector<wxWindow*>& children, const wxWindow* spin)
{
    const wxRect s = spin->GetRect();
    wxWindow* best = nullptr;
    int bestGap = 0;
    for (wxWindow* w : children) {
        if (!dynamic_cast<wxTextCtrl*>(w))
            continue;
        const wxRect e = w->GetRect();
        // An edit that reaches into the spin button's columns is passed over, so the gap below is
        // at least 1. Hidden edits do count here, unlike in the search for a label's field.
        if (CfgVerticalOverlap(s, e) <= 0 || e.GetRight() >= s.x)
            continue;
        const int gap = s.x - e.GetRight();
        if (!best || gap < bestGap) {
            best = w;
            bestGap = gap;
        }
    }
    return best;
}

} // namespace

void CDlgCfgBase::FitControls()
{
    const std::vector<wxWindow*> children(GetChildren().begin(), GetChildren().end());
    for (wxWindow* w : children) {
        auto* spin = dynamic_cast<wxSpinButton*>(w);
        if (!spin)
            continue;
        // A spin button with no edit to its left on its line keeps the template's size and place.
        if (wxWindow* edit = CfgEditLeftOf(children, spin)) {
            FitNativeHeight(spin, edit->GetSize().y);
            spin->Move(spin->GetPosition().x, edit->GetPosition().y);
        }
    }
    // Labels come second because a spin button can itself be the field beside a label, so its
    // final height and line must be settled before the label is centred on it.
    for (wxWindow* w : children) {
        auto* label = dynamic_cast<wxStaticText*>(w);
        if (!label)
            continue;
        // A label standing above its field shares no pixel row with it; with no other field on its
        // line it stays where the template put it.
        if (const wxWindow* field = CfgFieldBeside(children, label))
            CentreLabelOnField(label, field);
    }
}

std::wstring CDlgCfgBase::EditText(int id) const
{
    // The cast gives null both when no window has this id and when the window is not a text
    // control, so either case reads as empty text.
    const auto* edit = dynamic_cast<const wxTextCtrl*>(FindWindow(id));
    return edit ? edit->GetValue().ToStdWstring() : std::wstring();
}

void CDlgCfgBase::SetEditText(int id, const std::wstring& text)
{
    // ChangeValue, unlike SetValue, sends no text event, so filling a page from an answer does not
    // run the edit's change handlers as if the user had typed. An unknown id is ignored.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id)))
        edit->ChangeValue(wxString(text));
}
