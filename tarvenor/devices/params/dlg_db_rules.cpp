/*
 * Holds what one panel page works on (vehicle id, check-post record and row index, alarm list) and
 * derives the title and the start messages from it on demand. The setters have to run before
 * InitMessages, which hands out addresses of this state rather than copies. What the panel sends
 * back passes through ReportState, which turns the held alarms into ids, or through
 * WriteCheckPostAnswer, which uses the stored index.
 */
#include "tarvenor/devices/params/dlg_db_rules.h"

#include "tarvenor/alarm/checkpost/check_post_list.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// Language ids of the titles of kinds 0..35 (0: none); 11 is formatted.
constexpr int kDbTitleIds[] = {83002, 83003, 83004, 83005, 83007, 83008, 83009, 83010, 83011, 83013,
                               83014, 84134, 83015, 83016, 83017, 83018, 83019, 83020, 83021, 83022,
                               83023, 83025, 83026, 83029, 83028, 83027, 83030, 83032, 83033, 83034,
                               83035, 83037, 83040, 83042, 83043, 83044};

constexpr size_t kDbAnswerBytes = 255;

} // namespace

void CDlgDBRules::AppendAlarmRecords(const _tagGPSVehicleAlarm* records, int count)
{
    if (!records || count <= 0)
        return;
    m_alarms.insert(m_alarms.end(), records, records + count);
}

void CDlgDBRules::SetAlarmRecords(const _tagGPSVehicleAlarm* records, int count)
{
    m_alarms.clear();
    AppendAlarmRecords(records, count);
}

std::wstring CDlgDBRules::Title(const std::function<std::wstring(int)>& text) const
{
    constexpr int kTitled = static_cast<int>(std::size(kDbTitleIds));
    // Tested before the table lookup, because kind 11 has an entry there too and would lose its
    // count. With three alarms held, the text of 84134 is followed by " - (3)".
    if (m_kind == kAlarmHandling) {
        wchar_t title[256];
        std::swprintf(title, std::size(title), L"%ls - (%d)", text(84134).c_str(), static_cast<int>(m_alarms.size()));
        return title;
    }
    if (m_kind >= 0 && m_kind < kTitled)
        return text(kDbTitleIds[m_kind]);
    switch (m_kind) {
    case 36: return L"夜间驾驶参数设置";
    case 37: return L"禁止驾驶参数设置";
    case 38: return L"参数配置(常用)";
    default: return {};
    }
}

std::vector<CDlgDBRules::PanelMessage> CDlgDBRules::InitMessages() const
{
    constexpr uint32_t kVehicle = 0x3403, kCheckPostRecord = 0x3408, kAlarms = 0x3413;
    const PanelMessage vehicle{kVehicle, 1, m_vehicleId};
    // The address holds only while m_alarms is unchanged: a later append may move the vector's
    // storage, so the messages must be used before that. An empty list gives count 0 and address
    // 0.
    const PanelMessage alarms{kAlarms, m_alarms.size(),
                              m_alarms.empty() ? 0 : reinterpret_cast<intptr_t>(m_alarms.data())};
    switch (m_kind) {
    case kAlarmHandling: return {alarms};
    case kCheckPost: return {{kCheckPostRecord, 1, reinterpret_cast<intptr_t>(&m_checkPost)}, alarms};
    case kPlatformMessage:
    case kAlarmReport: return {alarms, vehicle};
    default: return {vehicle};
    }
}

std::vector<AlarmIdKey> CDlgDBRules::ReportState(int flag)
{
    m_reportedState = flag;
    std::vector<AlarmIdKey> ids;
    ids.reserve(m_alarms.size());
    for (const _tagGPSVehicleAlarm& alarm : m_alarms)
        ids.push_back(AlarmIdKey::Of(alarm));
    return ids;
}

std::string CDlgDBRules::AnswerText(const char* answer)
{
    if (!answer)
        return {};
    return std::string(answer, strnlen(answer, kDbAnswerBytes));
}

bool CDlgDBRules::WriteCheckPostAnswer(CCheckPostList& list, const char* answer) const
{
    if (m_checkPostIndex < 0)
        return false;
    return list.SetAnswer(m_checkPostIndex, AnswerText(answer));
}

_tagCheckPostPanelRecord CDlgDBRules::CheckPostFromAlarm(const _tagGPSVehicleAlarm& alarm)
{
    _tagCheckPostPanelRecord record{};
    std::memcpy(record.szSender, alarm.szDesc, strnlen(alarm.szDesc, sizeof record.szSender));
    record.nQueryId = alarm.nParam2;
    // The query text runs from szText to the record's end; never past it.
    constexpr size_t kQueryOffset = offsetof(_tagGPSVehicleAlarm, szText);
    constexpr size_t kQueryRoom = sizeof(_tagGPSVehicleAlarm) - kQueryOffset;
    const char* query = reinterpret_cast<const char*>(&alarm) + kQueryOffset;
    // The copy is capped at one byte less than szQuery, so the zeroed record keeps a final zero
    // even when the query text fills all its room.
    std::memcpy(record.szQuery, query, std::min(strnlen(query, kQueryRoom), sizeof record.szQuery - 1));
    return record;
}
