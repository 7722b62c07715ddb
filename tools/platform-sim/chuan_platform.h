#pragma once
// The provincial platform's side of the platform messaging: its users and
// companies (the user-information download 6/92, changing between downloads
// by script), the texts the client sends them (6/94, recorded and answered
// by script), platform messages pushed as type-113 sub-type-43 alarms, and
// the message history that the alarm query on the pseudo device
// "@@NOTIFY_EVENT@@" pages through. Install() puts its answers in place of
// the fleet's on one simulator. Thread-safe.
#include "base/chuan_records.h"
#include "base/status_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class PlatformSim;

struct ChuanUserInfo {
    int32_t id = 0;
    std::string name;
    int32_t company = 0;
    int32_t online = 0;           // written whole: tests set bits above the low byte
};

struct ChuanCompanyInfo {
    int32_t id = 0;
    std::string name;
    int32_t parent = 0;
    std::string second;
};

// One text the client sent.
struct ChuanSentText {
    int32_t user = 0;
    std::string text;
};

class ChuanPlatform {
public:
    // The demo's users and companies; user 1 is named like the demo login.
    explicit ChuanPlatform(PlatformSim& sim, const std::string& loginUser = "admin");
    ~ChuanPlatform();
    ChuanPlatform(const ChuanPlatform&) = delete;
    ChuanPlatform& operator=(const ChuanPlatform&) = delete;

    // Answers the user-information download, the user texts and (with
    // history) the alarm query of the history.
    void Install(bool history = true);

    // ---- directory
    void SetUser(const ChuanUserInfo& user);
    void RemoveUser(int32_t id);
    void SetCompany(const ChuanCompanyInfo& company);
    std::vector<ChuanUserInfo> Users() const;
    int Downloads() const;
    std::vector<uint8_t> BuildUserInfo() const;

    // ---- texts from the client
    // The result code of the next texts (0 success); silent: no reply.
    void SetTextResult(uint8_t result, bool silent = false);
    std::vector<ChuanSentText> SentTexts() const;
    // Each user answers every accepted text with "Re: <text>", pushed on the
    // alarm links following device to the operator's platform user; an
    // empty device: no answers.
    void SetAutoReply(const std::string& device, int32_t operatorUser);

    // ---- messages to the client
    // The 748-byte alarm record of a message; device names the record's device.
    _tagGPSVehicleAlarm MessageRecord(const std::string& device, int32_t sender, int32_t receiver,
                                      const std::string& text) const;
    // Pushes a message on the alarm links following device; the links reached.
    int PushMessage(const std::string& device, int32_t sender, int32_t receiver, const std::string& text);

    // ---- history
    // Adds a past message between two users.
    void AddHistory(int32_t sender, int32_t receiver, const std::string& text);
    // The queries of the history: first row and row count, in order.
    struct HistoryQuery {
        int32_t firstRow = 0;
        int32_t rowCount = 0;
        std::vector<std::array<int32_t, 7>> items;
        std::string device;
    };
    std::vector<HistoryQuery> HistoryQueries() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
