// The parameters settings page.
#include "tarvenor/shell/settings/dlg_sys_param.h"

#include "controls/base/language.h"
#include "controls/combos/combo_box.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/layout/ctrl_row.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/settings_main_window.h"
#include "tarvenor/shell/settings/settings_page_support.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/weakref.h>

#include <memory>
#include <utility>

// Named, so that the unity build keeps these apart from other files' helpers.
namespace sys_param_page {

using namespace sys_param_rules;

// Language ids of the page's labels and buttons.
enum : int {
    // Text() looks these ids up in the current language. The numbers are keys into the language
    // texts, so their order here carries no meaning.
    kTextAutoLogin = 39052,
    kTextLanguage = 39003,
    kTextUiStyle = 39051,
    kTextIdleLogout = 32003,
    kTextIdleLogoutAfter = 39042,
    kTextImagePath = 39009,
    kTextBrowse = 39010,
    kTextDevLost = 39057,
    kTextDevLostAfter = 39058,
    kTextGpsUpdate = 84401,
    kTextGpsUpdateAfter = 84400,
    kTextIoName = 39071,
    kTextIoEnable = 39072,
    kTextExpandNode = 84605,
    kTextAllOnline = 39069,
    kTextMultiScreen = 39100,
    kTextMultiScreenHint = 39101,
    kTextShowCity = 10040,
    kTextEventMenu = 10042,
    kTextOpenLog = 84606,
    kTextChuanStandard = 67123,
    kTextChangePassword = 33042,
    kTextOilConfig = 27086,
    kTextSave = 39011,
};

// Pixels of the row layout and the controls.
constexpr int kStartX = 20;
constexpr int kStartY = 6;
constexpr int kRowGap = 8;
constexpr int kCtrlGap = 8;
constexpr int kEdgeGap = 20;
// The label and button sizes are lower bounds. LoadTexts widens them when a translated text needs
// more room.
const wxSize kLabelSize(150, 22);
const wxSize kFieldSize(200, 26);
const wxSize kButtonSize(90, 28);
// Template size in dialog units; edition 18's place and size in pixels.
const wxSize kTemplateDialogUnits(384, 288);
// Measured from the parent's client area. The constructor applies it last, over the size taken
// from the dialog units.
const wxPoint kEdition18Position(2, 2);
const wxSize kEdition18Size(820, 460);

// Each control's language text.
using Ids = CDlgSysParam;
// LoadTexts walks this table and uses FindWindow's result unchecked, so a control listed here must
// already have been created by CreateControls.
constexpr std::pair<int, int> kControlTexts[] = {
    {Ids::IDC_AUTO_LOGIN, kTextAutoLogin},
    {Ids::IDC_LANGUAGE_LABEL, kTextLanguage},
    {Ids::IDC_UI_STYLE_LABEL, kTextUiStyle},
    {Ids::IDC_IDLE_LOGOUT_LABEL, kTextIdleLogout},
    {Ids::IDC_IDLE_LOGOUT_AFTER, kTextIdleLogoutAfter},
    {Ids::IDC_IMAGE_PATH_LABEL, kTextImagePath},
    {Ids::IDC_BROWSE, kTextBrowse},
    {Ids::IDC_DEV_LOST_LABEL, kTextDevLost},
    {Ids::IDC_DEV_LOST_AFTER, kTextDevLostAfter},
    {Ids::IDC_GPS_UPDATE_LABEL, kTextGpsUpdate},
    {Ids::IDC_GPS_UPDATE_AFTER, kTextGpsUpdateAfter},
    {Ids::IDC_IO_NAME_LABEL, kTextIoName},
    {Ids::IDC_IO_ENABLE, kTextIoEnable},
    {Ids::IDC_EXPAND_NODE, kTextExpandNode},
    {Ids::IDC_ALL_ONLINE, kTextAllOnline},
    {Ids::IDC_MULTI_SCREEN, kTextMultiScreen},
    {Ids::IDC_MULTI_SCREEN_HINT, kTextMultiScreenHint},
    {Ids::IDC_SHOW_CITY, kTextShowCity},
    {Ids::IDC_EVENT_MENU, kTextEventMenu},
    {Ids::IDC_OPEN_LOG, kTextOpenLog},
    {Ids::IDC_CHUAN_STANDARD, kTextChuanStandard},
    {Ids::IDC_CHANGE_PASSWORD, kTextChangePassword},
    {Ids::IDC_OIL_CONFIG, kTextOilConfig},
    {Ids::IDC_SAVE, kTextSave},
};

// Looks the text up on each call and keeps nothing, so a caller gets the language in force at that
// moment.
wxString Text(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// A list entry's text: a language text with its number put in for "%d".
wxString ItemText(const settings_rules::ListItem& item)
{
    // Id 0 marks an entry that brings its own text, which is shown untranslated.
    if (item.textId == 0)
        return wxString(item.text);
    wxString text = Text(item.textId);
    // A negative formatArg means the text has no number. The number is put in by plain
    // replacement, so other percent signs in a translation stay as they are: an entry with
    // formatArg 15 turns "%d" into "15".
    if (item.formatArg >= 0)
        text.Replace("%d", wxString::Format("%d", item.formatArg));
    return text;
}

CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

// Gathers what the rules need to know about the installation, so that they never ask the managers
// themselves. The constructor calls it once and Save reuses the result, which keeps the writes in
// step with the rows chosen at opening.
Context CurrentContext()
{
    Context context;
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    context.editions = {versions->GetVersionValue(), versions->GetSubVersionValue()};
    context.serverV7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    // The rules compare this level with 6 to decide about the chuanStandard row and its write.
    context.appInfoByte297 = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().cServerLevel;
    context.showPlayback = CStaticObject<CLayoutMgr>::GetInstance()->IsShowPlayback() != 0;
    return context;
}

// May be null when there is no main window; both callers check before using it.
settings_main::ISettingsMainWindow* MainWindow() { return settings_main::GetSettingsMainWindow(); }

wxString ChooseFolderWithDialog(wxWindow* parent, const wxString& title, const wxString& current)
{
    // Only an existing folder can be picked. Cancelling gives an empty string, which Browse takes
    // as "leave the path alone".
    wxDirDialog dialog(parent, title, current, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    return RunModal(dialog) == IDOK ? dialog.GetPath() : wxString();
}

// The selection of a drop list; one showing nothing keeps the opening value.
int SelectionOr(const CComboBox* combo, int opening)
{
    // Without this a list with no selection would yield -1, and Save would store style 0, since it
    // adds 1 to the index. With an opening index of 4 the result stays 4 and style 5 is written
    // back.
    const int selection = combo->GetSelection();
    return selection == wxNOT_FOUND ? opening : selection;
}

} // namespace sys_param_page

// The steps depend on each other: the texts need the controls, the values need the filled lists,
// and the rows need both the final control sizes and the visibility worked out by Open. Both
// callbacks get working defaults here, so the setters are optional.
CDlgSysParam::CDlgSysParam(wxWindow* parent)
    : CSettingsPage(parent, kTemplateId), m_restartRequest(settings_page::AskMainWindowRestart),
      m_folderChooser(sys_param_page::ChooseFolderWithDialog)
{
    SetSize(ConvertDialogToPixels(sys_param_page::kTemplateDialogUnits));
    m_context = sys_param_page::CurrentContext();
    CreateControls();
    LoadTexts();

    const int langIndex = CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangType();
    // The opening may itself correct the store: settings whose rows are gone are forced to 0.
    // Those writes are applied straight away, so that the values Save reads later already include
    // them.
    m_opening = sys_param_rules::Open(m_context, sys_param_rules::ReadStored(sys_param_page::Store(), langIndex));
    settings_rules::ApplyWrites(sys_param_page::Store(), m_opening.writes);
    ShowValues();
    BuildRows();

    if (m_context.editions.Is(18))
        SetSize(wxRect(sys_param_page::kEdition18Position, sys_param_page::kEdition18Size));
    // The host places Save at its own corner; until then it sits at the page's.
    const wxSize client = GetClientSize();
    // Worked out after any edition 18 resize, so it uses the final client area. A client area of
    // 820 by 460 and a button of 90 by 28 put the corner at 710, 412.
    m_save->Move(client.x - sys_param_page::kEdgeGap - m_save->GetSize().x,
                 client.y - sys_param_page::kEdgeGap - m_save->GetSize().y);
}

// Creates the controls without texts or values; LoadTexts and ShowValues fill them in. The page is
// the parent of each control and therefore deletes it, so the member pointers do not own anything.
// Creation order is also the default tab order, which is why it follows the rows from top to
// bottom.
void CDlgSysParam::CreateControls()
{
    auto label = [this](int id) { return new wxStaticText(this, id, wxString()); };
    auto check = [this](int id) { return new wxCheckBox(this, id, wxString()); };
    auto dropList = [this](int id) {
        // A drop list does not accept typed text, so the selected index is all that CollectShown
        // has to read.
        return new CComboBox(this, id, wxRect(wxDefaultPosition, sys_param_page::kFieldSize), CBS_DROPDOWNLIST);
    };

    m_autoLogin = check(IDC_AUTO_LOGIN);
    label(IDC_LANGUAGE_LABEL);
    m_language = dropList(IDC_LANGUAGE);
    label(IDC_UI_STYLE_LABEL);
    m_uiStyle = dropList(IDC_UI_STYLE);
    label(IDC_IDLE_LOGOUT_LABEL);
    m_idleLogout = dropList(IDC_IDLE_LOGOUT);
    label(IDC_IDLE_LOGOUT_AFTER);
    label(IDC_IMAGE_PATH_LABEL);
    m_imagePath = new wxTextCtrl(this, IDC_IMAGE_PATH, wxString(), wxDefaultPosition, sys_param_page::kFieldSize);
    new wxButton(this, IDC_BROWSE, wxString(), wxDefaultPosition, sys_param_page::kButtonSize);
    label(IDC_DEV_LOST_LABEL);
    // The validator keeps non-digits from being typed, but the field can still be empty; the text
    // is parsed only when saving.
    m_devLost = new wxTextCtrl(this, IDC_DEV_LOST, wxString(), wxDefaultPosition, sys_param_page::kFieldSize, 0,
                               wxTextValidator(wxFILTER_DIGITS));
    // Ten characters are enough for the largest 32-bit int, 2147483647.
    m_devLost->SetMaxLength(10);
    label(IDC_DEV_LOST_AFTER);
    label(IDC_GPS_UPDATE_LABEL);
    m_gpsUpdate = new wxTextCtrl(this, IDC_GPS_UPDATE, wxString(), wxDefaultPosition, sys_param_page::kFieldSize, 0,
                                 wxTextValidator(wxFILTER_DIGITS));
    // Three characters fit the upper limit of 180 but also allow 999, so the range itself is
    // checked in sys_param_rules::Save.
    m_gpsUpdate->SetMaxLength(3);
    label(IDC_GPS_UPDATE_AFTER);
    m_ioNameLabel = label(IDC_IO_NAME_LABEL);
    m_ioName = new wxTextCtrl(this, IDC_IO_NAME, wxString(), wxDefaultPosition, sys_param_page::kFieldSize);
    // The same limit is applied again when saving, where the text is cut to it.
    m_ioName->SetMaxLength(static_cast<unsigned long>(sys_param_rules::kIoNameMaxChars));
    m_ioEnable = check(IDC_IO_ENABLE);
    m_expandNode = check(IDC_EXPAND_NODE);
    m_allOnline = check(IDC_ALL_ONLINE);
    m_multiScreen = check(IDC_MULTI_SCREEN);
    // Greyed because it is only a remark on the check box above it.
    label(IDC_MULTI_SCREEN_HINT)->Disable();
    m_showCity = check(IDC_SHOW_CITY);
    m_eventMenu = check(IDC_EVENT_MENU);
    m_openLog = check(IDC_OPEN_LOG);
    m_chuanStandard = check(IDC_CHUAN_STANDARD);

    // Created in every edition, because LoadTexts and BuildRows look them up by id. ShowValues
    // decides whether they are visible.
    for (int id : {IDC_CHANGE_PASSWORD, IDC_OIL_CONFIG, IDC_ABOUT})
        new wxButton(this, id, wxString(), wxDefaultPosition, wxDefaultSize);
    m_save = new wxButton(this, IDC_SAVE, wxString(), wxDefaultPosition, sys_param_page::kButtonSize);

    // Button and check box events travel up from the child to the page, so they are bound here and
    // told apart by id. The bindings belong to the page itself, so the captured pointer does not
    // outlive it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, IDC_SAVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, IDC_BROWSE);
    using settings_main::TopBarWindow;
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTopBarWindow(TopBarWindow::ChangePassword); }, IDC_CHANGE_PASSWORD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTopBarWindow(TopBarWindow::DeviceConfig); }, IDC_OIL_CONFIG);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTopBarWindow(TopBarWindow::About); }, IDC_ABOUT);
    // Fires only when the operator clicks. Setting the box from code sends no event, so ShowValues
    // calls EnableIoName itself.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { EnableIoName(event.IsChecked()); }, IDC_IO_ENABLE);
}

