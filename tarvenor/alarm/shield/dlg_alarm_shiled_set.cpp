// The alarm shield page.
#include "tarvenor/alarm/shield/dlg_alarm_shiled_set.h"

#include "base/command_records.h"
#include "controls/base/language.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_type_table.h"
#include "tarvenor/shell/services/edition_hooks.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/button.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kShieldEdgeMargin = 20; // buttons from the right and bottom edges
constexpr int kShieldButtonGap = 10;
constexpr int kShieldListMargin = 10;
constexpr int kShieldNumberWidth = 30;
constexpr int kShieldCheckWidth = 60;
// Width kept back from the name column: the number and tick columns take 30 + 60 = 90 of it, which
// leaves 30 spare.
constexpr int kShieldFixedColumns = 120;

wxString ShieldText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

bool ShieldEdition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

CVMgrDeviceUserAlarmShield& UserShield() { return *CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance(); }

// Asks the shield anew for each key. BuildRows and RetickRows take it as their test, so the ticks
// show the shield as it stands at that fill or retick.
bool IsShielded(int key) { return UserShield().FindAlarmType(key) != 0; }

} // namespace

// The controls are built before the handlers that use them are bound, and are placed once at the
// end. The list gets its columns here but no rows, so a page that is built and not yet shown has
// read no alarm types.
CDlgAlarmShiledSet::CDlgAlarmShiledSet(wxWindow* parent)
    : CSettingsPage(parent, kTemplateId),
      m_rules(std::make_unique<alarm_shield::CAlarmShieldRules>(*CStaticObject<CConfigPelquinINI>::GetInstance(), UserShield())),
      m_edition18(ShieldEdition(18))
{
    SetLabel(ShieldText(alarm_shield::kTextTitle));
    m_list = new CMultiListCtrl(this, alarm_shield::kIdList, wxPoint(kShieldListMargin, kShieldListMargin), wxSize(400, 300));
    m_list->InsertColumn(kColumnNumber, L"##", LVCFMT_LEFT, kShieldNumberWidth);
    m_list->InsertColumn(kColumnShield, ShieldText(alarm_shield::kTextColumnShield), LVCFMT_CENTER, kShieldCheckWidth);
    m_list->InsertColumn(kColumnName, ShieldText(alarm_shield::kTextColumnName), LVCFMT_LEFT, 400 - kShieldFixedColumns);
    m_reload = new wxButton(this, alarm_shield::kIdReload, ShieldText(alarm_shield::kTextReload));
    m_apply = new wxButton(this, alarm_shield::kIdApply, ShieldText(alarm_shield::kTextApply));
    m_exit = new wxButton(this, alarm_shield::kIdExit, ShieldText(alarm_shield::kTextExit));
    // Hiding the button, not just disabling it, lets PlaceControls move the apply button into its
    // place. Esc still leads to Exit().
    if (m_edition18) {
        m_exit->Disable();
        m_exit->Hide();
        m_list->SetBackgroundColour(*wxWHITE);
    }
    m_rules->SetEditions({ShieldEdition(16), m_edition18});

    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    m_reload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Retick(); });
    m_exit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Exit(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Exit();
        else
            event.Skip();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Hiding raises the same event, so the shown state is tested. Outside edition 18 the first
        // fill clears m_refill, and later showings keep the rows and ticks they find.
        if (event.IsShown() && m_refill)
            FillList();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        PlaceControls();
    });
    OnMessage(alarm_shield::UM_SHIELD_ANSWER, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnAnswer(payload);
        return LRESULT(0);
    });
    // The container tells the page it was selected; the show itself fills it.
    OnMessage(settings_msg::UM_SHIELD_PAGE_SHOWN, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
    PlaceControls();
    // Hidden until a host shows it: the showing fills the list.
    Hide();
}

// The rules release a pending request before the list and its rows go.
CDlgAlarmShiledSet::~CDlgAlarmShiledSet() { m_rules.reset(); }

// Rebuilds m_rows and the list together, in the same order. ShowTicks and ReadTicks match the two
// by index alone, so a row added to, removed from or sorted in only one of them would move ticks
// to other types.
void CDlgAlarmShiledSet::FillList()
{
    // Edition 18 shows the page in the work area and refills at every showing.
    if (!m_edition18)
        m_refill = false;
    ++m_fillCount;
    // A source given to SetTypeSource replaces the alarm store's table.
    const std::vector<_tagAlarmTypeName> types =
        m_types ? m_types() : CAlarmDataManager::GetInstance()->GetAlarmTypeList();
    const bool noGps = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_NO_ALARM_NO_GPS) != 0;
    m_rows = alarm_shield::BuildRows(types, &IsShielded, m_edition18, noGps);
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int row = static_cast<int>(i);
        const alarm_shield::ShieldRow& shieldRow = m_rows[i];
        // List rows count from 0 and the shown numbers from 1, so row 0 reads "1".
        m_list->InsertItem(row, wxString::Format(L"%d", row + 1));
        const std::wstring name = shieldRow.hasRecord
                                      ? FieldText(shieldRow.record.szName, std::size(shieldRow.record.szName))
                                      : CLanguage::GetInstance()->GetString(alarm_shield::kTextNoGps);
        m_list->SetItemText(row, kColumnName, wxString(name));
    }
    ShowTicks();
}

