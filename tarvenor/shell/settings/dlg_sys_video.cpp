// The video settings page as a window.
#include "tarvenor/shell/settings/dlg_sys_video.h"

#include "components/libvideodraw/videodraw.h"
#include "controls/combos/combo_box.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/settings_main_window.h"

#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/weakref.h>

using settings_page::LanguageText;

namespace video_page {

// The page's template size in dialog units.
const wxSize kTemplateSize(387, 259);
// Unlike the template size above, these sizes and the row offsets below reach the controls and the
// row layout without conversion from dialog units.
const wxSize kComboSize(150, 26);
const wxSize kEditSize(48, 26);
const wxSize kSaveSize(90, 28);
constexpr int kRowStartX = 16;
constexpr int kRowStartY = 4;
constexpr int kRowGap = 8;
constexpr int kCtrlGap = 6;
constexpr int kSaveMargin = 12;

// The controls are found again by these ids, so an id must stay unique on the page. The two delay
// edits and the polling edit have theirs in sys_video_rules, because a refused save names the
// control by id.
enum : int {
    IDC_SAVE = 1051,
    IDC_CNTMODE = 1053,
    IDC_CNTMODE_LABEL = 1054,
    IDC_STREAM = 1062,
    IDC_STREAM_LABEL = 1058,
    IDC_DELAY_LABEL = 1059,
    IDC_DELAY_UNIT = 1060,
    IDC_DELAY_RANGE = 1061,
    IDC_DELAY_DASH = 1592,
    IDC_POLLING_LABEL = 1272,
    IDC_POLLING_UNIT = 1067,
    IDC_POLLING_RANGE = 1066,
    IDC_VOICE_CLOSE = 1262,
    IDC_VOICE_CLOSE_LABEL = 1261,
    IDC_VOICE_CLOSE_AFTER = 1263,
    IDC_VIDEO_CLOSE = 1542,
    IDC_VIDEO_CLOSE_LABEL = 1258,
    IDC_VIDEO_CLOSE_AFTER = 1260,
    IDC_AUTO_CLOSE = 1543,
    IDC_AUTO_CLOSE_LABEL = 1255,
    IDC_AUTO_CLOSE_AFTER = 1257,
    IDC_VIEW_COUNT = 1544,
    IDC_VIEW_COUNT_LABEL = 1256,
    IDC_RGB16 = 1071,
    IDC_RGB16_HINT = 1271,
    IDC_SOUND = 1410,
    IDC_SAVE_PICTURE = 1411,
    IDC_WATERMARK = 1546,
    IDC_OPEN_VIDEO = 1587,
    IDC_FORCE_DDRAW = 1072,
    IDC_UNUSED_CHECK = 1414,
};

// The rows of the page, left to right.
const std::vector<std::vector<int>> kRowControls = {
    {IDC_STREAM_LABEL, IDC_STREAM},
    {IDC_DELAY_LABEL, sys_video_rules::kCtrlDelayMin, IDC_DELAY_DASH, sys_video_rules::kCtrlDelayMax, IDC_DELAY_UNIT,
     IDC_DELAY_RANGE},
    {IDC_POLLING_LABEL, sys_video_rules::kCtrlPolling, IDC_POLLING_UNIT, IDC_POLLING_RANGE},
    {IDC_VOICE_CLOSE_LABEL, IDC_VOICE_CLOSE, IDC_VOICE_CLOSE_AFTER},
    {IDC_VIDEO_CLOSE_LABEL, IDC_VIDEO_CLOSE, IDC_VIDEO_CLOSE_AFTER},
    {IDC_AUTO_CLOSE_LABEL, IDC_AUTO_CLOSE, IDC_AUTO_CLOSE_AFTER},
    {IDC_VIEW_COUNT_LABEL, IDC_VIEW_COUNT},
    {IDC_RGB16},
    {IDC_RGB16_HINT},
    {IDC_SOUND},
    {IDC_SAVE_PICTURE},
    {IDC_WATERMARK},
    {IDC_OPEN_VIDEO},
    {IDC_FORCE_DDRAW},
};

CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }


} // namespace video_page