// Sets the texts, sizes the controls to them and fills the three lists. It must run before
// ShowValues, which selects by index in those lists, and before BuildRows, which places the
// controls at these sizes.
void CDlgSysParam::LoadTexts()
{
    for (const auto& [id, textId] : sys_param_page::kControlTexts) {
        wxWindow* control = FindWindow(id);
        control->SetLabel(sys_param_page::Text(textId));
        control->SetSize(control->GetBestSize());
    }
    // The labels in front of a field share the widest one's width, so that
    // the fields line up.
    const int fieldLabels[] = {IDC_LANGUAGE_LABEL, IDC_UI_STYLE_LABEL,   IDC_IDLE_LOGOUT_LABEL, IDC_IMAGE_PATH_LABEL,
                               IDC_DEV_LOST_LABEL, IDC_GPS_UPDATE_LABEL, IDC_IO_NAME_LABEL};
    // IncTo raises width and height separately and never shrinks. Starting from 150 by 22, a label
    // of 180 by 20 makes the shared size 180 by 22.
    wxSize labelSize = sys_param_page::kLabelSize;
    for (int id : fieldLabels)
        labelSize.IncTo(FindWindow(id)->GetSize());
    for (int id : fieldLabels)
        FindWindow(id)->SetSize(labelSize);
    // A button keeps at least its standard size.
    wxWindow* browse = FindWindow(IDC_BROWSE);
    // The loop over the texts has just shrunk both buttons to their best size, so the minimum is
    // restored here. A best size of 120 by 26 becomes 120 by 28.
    for (wxWindow* button : {browse, static_cast<wxWindow*>(m_save)}) {
        wxSize size = button->GetBestSize();
        size.IncTo(sys_param_page::kButtonSize);
        button->SetSize(size);
    }

    CStaticObject<CLangMgr>::GetInstance()->InitLangCmb(m_language);
    CStaticObject<CUIManager>::GetInstance()->InitUICombx(m_uiStyle);
    // The entries go in with the order of IdleLogoutList, because the rules turn a selected index
    // back into seconds by position in that same list.
    for (const settings_rules::ListItem& item : sys_param_rules::IdleLogoutList())
        m_idleLogout->Append(sys_param_page::ItemText(item));
}

