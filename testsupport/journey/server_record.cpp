/*
 * Reads the record file afresh at each look and picks out lines with a predicate. Lines parses the
 * file, Matching filters its result, and WaitFor repeats Matching until enough lines are there or
 * the time is up. The path is the only state, so nothing is cached between calls, and a file that
 * cannot be opened reads as no lines.
 */
#include "testsupport/journey/server_record.h"

#include "testsupport/journey/child_process.h"

#include <fstream>
#include <memory>
#include <thread>

namespace journey {

namespace {
constexpr auto kRecordPoll = std::chrono::milliseconds(100);

// Numbers by value, whatever integer kind the reader chose.
bool SameValue(const Json::Value& a, const Json::Value& b)
{
    // Json::Value's own == is false across types: an int 2 and a real 2.0 match only as doubles.
    if (a.isNumeric() && b.isNumeric() && !a.isBool() && !b.isBool())
        return a.asDouble() == b.asDouble();
    return a == b;
}
} // namespace

RecordMatch Kind(const std::string& kind, const std::vector<std::pair<std::string, Json::Value>>& fields)
{
    return [kind, fields](const Json::Value& line) {
        if (line.get("kind", "").asString() != kind)
            return false;
        // isMember comes first because an absent name reads as null, which would equal a wanted
        // null.
        for (const auto& [name, value] : fields)
            if (!line.isMember(name) || !SameValue(line[name], value))
                return false;
        return true;
    };
}

ServerRecord::ServerRecord(std::string path) : m_path(std::move(path)) {}

std::vector<Json::Value> ServerRecord::Lines() const
{
    std::vector<Json::Value> lines;
    std::ifstream in(m_path, std::ios::binary);
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string text;
    while (std::getline(in, text)) {
        // A line still being written has no end yet.
        if (in.eof())
            break;
        Json::Value value;
        std::string errors;
        if (reader->parse(text.data(), text.data() + text.size(), &value, &errors))
            lines.push_back(std::move(value));
    }
    return lines;
}

std::vector<Json::Value> ServerRecord::Matching(const RecordMatch& match) const
{
    std::vector<Json::Value> out;
    for (Json::Value& line : Lines())
        if (match(line))
            out.push_back(std::move(line));
    return out;
}

std::optional<Json::Value> ServerRecord::WaitFor(const RecordMatch& match, std::chrono::milliseconds timeout,
                                                 size_t count) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::vector<Json::Value> found = Matching(match);
        // Needs one match even for count 0, since front() needs an element. With count 2 the
        // result is still the first match in the file, not the second.
        if (found.size() >= count && !found.empty())
            return found.front();
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(kRecordPoll);
    }
}

std::string ServerRecord::Tail(size_t lines) const
{
    return FileTail(m_path, lines);
}

} // namespace journey