void CDlgAlarmShiledSet::ShowTicks()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_list->SetCheckbox(static_cast<int>(i), kColumnShield, m_rows[i].checked ? 1 : 0);
}

// Clicks change only the list. This brings them into m_rows, so it has to run before the rows go
// to the rules.
void CDlgAlarmShiledSet::ReadTicks()
{
    // The smaller count bounds the loop, so neither side is read past its end if the two differ.
    const int count = std::min<int>(m_list->GetItemCount(), static_cast<int>(m_rows.size()));
    for (int row = 0; row < count; ++row)
        m_rows[static_cast<size_t>(row)].checked = m_list->GetCheckbox(row, kColumnShield) == 1;
}

// Drops unsaved clicks on the alarm types by ticking them from the shield again. The ticks are
// read first for the row without a record: RetickRows passes over it, so ShowTicks would otherwise
// put back its old state.
void CDlgAlarmShiledSet::Retick()
{
    ReadTicks();
    alarm_shield::RetickRows(m_rows, &IsShielded);
    ShowTicks();
}

void CDlgAlarmShiledSet::Apply()
{
    ReadTicks();
    // The request carries the page's id for its answer, and the parent's id is needed for closing,
    // so both are set before either apply path runs.
    m_rules->SetTargets(GetTargetId(), wnd::TargetOf(GetParent()));
    alarm_shield::PageEffects effects;
    // Edition 16's hook stores the choice locally in place of the request.
    const int hooked = CVersionForUndefine::GetInstance()->ApplyAlarmShield(
        [&] { effects = m_rules->StoreLocally(m_rows); });
    if (!hooked)
        effects = m_rules->Apply(m_rows);
    ShowEffects(effects);
}

// The payload is only peeked at, so the message still belongs to it after this call.
void CDlgAlarmShiledSet::OnAnswer(wnd::MessagePayload& payload)
{
    m_rules->SetTargets(GetTargetId(), wnd::TargetOf(GetParent()));
    const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    const alarm_shield::PageEffects effects = m_rules->OnAnswer(message);
    // An answer to no pending request must not touch the button, which may be showing the state of
    // a newer request.
    if (!effects.ignored)
        ShowEffects(effects);
}

void CDlgAlarmShiledSet::ShowEffects(const alarm_shield::PageEffects& effects)
{
    m_apply->SetLabel(ShieldText(effects.buttonTextId));
    m_apply->Enable(effects.buttonEnabled);
    if (effects.messageTextId != 0)
        ShowMsgTipById(effects.messageTextId, std::wstring(), kMsgTipNotice);
    // The page is hidden, not destroyed, so the same object can be shown again.
    if (effects.closePage)
        Hide();
}

void CDlgAlarmShiledSet::Exit()
{
    if (const wnd::TargetId parent = wnd::TargetOf(GetParent()))
        wnd::Post(parent, alarm_shield::UM_CLOSE_CONTAINER, 0, 0);
}

// Lays the buttons out from the right edge leftwards: exit, apply, reload. The list takes the
// space above them.
void CDlgAlarmShiledSet::PlaceControls()
{
    if (!m_list || !m_apply)
        return;
    const wxSize client = GetClientSize();
    int right = client.x - kShieldEdgeMargin;
    int buttonHeight = 0;
    for (wxButton* button : {m_exit, m_apply, m_reload}) {
        // A hidden button takes no width and adds no gap, so the next one moves to the right edge.
        if (!button->IsShown())
            continue;
        const wxSize size = button->GetBestSize();
        buttonHeight = std::max(buttonHeight, size.y);
        button->SetSize(right - size.x, client.y - kShieldEdgeMargin - size.y, size.x, size.y);
        right -= size.x + kShieldButtonGap;
    }
    // The floors keep sizes positive in a tiny window: at least 160 wide, which leaves the name
    // column 40. A client of 500 x 400 with buttons 25 high gives a list of 480 x 335 and a name
    // column of 360. The list then ends at 345 and the buttons start at 355, the gap of 10.
    const int listWidth = std::max(kShieldFixedColumns + 40, client.x - 2 * kShieldListMargin);
    const int listHeight =
        std::max(40, client.y - kShieldListMargin - kShieldEdgeMargin - buttonHeight - kShieldButtonGap);
    m_list->SetSize(kShieldListMargin, kShieldListMargin, listWidth, listHeight);
    m_list->SetColumnWidth(kColumnName, listWidth - kShieldFixedColumns);
}