// Copies the opening values into the controls. ChangeValue is used for the edits because, unlike
// SetValue, it sends no text event.
void CDlgSysParam::ShowValues()
{
    const sys_param_rules::Shown& shown = m_opening.shown;
    m_autoLogin->SetValue(shown.autoLogin);
    m_language->SetCurSel(shown.langIndex);
    m_uiStyle->SetCurSel(shown.uiStyleIndex);
    // The index is -1 when the stored time is not in the list; nothing is selected then, and Save
    // leaves the stored time as it is.
    m_idleLogout->SetCurSel(shown.idleLogoutIndex);
    m_imagePath->ChangeValue(shown.imagePath);
    m_devLost->ChangeValue(shown.devLostText);
    m_gpsUpdate->ChangeValue(shown.gpsSecondsText);
    m_ioName->ChangeValue(shown.ioText);
    m_ioEnable->SetValue(shown.ioEnable);
    EnableIoName(shown.ioEnable);
    m_expandNode->SetValue(shown.expandNode);
    m_allOnline->SetValue(shown.selectAllOnline);
    m_multiScreen->SetValue(shown.multiScreen);
    m_showCity->SetValue(shown.showCity);
    m_eventMenu->SetValue(shown.eventMenu);
    m_openLog->SetValue(shown.openLog);
    m_chuanStandard->SetValue(shown.chuanStandard);
    for (int id : {IDC_CHANGE_PASSWORD, IDC_OIL_CONFIG, IDC_ABOUT})
        FindWindow(id)->Show(m_opening.showTopBarButtons);
}

