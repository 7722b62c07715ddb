// Combo filling, texts, refusals and the end of a save for the settings pages.
#include "tarvenor/shell/settings/settings_page_support.h"

#include "controls/base/language.h"
#include "controls/combos/combo_box.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <wx/window.h>

#include <algorithm>

namespace settings_page {

namespace {

// The message box results IDOK, IDYES and IDNO of Windows.
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

} // namespace

std::wstring FormatNumbers(std::wstring text, const std::vector<int>& numbers)
{
    size_t from = 0;
    for (int number : numbers) {
        // Searching goes on behind the inserted digits. Numbers left over are dropped, and a "%d"
        // without a number stays in the text: "%d minutes" with 5 gives "5 minutes".
        const size_t at = text.find(L"%d", from);
        if (at == std::wstring::npos)
            break;
        const std::wstring digits = std::to_wstring(number);
        text.replace(at, 2, digits);
        from = at + digits.size();
    }
    return text;
}

std::wstring LanguageText(int id) { return CLanguage::GetInstance()->GetString(id); }

settings_rules::Editions CurrentEditions()
{
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    return {versions->GetVersionValue(), versions->GetSubVersionValue()};
}

std::wstring ItemText(const settings_rules::ListItem& item)
{
    if (item.textId == 0)
        return item.text;
    const std::wstring text = LanguageText(item.textId);
    // Zero is a real argument; only a negative one leaves the text unformatted.
    return item.formatArg < 0 ? text : FormatNumbers(text, {item.formatArg});
}

void FillCombo(CComboBox* combo, const settings_rules::ListItems& items)
{
    combo->ResetContent();
    // Only the texts go into the combo, in list order. The item data stays in the list, where
    // DataAt and FindByData translate between index and data.
    for (const settings_rules::ListItem& item : items)
        combo->AddString(ItemText(item));
}

void AlignLabelColumn(wxWindow* page, const std::vector<int>& labelIds)
{
    // Two passes, since the widest label must be known before one is resized: widths 60, 85 and 70
    // all become 85. Ids the page lacks are skipped, and heights stay as they are.
    int widest = 0;
    for (int id : labelIds) {
        if (const wxWindow* label = page->FindWindow(id))
            widest = std::max(widest, label->GetSize().x);
    }
    for (int id : labelIds) {
        if (wxWindow* label = page->FindWindow(id))
            label->SetSize(widest, label->GetSize().y);
    }
}

void ShowRefusal(wxWindow* page, const settings_rules::Refusal& refusal)
{
    // Control id 0 means no control, so the focus stays where it is.
    if (refusal.focusControl != 0) {
        if (wxWindow* control = page->FindWindow(refusal.focusControl))
            control->SetFocus();
    }
    // Without arguments the tip is shown by its id; with them the text is fetched and filled in
    // first.
    if (refusal.formatArgs.empty())
        ShowMsgTipById(refusal.textId, std::wstring(), kMsgTipNotice);
    else
        ShowMsgTip(FormatNumbers(LanguageText(refusal.textId), refusal.formatArgs), std::wstring(), kMsgTipNotice);
}

int AskMainWindowRestart(int changed, int bit)
{
    IAppServices* app = GetAppServices();
    // With no main window the answer is no, so FinishSave shows the "saved" tip and leaves the
    // host open.
    return app ? app->NoteRestartNeeded(changed, bit) : kAnswerNo;
}

void FinishSave(wxWindow* page, int restartAnswer)
{
    if (restartAnswer == kAnswerOk || restartAnswer == kAnswerYes) {
        // Posted, not sent, so the page's save code can return before the closing starts. The
        // page's parent is the container, which passes the message on to the host. The "saved" tip
        // is left out in this case.
        wnd::Post(wnd::TargetOf(page->GetParent()), settings_msg::WM_CLOSE);
        return;
    }
    ShowMsgTipById(settings_rules::kTextSaved, std::wstring(), kMsgTipNotice);
}

} // namespace settings_page