// The order of the steps matters: the context is filled before the controls are made, the controls
// exist before rows and values are set, and the rows are arranged last.
CDlgSysVideo::CDlgSysVideo(wxWindow* parent) : CSettingsPage(parent, settings_msg::kTemplateSysVideo)
{
    // Sized before CreateControls, which works out the save button's corner position from the
    // client size.
    SetClientSize(ConvertDialogToPixels(video_page::kTemplateSize));
    // CreateControls reads the editions for the save button's colour, and sys_video_rules::Open
    // reads them for the rows and lists.
    m_context.editions = settings_page::CurrentEditions();
    // Row 13, the forced drawing mode, only where the drawing surface turns pictures.
    m_context.ddrawSupported = VIDEODRAW_IsSupport() != 0;
    CreateControls();

    const sys_video_rules::Opening opening =
        sys_video_rules::Open(m_context, sys_video_rules::ReadStored(video_page::Store()));
    // Kept before ShowValues, which fills the three close combos from it. The selected indexes
    // have a meaning only against this list, and ShowCloseTimes searches it again later.
    m_closeTimes = opening.closeTimes;
    // The row number is at once a sys_video_rules::Row value, an index into opening.rows and a
    // position in kRowControls, so the three must keep the same order and length.
    for (int row = 0; row < sys_video_rules::kRowCount; ++row)
        m_rows.ShowRow(row, opening.rows[static_cast<size_t>(row)] ? kRowShowShow : kRowShowHide);
    GetCombo(video_page::IDC_VIEW_COUNT)->Enable(opening.viewCountEnabled);
    ShowValues(opening);
    LayOutRows();

    // Bound on the button itself, which the host may place in a window of its own.
    m_save->Bind(wxEVT_BUTTON, &CDlgSysVideo::OnSaveClicked, this);
    // Bound on the page and filtered by id: the combo's command event travels up from the child to
    // its parent.
    Bind(wxEVT_COMBOBOX, &CDlgSysVideo::OnViewCountChanged, this, video_page::IDC_VIEW_COUNT);
    // Other windows change the close times: show them again whenever the
    // page is selected.
    OnMessage(settings_msg::UM_VIDEO_PAGE_SHOWN, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Reads just the close times again; values not yet saved in the other controls stay as
        // they are.
        ShowCloseTimes();
        return LRESULT(0);
    });
}

CDlgSysVideo::~CDlgSysVideo() = default;

