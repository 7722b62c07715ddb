#include "tarvenor/app/application/toolkit_diagnostics.h"

#include "base/log_writer.h"

#include <glib.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>

namespace toolkit_diagnostics {
namespace {

constexpr int kWarningLevel = 2; // the log's default level: always written
constexpr int kDetailLevel = 1;  // written when LOG.INI asks for detail

bool DeveloperListens()
{
    const char* value = std::getenv("TARVENOR_DEBUG_OUTPUT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// The level as GLib's own terminal lines name it ("Gtk-CRITICAL: …").
const char* LevelName(GLogLevelFlags flags)
{
    if (flags & G_LOG_LEVEL_ERROR)
        return "ERROR";
    if (flags & G_LOG_LEVEL_CRITICAL)
        return "CRITICAL";
    if (flags & G_LOG_LEVEL_WARNING)
        return "WARNING";
    if (flags & G_LOG_LEVEL_MESSAGE)
        return "Message";
    if (flags & G_LOG_LEVEL_INFO)
        return "INFO";
    return "DEBUG";
}

GLogWriterOutput WriteToolkitMessage(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer)
{
    const char* domain = "GLib";
    const char* message = "";
    for (gsize i = 0; i < count; ++i) {
        if (fields[i].length >= 0)
            continue; // not a text field
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
            domain = static_cast<const char*>(fields[i].value);
        else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
            message = static_cast<const char*>(fields[i].value);
    }
    const bool serious = (flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0;
    CLogWriter::Write(CLogWriter::GetInstance(), serious ? kWarningLevel : kDetailLevel, "%s-%s: %s", domain,
                      LevelName(flags), message);
    if (DeveloperListens())
        return g_log_writer_default(flags, fields, count, nullptr);
    return G_LOG_WRITER_HANDLED;
}

// Errors, warnings, messages and status texts keep the widget library's own
// target (they are for the operator); the rest is diagnostics.
class WidgetLogToFile : public wxLog {
public:
    explicit WidgetLogToFile(wxLog* previous) : m_previous(previous) {}
    ~WidgetLogToFile() override { delete m_previous; }
    WidgetLogToFile(const WidgetLogToFile&) = delete;
    WidgetLogToFile& operator=(const WidgetLogToFile&) = delete;

    void Flush() override
    {
        if (m_previous)
            m_previous->Flush();
        wxLog::Flush();
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override
    {
        if (level <= wxLOG_Status || DeveloperListens()) {
            if (m_previous)
                m_previous->LogRecord(level, message, info);
            if (level <= wxLOG_Status)
                return;
        }
        CLogWriter::Write(CLogWriter::GetInstance(), kDetailLevel, "wx: %s", message.utf8_str().data());
    }

private:
    wxLog* m_previous;
};

} // namespace

void RouteToLog()
{
    static bool routed = false;
    if (routed)
        return;
    routed = true;
    // Unstructured g_log calls reach the writer through GLib's default handler.
    g_log_set_writer_func(&WriteToolkitMessage, nullptr, nullptr);
    wxLog* previous = wxLog::GetActiveTarget();
    wxLog::SetActiveTarget(new WidgetLogToFile(previous));
}

} // namespace toolkit_diagnostics