void CDlgSysParam::BuildRows()
{
    // A row's position here is its number in sys_param_rules::Row, and IsRowShown looks visibility
    // up by that number. Moving or inserting a row means changing the enum and the row numbers in
    // VisibleRows as well.
    const std::vector<std::vector<int>> rows = {
        {IDC_AUTO_LOGIN},
        {IDC_LANGUAGE_LABEL, IDC_LANGUAGE},
        {IDC_UI_STYLE_LABEL, IDC_UI_STYLE},
        {IDC_IDLE_LOGOUT_LABEL, IDC_IDLE_LOGOUT, IDC_IDLE_LOGOUT_AFTER},
        {IDC_IMAGE_PATH_LABEL, IDC_IMAGE_PATH, IDC_BROWSE},
        {IDC_DEV_LOST_LABEL, IDC_DEV_LOST, IDC_DEV_LOST_AFTER},
        {IDC_GPS_UPDATE_LABEL, IDC_GPS_UPDATE, IDC_GPS_UPDATE_AFTER},
        {IDC_IO_NAME_LABEL, IDC_IO_NAME, IDC_IO_ENABLE},
        {IDC_EXPAND_NODE},
        {IDC_ALL_ONLINE},
        {IDC_MULTI_SCREEN},
        {IDC_MULTI_SCREEN_HINT},
        {IDC_SHOW_CITY},
        {IDC_EVENT_MENU},
        {IDC_OPEN_LOG},
        {IDC_CHUAN_STANDARD},
    };
    // Stops the build when kRowCount changes, as a reminder to adjust the list above. The list's
    // own length is not checked.
    static_assert(sys_param_rules::kRowCount == 16);
    m_rows.m_pParent = this;
    m_rows.m_nStartX = sys_param_page::kStartX;
    m_rows.m_nStartY = sys_param_page::kStartY;
    for (size_t row = 0; row < rows.size(); ++row) {
        // The first control of a row is added with the row gap, the following ones with the gap
        // between controls.
        for (size_t i = 0; i < rows[row].size(); ++i)
            m_rows.AddCtrl(static_cast<int>(row), rows[row][i],
                           i == 0 ? sys_param_page::kRowGap : sys_param_page::kCtrlGap);
    }
    // Visibility is set for every row before Arrange, so that the layout is done once with the
    // final state.
    for (int row = 0; row < sys_param_rules::kRowCount; ++row)
        m_rows.ShowRow(row, IsRowShown(row) ? kRowShowShow : kRowShowHide);
    m_rows.Arrange();

    // The top bar's buttons (edition 12) in a row along the bottom left.
    std::vector<wxWindow*> buttons;
    for (int id : {IDC_CHANGE_PASSWORD, IDC_OIL_CONFIG, IDC_ABOUT})
        buttons.push_back(FindWindow(id));
    ArrangeCtrlArrayInRow(buttons, this, kRowAlignLeft, sys_param_page::kEdgeGap, sys_param_page::kCtrlGap,
                          sys_param_page::kStartX);
}

