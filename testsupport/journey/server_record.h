#pragma once
// The platform server's record (platform-sim --record FILE): one JSON object
// a line for each session start and end, device command, record search and
// download it took. The journey reads what has been written so far and
// waits (bounded) for a line that matches.
#include <json/json.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace journey {

using RecordMatch = std::function<bool(const Json::Value&)>;

// Lines of one kind whose named fields hold the given values
// (Kind("live-open", {{"device", "10001"}, {"channel", 2}})).
RecordMatch Kind(const std::string& kind, const std::vector<std::pair<std::string, Json::Value>>& fields = {});

class ServerRecord {
public:
    explicit ServerRecord(std::string path);

    // Every whole line written so far, parsed (lines that do not parse are left out).
    std::vector<Json::Value> Lines() const;
    std::vector<Json::Value> Matching(const RecordMatch& match) const;
    size_t Count(const RecordMatch& match) const { return Matching(match).size(); }
    // Waits until at least count lines match; the first matching line then.
    std::optional<Json::Value> WaitFor(const RecordMatch& match,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20),
                                       size_t count = 1) const;
    // The last lines, for a failure's message.
    std::string Tail(size_t lines = 20) const;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace journey
