// The provincial platform's side of the platform messaging.
#include "tools/platform-sim/chuan_platform.h"

#include "base/command_records.h"
#include "base/download_records.h"
#include "base/query_records.h"
#include "base/subs_records.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/query_server.h"
#include "tools/platform-sim/sim_wire.h"
#include "tools/platform-sim/subs_server.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

namespace sim {

namespace {

// Stands in the device id field of history queries and of the records that answer them. A history
// query for another device finds no messages.
constexpr char kChuanHistoryDevice[] = "@@NOTIFY_EVENT@@";
// The user text command of request type 6.
constexpr uint16_t kChuanUserTextCommand = 94;

// Packs the local time of secondsBack seconds ago. The tm fields count years from 1900 and months
// from 0, hence the two additions.
uint32_t ChuanNowPacked(int secondsBack = 0)
{
    const std::time_t now = std::time(nullptr) - secondsBack;
    std::tm parts{};
    localtime_r(&now, &parts);
    return GpsTimePack(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                       parts.tm_sec);
}

std::vector<uint8_t> ChuanU32s(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        PutRecord(out, &v, sizeof(v));
    return out;
}

struct ChuanHistoryEntry {
    int32_t sender = 0;
    int32_t receiver = 0;
    std::string text;
    uint32_t time = 0;
};

} // namespace

// The handlers set by Install and the public methods all work on this state, and lock guards every
// member below it. The mutex is not recursive, so a method that takes it must not be called while
// it is held.
struct ChuanPlatform::Impl {
    PlatformSim& sim;
    mutable std::mutex lock;
    // Keyed by id: setting an existing id replaces the entry, and the download lists users and
    // companies in rising id order.
    std::map<int32_t, ChuanUserInfo> users;
    std::map<int32_t, ChuanCompanyInfo> companies;
    int downloads = 0;
    uint8_t textResult = 0;
    bool textSilent = false;
    std::vector<ChuanSentText> sent;
    std::vector<ChuanHistoryEntry> history;
    std::vector<HistoryQuery> queries;
    std::string replyDevice;
    int32_t replyTo = 0;