// Makes the controls without values; ShowValues fills them later. They are children of the page,
// which deletes them, so apart from the save button no pointer is kept and they are looked up by
// id.
void CDlgSysVideo::CreateControls()
{
    const auto label = [this](int id, const wxString& text) { new wxStaticText(this, id, text); };
    const auto combo = [this](int id) {
        new CComboBox(this, id, wxRect(wxPoint(), video_page::kComboSize), CBS_DROPDOWNLIST);
    };
    // The validator limits what is typed to digits but knows no range. An empty or too large
    // number can still stand in the field and is caught by sys_video_rules::Save.
    const auto edit = [this](int id) {
        new wxTextCtrl(this, id, wxString(), wxDefaultPosition, video_page::kEditSize, 0,
                       wxTextValidator(wxFILTER_DIGITS));
    };
    const auto check = [this](int id, int textId) { new wxCheckBox(this, id, LanguageText(textId)); };

    label(video_page::IDC_STREAM_LABEL, LanguageText(39053));
    combo(video_page::IDC_STREAM);
    label(video_page::IDC_DELAY_LABEL, LanguageText(39020));
    edit(sys_video_rules::kCtrlDelayMin);
    label(video_page::IDC_DELAY_DASH, "-");
    edit(sys_video_rules::kCtrlDelayMax);
    label(video_page::IDC_DELAY_UNIT, LanguageText(39021));
    // A fixed text, unlike the polling range below: a change of kDelayMin or kDelayMax has to be
    // repeated here.
    label(video_page::IDC_DELAY_RANGE, "(2 - 20) ");
    label(video_page::IDC_POLLING_LABEL, LanguageText(39520));
    edit(sys_video_rules::kCtrlPolling);
    label(video_page::IDC_POLLING_UNIT, LanguageText(39021));
    label(video_page::IDC_POLLING_RANGE,
          settings_page::FormatNumbers(L"(%d - %d)", {sys_video_rules::kPollingMin, sys_video_rules::kPollingMax}));
    label(video_page::IDC_VOICE_CLOSE_LABEL, LanguageText(39047));
    combo(video_page::IDC_VOICE_CLOSE);
    label(video_page::IDC_VOICE_CLOSE_AFTER, LanguageText(39048));
    label(video_page::IDC_VIDEO_CLOSE_LABEL, LanguageText(39041));
    combo(video_page::IDC_VIDEO_CLOSE);
    label(video_page::IDC_VIDEO_CLOSE_AFTER, LanguageText(39043));
    label(video_page::IDC_AUTO_CLOSE_LABEL, LanguageText(39000));
    combo(video_page::IDC_AUTO_CLOSE);
    label(video_page::IDC_AUTO_CLOSE_AFTER, LanguageText(39042));
    label(video_page::IDC_VIEW_COUNT_LABEL, LanguageText(82302));
    combo(video_page::IDC_VIEW_COUNT);
    check(video_page::IDC_RGB16, 39028);
    label(video_page::IDC_RGB16_HINT, LanguageText(39044));
    FindWindow(video_page::IDC_RGB16_HINT)->Disable();
    check(video_page::IDC_SOUND, 39056);
    check(video_page::IDC_SAVE_PICTURE, 82100);
    check(video_page::IDC_WATERMARK, 10039);
    check(video_page::IDC_OPEN_VIDEO, 10043);
    check(video_page::IDC_FORCE_DDRAW, 82315);

    // The counting mode keeps its first entry (0); the page never shows it.
    label(video_page::IDC_CNTMODE_LABEL, LanguageText(39018));
    combo(video_page::IDC_CNTMODE);
    settings_page::FillCombo(GetCombo(video_page::IDC_CNTMODE), {{39517, -1, {}, 0}, {39518, -1, {}, 1}});
    // The selection agrees with the 0 that sys_video_rules::Save writes for INI_ID_CNTMODE;
    // TakeShown does not read this combo.
    GetCombo(video_page::IDC_CNTMODE)->SetCurSel(0);
    GetCombo(video_page::IDC_CNTMODE)->Disable();
    check(video_page::IDC_UNUSED_CHECK, 27095);
    // These ids are missing from kRowControls, so the row layout neither places nor shows them;
    // hidden here, they stay hidden.
    for (int id : {video_page::IDC_CNTMODE_LABEL, video_page::IDC_CNTMODE, video_page::IDC_UNUSED_CHECK})
        FindWindow(id)->Hide();

    // Kept as a member because the host asks for it through GetSaveButton and may move it.
    m_save = new wxButton(this, video_page::IDC_SAVE, LanguageText(39011), wxDefaultPosition, video_page::kSaveSize);
    if (m_context.editions.Is(18) && m_context.editions.IsSub(0))
        m_save->SetForegroundColour(*wxWHITE);
    // Where the host does not place it: the page's bottom right corner.
    const wxSize client = GetClientSize();
    // Leaves the margin on both sides: in a client area of 600 x 400 the 90 x 28 button goes to
    // 498, 360.
    m_save->Move(client.x - video_page::kSaveSize.x - video_page::kSaveMargin,
                 client.y - video_page::kSaveSize.y - video_page::kSaveMargin);

    // These are the leading controls of rows 0 to 6, where a label stands before an input; the
    // rows after them have no such label.
    settings_page::AlignLabelColumn(this, {video_page::IDC_STREAM_LABEL, video_page::IDC_DELAY_LABEL,
                                           video_page::IDC_POLLING_LABEL, video_page::IDC_VOICE_CLOSE_LABEL,
                                           video_page::IDC_VIDEO_CLOSE_LABEL, video_page::IDC_AUTO_CLOSE_LABEL,
                                           video_page::IDC_VIEW_COUNT_LABEL});
    m_rows.m_pParent = this;
    m_rows.m_nStartX = video_page::kRowStartX;
    m_rows.m_nStartY = video_page::kRowStartY;
    // Rows are added under their index in kRowControls, the number ShowRow is later called with.
    for (size_t row = 0; row < video_page::kRowControls.size(); ++row) {
        // The first control of a row gets the row gap, the others the control gap: in the delay
        // row the label gets 8 and the five controls after it get 6. The test compares ids, so an
        // id may stand only once in a row.
        for (int id : video_page::kRowControls[row])
            m_rows.AddCtrl(static_cast<int>(row), id,
                           id == video_page::kRowControls[row].front() ? video_page::kRowGap : video_page::kCtrlGap);
    }
}

