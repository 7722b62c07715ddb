/*
 * Builds journal lines as JSON text and writes them to the open file. A JournalLine stays an
 * unclosed object while fields are appended, and Json adds the closing brace to a copy. Write
 * stamps and flushes each line under one lock, so lines from several threads stay whole and in
 * sequence order.
 */
#include "tools/platform-sim/request_journal.h"

#include <chrono>
#include <cstdio>

namespace sim {

namespace {

// A JSON string; bytes outside ASCII are taken as Latin-1 code points, so
// the line stays valid UTF-8 whatever code page a name came in.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// The steady clock has no calendar meaning, so only differences between two readings are of use.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

JournalLine::JournalLine(const std::string& kind) : m_text("{\"kind\":" + Quoted(kind)) {}

// The leading comma is always right, because the constructor has already written the kind.
void JournalLine::Name(const std::string& name)
{
    m_text += ',' + Quoted(name) + ':';
}

JournalLine& JournalLine::Text(const std::string& name, const std::string& value)
{
    Name(name);
    m_text += Quoted(value);
    return *this;
}

JournalLine& JournalLine::Number(const std::string& name, int64_t value)
{
    Name(name);
    m_text += std::to_string(value);
    return *this;
}

JournalLine& JournalLine::Flag(const std::string& name, bool value)
{
    Name(name);
    m_text += value ? "true" : "false";
    return *this;
}

JournalLine& JournalLine::Numbers(const std::string& name, const std::vector<int64_t>& values)
{
    Name(name);
    m_text += '[';
    for (size_t i = 0; i < values.size(); ++i)
        m_text += (i ? "," : "") + std::to_string(values[i]);
    m_text += ']';
    return *this;
}

JournalLine& JournalLine::Texts(const std::string& name, const std::vector<std::string>& values)
{
    Name(name);
    m_text += '[';
    for (size_t i = 0; i < values.size(); ++i)
        m_text += (i ? "," : "") + Quoted(values[i]);
    m_text += ']';
    return *this;
}

std::string JournalLine::Json() const
{
    return m_text + '}';
}

RequestJournal::~RequestJournal()
{
    if (m_file)
        std::fclose(m_file);
}

// Opening again closes the former file and restarts the sequence and the time, even if the new
// file cannot be opened.
bool RequestJournal::Open(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    m_sequence = 0;
    m_openedMs = NowMs();
    return m_file != nullptr;
}

bool RequestJournal::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_file != nullptr;
}

// Takes the line by value, so the stamps go into its own copy. Without a file the line is dropped
// and uses up no sequence number.
void RequestJournal::Write(JournalLine line)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_file)
        return;
    line.Number("seq", ++m_sequence).Number("ms", NowMs() - m_openedMs);
    const std::string text = line.Json() + '\n';
    std::fwrite(text.data(), 1, text.size(), m_file);
    // Without the flush the line could sit in the buffer while another process waits for it.
    std::fflush(m_file);
}

} // namespace sim