// The check box itself stays enabled; otherwise the operator could not switch the name on again.
void CDlgSysParam::EnableIoName(bool enable)
{
    m_ioName->Enable(enable);
    m_ioNameLabel->Enable(enable);
}

// Reads hidden rows too. Their controls still hold what ShowValues put there, so a row the
// operator cannot see hands back its opening value.
sys_param_rules::Shown CDlgSysParam::CollectShown() const
{
    const sys_param_rules::Shown& opening = m_opening.shown;
    sys_param_rules::Shown shown;
    shown.autoLogin = m_autoLogin->GetValue();
    shown.langIndex = sys_param_page::SelectionOr(m_language, opening.langIndex);
    shown.uiStyleIndex = sys_param_page::SelectionOr(m_uiStyle, opening.uiStyleIndex);
    // Taken without a fallback, unlike the two lists above: "nothing selected" has a meaning of
    // its own here and tells Save to leave the stored time alone.
    shown.idleLogoutIndex = m_idleLogout->GetSelection();
    shown.imagePath = m_imagePath->GetValue().ToStdWstring();
    shown.devLostText = m_devLost->GetValue().ToStdWstring();
    shown.gpsSecondsText = m_gpsUpdate->GetValue().ToStdWstring();
    shown.ioText = m_ioName->GetValue().ToStdWstring();
    shown.ioEnable = m_ioEnable->GetValue();
    shown.expandNode = m_expandNode->GetValue();
    shown.selectAllOnline = m_allOnline->GetValue();
    shown.multiScreen = m_multiScreen->GetValue();
    shown.showCity = m_showCity->GetValue();
    shown.eventMenu = m_eventMenu->GetValue();
    shown.openLog = m_openLog->GetValue();
    shown.chuanStandard = m_chuanStandard->GetValue();
    return shown;
}