void CDlgSysVideo::LayOutRows()
{
    m_rows.Arrange();
    Refresh();
}

// Like the two getters below, gives null when no window has the id or when it is of another kind.
// The page's own code uses the result unchecked, so an id passed here must have been created in
// CreateControls with the matching type.
CComboBox* CDlgSysVideo::GetCombo(int id) const { return dynamic_cast<CComboBox*>(FindWindow(id)); }
wxTextCtrl* CDlgSysVideo::GetEdit(int id) const { return dynamic_cast<wxTextCtrl*>(FindWindow(id)); }
wxCheckBox* CDlgSysVideo::GetCheck(int id) const { return dynamic_cast<wxCheckBox*>(FindWindow(id)); }

// Puts the opening values into the controls; TakeShown is its counterpart, and a new field of
// Shown needs a line in both. m_closeTimes must be set before the call.
void CDlgSysVideo::ShowValues(const sys_video_rules::Opening& opening)
{
    const sys_video_rules::Shown& shown = opening.shown;
    settings_page::FillCombo(GetCombo(video_page::IDC_STREAM), sys_video_rules::StreamList());
    GetCombo(video_page::IDC_STREAM)->SetCurSel(shown.streamIndex);
    // ChangeValue, unlike SetValue, sends no text event, so filling the page does not look like
    // typing.
    GetEdit(sys_video_rules::kCtrlDelayMin)->ChangeValue(shown.delayMinText);
    GetEdit(sys_video_rules::kCtrlDelayMax)->ChangeValue(shown.delayMaxText);
    GetEdit(sys_video_rules::kCtrlPolling)->ChangeValue(shown.pollingText);
    // The three combos share one list. In edition 3 it is empty and the indexes are -1, which
    // selects nothing.
    const std::pair<int, int> closeCombos[] = {{video_page::IDC_VOICE_CLOSE, shown.voiceCloseIndex},
                                               {video_page::IDC_VIDEO_CLOSE, shown.videoCloseIndex},
                                               {video_page::IDC_AUTO_CLOSE, shown.videoAutoCloseIndex}};
    for (const auto& [id, index] : closeCombos) {
        settings_page::FillCombo(GetCombo(id), m_closeTimes);
        GetCombo(id)->SetCurSel(index);
    }
    const sys_video_rules::ListItems views = sys_video_rules::ViewCountList();
    settings_page::FillCombo(GetCombo(video_page::IDC_VIEW_COUNT), views);
    // Turns the picture count into its position in the list: 8 is the third entry, index 2.
    GetCombo(video_page::IDC_VIEW_COUNT)->SetCurSel(settings_rules::FindByData(views, shown.viewCount));
    // Sets the pending count from the start, so a save without touching the combo hands back the
    // value shown.
    m_viewCount = shown.viewCount;
    GetCheck(video_page::IDC_RGB16)->SetValue(shown.rgb16);
    GetCheck(video_page::IDC_SOUND)->SetValue(shown.soundOpen);
    GetCheck(video_page::IDC_SAVE_PICTURE)->SetValue(shown.savePicture);
    GetCheck(video_page::IDC_WATERMARK)->SetValue(shown.watermark);
    GetCheck(video_page::IDC_OPEN_VIDEO)->SetValue(shown.openVideo);
    GetCheck(video_page::IDC_FORCE_DDRAW)->SetValue(shown.forceDdraw);
}

// Collects the controls as they stand, with the numbers still as text; parsing and range checks
// are left to sys_video_rules::Save.
sys_video_rules::Shown CDlgSysVideo::TakeShown() const
{
    sys_video_rules::Shown shown;
    shown.streamIndex = GetCombo(video_page::IDC_STREAM)->GetCurSel();
    shown.delayMinText = GetEdit(sys_video_rules::kCtrlDelayMin)->GetValue().ToStdWstring();
    shown.delayMaxText = GetEdit(sys_video_rules::kCtrlDelayMax)->GetValue().ToStdWstring();
    shown.pollingText = GetEdit(sys_video_rules::kCtrlPolling)->GetValue().ToStdWstring();
    shown.voiceCloseIndex = GetCombo(video_page::IDC_VOICE_CLOSE)->GetCurSel();
    shown.videoCloseIndex = GetCombo(video_page::IDC_VIDEO_CLOSE)->GetCurSel();
    shown.videoAutoCloseIndex = GetCombo(video_page::IDC_AUTO_CLOSE)->GetCurSel();
    // Taken from the pending count and not from the combo, since Shown holds the picture count
    // itself and not an index.
    shown.viewCount = m_viewCount;
    shown.rgb16 = GetCheck(video_page::IDC_RGB16)->GetValue();
    shown.soundOpen = GetCheck(video_page::IDC_SOUND)->GetValue();
    shown.savePicture = GetCheck(video_page::IDC_SAVE_PICTURE)->GetValue();
    shown.watermark = GetCheck(video_page::IDC_WATERMARK)->GetValue();
    shown.openVideo = GetCheck(video_page::IDC_OPEN_VIDEO)->GetValue();
    shown.forceDdraw = GetCheck(video_page::IDC_FORCE_DDRAW)->GetValue();
    return shown;
}

