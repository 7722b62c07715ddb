#pragma once
// The server's record of what it took (platform-sim --record FILE): one JSON
// object a line per request or session, written and flushed as it happens,
// so that a test driving the real program from outside can wait for what
// the program asked of the platform. Thread-safe; without a file it writes
// nothing.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// One line of the record: {"kind":KIND, then the fields in the order added}.
class JournalLine {
public:
    explicit JournalLine(const std::string& kind);
    JournalLine& Text(const std::string& name, const std::string& value);
    JournalLine& Number(const std::string& name, int64_t value);
    JournalLine& Flag(const std::string& name, bool value);
    JournalLine& Numbers(const std::string& name, const std::vector<int64_t>& values);
    JournalLine& Texts(const std::string& name, const std::vector<std::string>& values);
    // The object's text, without the line end.
    std::string Json() const;

private:
    void Name(const std::string& name);
    std::string m_text;
};

class RequestJournal {
public:
    RequestJournal() = default;
    ~RequestJournal();
    RequestJournal(const RequestJournal&) = delete;
    RequestJournal& operator=(const RequestJournal&) = delete;

    // Creates (or empties) the file; false when it cannot be written.
    bool Open(const std::string& path);
    bool IsOpen() const;
    // Adds "seq" (from 1) and "ms" (since the journal opened) and writes the line.
    void Write(JournalLine line);

private:
    mutable std::mutex m_lock;
    std::FILE* m_file = nullptr;
    int64_t m_sequence = 0;
    int64_t m_openedMs = 0;
};

} // namespace sim