    explicit Impl(PlatformSim& s) : sim(s) {}
};

// The starting directory is a small tree: company 100 at the top with 101 and 102 under it. The
// login user gets id 1 and shares company 101 with the dispatcher; the inspector is the one user
// who starts offline.
ChuanPlatform::ChuanPlatform(PlatformSim& sim, const std::string& loginUser) : m_impl(std::make_unique<Impl>(sim))
{
    SetCompany({100, "Provincial platform", 0, ""});
    SetCompany({101, "Dispatch centre", 100, ""});
    SetCompany({102, "Road transport office", 100, ""});
    SetUser({1, loginUser, 101, 1});
    SetUser({2, "dispatcher", 101, 1});
    SetUser({3, "inspector", 102, 0});
    SetUser({4, "supervisor", 102, 1});
}

ChuanPlatform::~ChuanPlatform() = default;

// Registers the handlers for the user directory, the text command and, with history set, the alarm
// query. They keep plain pointers to this object and its state, so it must outlive every call the
// servers make to them.
void ChuanPlatform::Install(bool history)
{
    Impl* d = m_impl.get();
    d->sim.Downloads().SetProvider(kDownTypeConfig, kDownCmdUserInfoEx,
                                   [this](const _tagNetHead&, const std::vector<uint8_t>&) {
                                       DownloadReply reply;
                                       // BuildUserInfo takes the lock itself, so it has to return
                                       // before the lock is taken here for the counter; the other
                                       // order would deadlock.
                                       reply.payload = BuildUserInfo();
                                       std::lock_guard<std::mutex> g(m_impl->lock);
                                       ++m_impl->downloads;
                                       return reply;
                                   });
    d->sim.Commands().SetProvider(6, kChuanUserTextCommand,
                                  [this, d](const _tagNetHead&, const std::vector<uint8_t>& payload, int attempt) {
                                      CommandAnswer answer;
                                      ChuanSentText reply;
                                      std::string replyDevice;
                                      int32_t replyTo = 0;
                                      {
                                          std::lock_guard<std::mutex> g(d->lock);
                                          // Only the first attempt is logged and can trigger a
                                          // reply, so a repeated command does not appear twice in
                                          // SentTexts. The result and the drop flag below are set
                                          // for every attempt.
                                          if (attempt == 1 && payload.size() >= sizeof(_tagMngCmdUserText)) {
                                              _tagMngCmdUserText body{};
                                              std::memcpy(&body, payload.data(), sizeof(body));
                                              reply = {body.nValue, FieldText(body.szText, sizeof(body.szText))};
                                              d->sent.push_back(reply);
                                              // A reply comes only to a text that was accepted,
                                              // that is, neither dropped nor answered with an
                                              // error result. An empty device means no automatic
                                              // reply.
                                              if (!d->textSilent && d->textResult == 0)
                                                  replyDevice = d->replyDevice;
                                              replyTo = d->replyTo;
                                          }
                                          answer.drop = d->textSilent;
                                          answer.result = d->textResult;
                                      }
                                      // Pushed after the lock is released, so it is not held while
                                      // the fleet and the subscription server do their work. The
                                      // roles are swapped: a text "hello" to user 2 comes back
                                      // from user 2 to the operator as "Re: hello".
                                      if (!replyDevice.empty())
                                          PushMessage(replyDevice, reply.user, replyTo, "Re: " + reply.text);
                                      return answer;
                                  });
    if (!history)
        return;
    // Takes over alarm queries to answer them from the messages stored by AddHistory. A payload
    // shorter than the fixed body gets an empty script and is not logged.
    d->sim.Queries().SetProvider(kQueryCmdAlarmMore, [d](const _tagNetHead&, const std::vector<uint8_t>& payload) {
        QueryScript script;
        _tagAlarmQuery body{};
        if (payload.size() < sizeof(body))
            return script;
        std::memcpy(&body, payload.data(), sizeof(body));
        HistoryQuery query;
        query.firstRow = body.nPage1;
        query.rowCount = body.nPage2;
        const size_t types = static_cast<size_t>(std::clamp(body.nTypeCount, 0, 16));
        size_t at = sizeof(body);
        // The offset moves on only past items that are present in full, so it never exceeds the
        // payload size and the unsigned subtraction cannot wrap.
        for (size_t i = 0; i < types && payload.size() - at >= kAlarmTypeEntryMore; ++i, at += kAlarmTypeEntryMore) {
            std::array<int32_t, 7> item{};
            std::memcpy(item.data(), payload.data() + at, sizeof(item));
            query.items.push_back(item);
        }
        // Only the first device id is read, from right behind the items taken above.
        if (body.nDevCount > 0 && payload.size() >= at + kQueryDevIdBytes)
            query.device = FieldText(reinterpret_cast<const char*>(payload.data() + at), kQueryDevIdBytes);
        std::lock_guard<std::mutex> g(d->lock);
        // Logged before the search, so HistoryQueries also shows queries that find nothing.
        d->queries.push_back(query);
        // These pointers into the history hold only while nothing is added to it, which is why the
        // lock is kept until the rows are copied out.
        std::vector<const ChuanHistoryEntry*> found;
        // An entry must equal an item in type, sub-type, sender and receiver; -1 is no wildcard
        // here. Two items, 1 to 2 and 2 to 1, fetch both directions of a conversation in the order
        // the messages were added. The break keeps an entry that fits several items from being
        // listed more than once.
        if (query.device == kChuanHistoryDevice)
            for (const ChuanHistoryEntry& entry : d->history)
                for (const auto& item : query.items)
                    if (item[0] == kChuanMessageType && item[1] == kChuanMessageSubType && item[3] == entry.sender &&
                        item[4] == entry.receiver) {
                        found.push_back(&entry);
                        break;
                    }
        // Sent even when nothing was found, and it counts all matches, not just the rows of the
        // page.
        script.records.push_back({kQueryKindAlarmCount, ChuanU32s({static_cast<uint32_t>(found.size()), 0, 0})});
        // Negative values become 0. With 5 matches, first row 3 and row count 10, rows 3 and 4 go
        // out; a row count of 0 gives the count record alone.
        const size_t first = static_cast<size_t>(std::max(query.firstRow, 0));
        const size_t count = static_cast<size_t>(std::max(query.rowCount, 0));
        for (size_t i = first; i < found.size() && i < first + count; ++i) {
            _tagGPSVehicleAlarm record{};
            CopyText(record.szDevIDNO, kChuanHistoryDevice);
            record.sAlarmType = kChuanMessageType;
            record.sSubType = kChuanMessageSubType;
            record.nParam1 = found[i]->sender;
            record.nParam2 = found[i]->receiver;
            record.AlarmTime = found[i]->time;
            CopyText(record.szDesc, found[i]->text);
            std::vector<uint8_t> bytes(sizeof(record));
            std::memcpy(bytes.data(), &record, sizeof(record));
            script.records.push_back({kQueryKindAlarm, std::move(bytes)});
        }
        return script;
    });
}

void ChuanPlatform::SetUser(const ChuanUserInfo& user)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->users[user.id] = user;
}