// Selects the stored times in the video and automatic close combos, replacing a choice there that
// was not saved. The voice combo is left alone. A time missing from the list shows the first
// entry.
void CDlgSysVideo::ShowCloseTimes()
{
    CConfigPelquinINI& store = video_page::Store();
    GetCombo(video_page::IDC_VIDEO_CLOSE)
        ->SetCurSel(sys_video_rules::CloseTimeIndex(m_closeTimes, store.ReadIniInt(INI_ID_VIDEO_COLSE)));
    GetCombo(video_page::IDC_AUTO_CLOSE)
        ->SetCurSel(sys_video_rules::CloseTimeIndex(m_closeTimes, store.ReadIniInt(INI_ID_VIDEO_AUTO_COLSE)));
}

// Decides first and acts afterwards: the rules return a refusal or a list of writes, then come the
// restart question, the writes, the drawing mode, the open video pages and the closing steps.
void CDlgSysVideo::Save()
{
    // Read afresh, so that changes are judged against what the store holds now and not against
    // what it held when the page opened.
    const sys_video_rules::Stored stored = sys_video_rules::ReadStored(video_page::Store());
    const sys_video_rules::SaveResult result = sys_video_rules::Save(m_context, stored, TakeShown());
    // A refusal ends the save before the restart question; nothing has been written and the
    // entered values stay on the page.
    if (result.refusal) {
        settings_page::ShowRefusal(this, *result.refusal);
        return;
    }
    // The restart question is a modal box: the page may be gone after it.
    const wxWeakRef<CDlgSysVideo> self(this);
    // From here on the page's members may be used only after a test of self. The result is a local
    // value, so the steps that need no page can still run.
    const int answer = m_restart(result.restartChanged ? 1 : 0, settings_rules::kRestartBitGeneral);
    // The writes do not depend on the answer, which is only handed on to FinishSave.
    settings_rules::ApplyWrites(video_page::Store(), result.writes);
    // Has to follow ApplyWrites, because the mode is read back from the store.
    if (result.setDdrawMode)
        VIDEODRAW_SetDdrawMode(video_page::Store().ReadIniInt(INI_ID_IS_FORCE_DDRAW));
    // The open video pages take the play priority, aspect and titles now;
    // the cells read the close times on their next check.
    settings_main::ISettingsMainWindow* main = self ? settings_main::GetSettingsMainWindow() : nullptr;
    // main is null when the page has gone, so SettingTargetFor never receives a dead page. The
    // target lives just for this statement.
    if (const std::unique_ptr<changed_setting::ITarget> target = main ? main->SettingTargetFor(this) : nullptr)
        target->Apply(changed_setting::Effect::VideoDisplaySettings);
    if (result.watermarkNote)
        ShowMsgTipById(sys_video_rules::kTextWatermarkNote, std::wstring(), kMsgTipNotice);
    // Tested once more, because FinishSave works on the page itself.
    if (self)
        settings_page::FinishSave(this, answer);
}

void CDlgSysVideo::OnSaveClicked(wxCommandEvent&) { Save(); }

// Keeps the entry's data, not its index: choosing the second entry makes the pending count 6.
// Without a valid selection the former count stays.
void CDlgSysVideo::OnViewCountChanged(wxCommandEvent& event)
{
    if (const std::optional<int> data =
            settings_rules::DataAt(sys_video_rules::ViewCountList(), GetCombo(video_page::IDC_VIEW_COUNT)->GetCurSel()))
        m_viewCount = *data;
    // Lets other handlers of the same event run too.
    event.Skip();
}