// Works in a fixed order: check the input, ask about a restart, write the settings, refresh the
// open windows, finish. Nothing reaches the store before the input is accepted and the restart
// question has been answered.
void CDlgSysParam::Save()
{
    CLangMgr* languages = CStaticObject<CLangMgr>::GetInstance();
    // Read afresh instead of reusing the opening's values, so that changes are judged against what
    // the store holds now. The language is the exception: it is compared with the index the page
    // opened with.
    const sys_param_rules::Stored stored =
        sys_param_rules::ReadStored(sys_param_page::Store(), languages->GetCurrentLangType());
    const sys_param_rules::SaveResult result =
        sys_param_rules::Save(m_context, stored, GetOpeningLangIndex(), CollectShown());
    // The refusal carries a message and the control to correct. Returning here leaves the store
    // untouched and the operator's entries in place.
    if (result.refusal) {
        ShowMsgTipById(result.refusal->textId, std::wstring(), kMsgTipNotice);
        if (wxWindow* control = FindWindow(result.refusal->focusControl))
            control->SetFocus();
        return;
    }

    // The request may show a question and run events while it waits, and the page can be destroyed
    // in that time. The weak reference turns null then, and Save leaves without touching any
    // member.
    const wxWeakRef<CDlgSysParam> self(this);
    const int answer = m_restartRequest(result.restartChanged ? 1 : 0, settings_rules::kRestartBitGeneral);
    if (!self)
        return;

    // The writes do not depend on the answer, which is only passed on to FinishSave.
    settings_rules::ApplyWrites(sys_param_page::Store(), result.writes);
    // The language is saved through its manager and is not part of the writes; -1 would mean there
    // is none to save.
    if (result.saveLangIndex >= 0)
        languages->SaveLang(result.saveLangIndex);
    // Comes after the writes, so that a window reading the store during its refresh finds the new
    // values.
    ApplyEffects(result);

    settings_page::FinishSave(this, answer);
}

// Brings windows that are already open in line with the saved settings. Without a main window or a
// target it does nothing; the settings are stored by then, so only the immediate refresh is
// skipped.
void CDlgSysParam::ApplyEffects(const sys_param_rules::SaveResult& result)
{
    settings_main::ISettingsMainWindow* main = sys_param_page::MainWindow();
    const std::unique_ptr<changed_setting::ITarget> target = main ? main->SettingTargetFor(this) : nullptr;
    if (!target)
        return;
    // Each where its window exists: the top bar's platform button and the
    // event pane's extra tab, its vehicle list, every open video page, and
    // the record search's location list.
    if (result.eventMenuChanged) {
        target->Apply(changed_setting::Effect::TopBarPlatform);
        target->Apply(changed_setting::Effect::EventPaneExtraTab);
    }
    if (result.ioNameChanged)
        target->Apply(changed_setting::Effect::EventVehicleListRefresh);
    // Applied after every accepted save, since the result has no flag that tells whether the video
    // pages are affected.
    target->Apply(changed_setting::Effect::VideoDisplaySettings);
    if (result.openLogChanged)
        target->Apply(changed_setting::Effect::RecordLocationChoices);
}

// Changes only the edit field; the store gets the folder when the operator saves. A cancelled
// choice returns an empty string and keeps the path already entered.
void CDlgSysParam::Browse()
{
    const wxString title = sys_param_page::Text(sys_param_rules::kTextBrowseTitle);
    const wxString folder = m_folderChooser(this, title, m_imagePath->GetValue());
    if (!folder.empty())
        m_imagePath->ChangeValue(sys_param_rules::BrowsedFolder(folder.ToStdWstring()));
}

void CDlgSysParam::OpenTopBarWindow(settings_main::TopBarWindow window)
{
    // Without a main window the click has no effect.
    if (settings_main::ISettingsMainWindow* main = sys_param_page::MainWindow())
        main->OpenTopBarWindow(this, window);
}