void ChuanPlatform::RemoveUser(int32_t id)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->users.erase(id);
}

void ChuanPlatform::SetCompany(const ChuanCompanyInfo& company)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->companies[company.id] = company;
}

std::vector<ChuanUserInfo> ChuanPlatform::Users() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    std::vector<ChuanUserInfo> out;
    for (const auto& [id, user] : m_impl->users)
        out.push_back(user);
    return out;
}

int ChuanPlatform::Downloads() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->downloads;
}

// Lays out the header, then all users, then all companies. One lock covers the whole build, so the
// counts in the header agree with the rows that follow even if another thread changes the
// directory.
std::vector<uint8_t> ChuanPlatform::BuildUserInfo() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    _tagDownUserInfoExRet head{};
    head.uiUsers = static_cast<uint32_t>(m_impl->users.size());
    head.uiGroups = static_cast<uint32_t>(m_impl->companies.size());
    std::vector<uint8_t> out;
    PutRecord(out, &head, sizeof(head));
    for (const auto& [id, info] : m_impl->users) {
        _tagChuanUser user{};
        user.nID = info.id;
        CopyText(user.szName, info.name);
        user.nCompanyID = info.company;
        user.nOnline = info.online;
        PutRecord(out, &user, sizeof(user));
    }
    for (const auto& [id, info] : m_impl->companies) {
        _tagChuanCompany company{};
        company.nID = info.id;
        CopyText(company.szName, info.name);
        company.nParentID = info.parent;
        CopyText(company.szNameEx, info.second);
        PutRecord(out, &company, sizeof(company));
    }
    return out;
}

// Applies to every later text until set again. Silence wins over the result: the command is then
// dropped and no automatic reply is sent.
void ChuanPlatform::SetTextResult(uint8_t result, bool silent)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->textResult = result;
    m_impl->textSilent = silent;
}

// Stays in force for all later accepted texts; an empty device turns the replies off.
void ChuanPlatform::SetAutoReply(const std::string& device, int32_t operatorUser)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->replyDevice = device;
    m_impl->replyTo = operatorUser;
}

std::vector<ChuanSentText> ChuanPlatform::SentTexts() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->sent;
}

// Starts from the fleet's alarm record for the device and puts the message into it: sender and
// receiver in the two parameters, the text in the description, the time set to now. History rows
// use the same fields.
_tagGPSVehicleAlarm ChuanPlatform::MessageRecord(const std::string& device, int32_t sender, int32_t receiver,
                                                 const std::string& text) const
{
    _tagGPSVehicleAlarm record = m_impl->sim.GetFleet().AlarmRecord(device, kChuanMessageType, kChuanMessageSubType);
    record.nParam1 = sender;
    record.nParam2 = receiver;
    record.AlarmTime = ChuanNowPacked();
    CopyText(record.szDesc, text);
    return record;
}

// Takes no lock of its own, so the text handler can call it once it has let go of the lock. The
// result is that of PushRecord.
int ChuanPlatform::PushMessage(const std::string& device, int32_t sender, int32_t receiver, const std::string& text)
{
    const _tagGPSVehicleAlarm record = MessageRecord(device, sender, receiver, text);
    return m_impl->sim.Subs().PushRecord(kSubsKindAlarm, device, &record, sizeof(record));
}

void ChuanPlatform::AddHistory(int32_t sender, int32_t receiver, const std::string& text)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // Spaces messages added in a quick run one second apart, oldest first: the first is dated 3600
    // seconds back, the eleventh 3590. From 3500 stored entries on the distance stays at 100
    // seconds, so no message is dated in the future.
    const int back = static_cast<int>(3600 - std::min<size_t>(m_impl->history.size(), 3500));
    m_impl->history.push_back({sender, receiver, text, ChuanNowPacked(back)});
}

std::vector<ChuanPlatform::HistoryQuery> ChuanPlatform::HistoryQueries() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->queries;
}

} // namespace sim
