// The alarm shield page's rules.
#include "tarvenor/alarm/shield/alarm_shield_rules.h"

#include "base/command_records.h"
#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libsvrlink/svrlink_command.h"

namespace alarm_shield {

namespace {

void ReleaseShieldAnswer(void* message) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message)); }

bool HasName(const _tagAlarmTypeName& type) { return type.szName[0] != u'\0'; }

} // namespace

std::vector<ShieldRow> BuildRows(const std::vector<_tagAlarmTypeName>& types,
                                 const std::function<bool(int key)>& shielded, bool edition18, bool noGpsShielded)
{
    std::vector<ShieldRow> rows;
    for (const _tagAlarmTypeName& type : types) {
        // A type without a name, or with start type 0, gets no row, so row positions do not match
        // positions in types.
        if (!HasName(type) || type.nStartType == 0)
            continue;
        ShieldRow row;
        row.hasRecord = true;
        row.record = type;
        // An empty function counts as nothing shielded, instead of being called.
        row.checked = shielded && shielded(type.nStartType);
        rows.push_back(row);
    }
    // The no-GPS row has no record and must stay last: Apply reads its tick through rows.back(),
    // while CollectChoice and RetickRows leave it out because hasRecord is false.
    if (edition18) {
        ShieldRow noGps;
        noGps.checked = noGpsShielded;
        rows.push_back(noGps);
    }
    return rows;
}

void RetickRows(std::vector<ShieldRow>& rows, const std::function<bool(int key)>& shielded)
{
    for (ShieldRow& row : rows)
        if (row.hasRecord)
            row.checked = shielded && shielded(row.record.nStartType);
}

ShieldChoice CollectChoice(const std::vector<ShieldRow>& rows)
{
    ShieldChoice choice;
    // Fills the number list and the text together, so what is sent, what is written to the
    // settings and what is kept in memory name the same types.
    auto add = [&choice](int32_t type) {
        choice.types.push_back(type);
        COMMON_AddStringStatus(choice.text, std::to_wstring(type), L",");
    };
    for (const ShieldRow& row : rows) {
        if (!row.checked || !row.hasRecord)
            continue;
        add(row.record.nStartType);
        // An end type of -1 means there is none. Ticked rows with start and end 11, 61 and 7, -1
        // give the types 11, 61, 7.
        if (row.record.nEndType != -1)
            add(row.record.nEndType);
    }
    return choice;
}

CAlarmShieldRules::CAlarmShieldRules(CConfigPelquinINI& settings, CVMgrDeviceUserAlarmShield& shield)
    : m_settings(settings), m_shield(shield)
{
}

CAlarmShieldRules::~CAlarmShieldRules() { ReleaseRequest(); }

void CAlarmShieldRules::SetTargets(wnd::TargetId page, wnd::TargetId parent)
{
    // The page id is handed to the library with each request, so the targets must be set before
    // Apply for the answer to reach the page.
    m_page = page;
    m_parent = parent;
}

void CAlarmShieldRules::ReleaseRequest()
{
    // A non-null m_request also serves as the mark that an answer is awaited, so it is cleared
    // together with the release.
    if (m_request) {
        SVRLINK_MCReleaseHandle(m_request);
        m_request = nullptr;
    }
}

bool CAlarmShieldRules::StoreChoice()
{
    // The text is written first; if that fails, the list in memory keeps its former types and does
    // not run ahead of what is stored.
    if (!m_shield.WriteAlarmShield(m_choice.text))
        return false;
    m_shield.SetListAlarmShield(m_choice.types.data(), static_cast<int>(m_choice.types.size()));
    return true;
}

void CAlarmShieldRules::PostCloseToParent() const
{
    if (m_parent != wnd::kNoTarget)
        wnd::Post(m_parent, UM_CLOSE_CONTAINER, 0, 0);
}

PageEffects CAlarmShieldRules::StoreLocally(const std::vector<ShieldRow>& rows)
{
    PageEffects effects;
    // With a request pending, the press only drops it and its choice; nothing is stored until the
    // next press.
    if (m_request) {
        ReleaseRequest();
        m_choice = {};
        return effects;
    }
    m_choice = CollectChoice(rows);
    if (StoreChoice())
        effects.messageTextId = kTextSaved;
    return effects;
}

PageEffects CAlarmShieldRules::Apply(const std::vector<ShieldRow>& rows)
{
    if (m_editions.edition16)
        return StoreLocally(rows);
    // This setting is kept locally and is not part of the list sent to the server. It is written
    // before the pending request is looked at, so a press that abandons a request still saves the
    // tick.
    if (m_editions.edition18 && !rows.empty())
        m_settings.WriteIniInt(INI_ID_NO_ALARM_NO_GPS, rows.back().checked ? 1 : 0);
    PageEffects effects;
    if (m_request) {
        // A second press abandons the request: its answer, if one is still
        // on its way, finds no request and stores nothing.
        ReleaseRequest();
        m_choice = {};
        return effects;
    }
    // Kept as a member because it is stored only when the server accepts; ticks changed in the
    // meantime do not alter what OnAnswer saves.
    m_choice = CollectChoice(rows);
    SVRLINK_MCHANDLE handle = nullptr;
    // With nothing ticked the call gets a null pointer and a count of 0.
    const int32_t* types = m_choice.types.empty() ? nullptr : m_choice.types.data();
    const int sent = SVRLINK_MCSetUsrAlarmShield(types, static_cast<int>(m_choice.types.size()),
                                                 reinterpret_cast<void*>(static_cast<uintptr_t>(m_page)),
                                                 &CAlarmShieldRules::AnswerCallback, &handle);
    // A handle may have been filled in even though the call was refused, so it is released here.
    // m_request stays null, and the next press starts a new request.
    if (sent != 0) {
        if (handle)
            SVRLINK_MCReleaseHandle(handle);
        effects.messageTextId = kTextFailed;
        return effects;
    }
    m_request = handle;
    effects.buttonTextId = kTextApplying;
    effects.buttonEnabled = false;
    return effects;
}

PageEffects CAlarmShieldRules::OnAnswer(const _tagMngCmdMsg* message)
{
    PageEffects effects;
    // Comparing handles keeps a late answer to an abandoned request from being taken for the
    // current one. The message is only read here; releasing it stays with the caller.
    if (!message || !m_request || message->hCommand != m_request) {
        effects.ignored = true;
        return effects;
    }
    // A refusal drops the request without storing, so the settings and the list in memory stay as
    // they were.
    if (message->nResult != 0) {
        ReleaseRequest();
        effects.messageTextId = kTextFailed;
    } else {
        if (StoreChoice())
            effects.messageTextId = kTextSaved;
        ReleaseRequest();
        effects.closePage = !m_editions.edition18;
    }
    // The parent is told after a refusal as well as after success; ignored answers have returned
    // before this point.
    PostCloseToParent();
    return effects;
}

void CAlarmShieldRules::AnswerCallback(_tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    // Turns the user value back into the id Apply passed. Work on the answer is left to whoever
    // handles the posted message, which carries the pointer in wParam and its ownership in the
    // payload.
    const auto page = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    // A refused post leaves the payload here, which releases the message.
    wnd::Post(page, UM_SHIELD_ANSWER, reinterpret_cast<WPARAM>(message), 0,
              wnd::MessagePayload::Handle(message, &ReleaseShieldAnswer));
}

} // namespace alarm_shield
