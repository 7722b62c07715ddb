#include "libframedec/framedec_log.h"

namespace {

// Names this module's log files when it is loaded.
__attribute__((constructor)) void OnLoad()
{
    if (CLogWriter* log = CLogWriter::GetInstance())
        log->SetModuleName("libframedec");
}

} // namespace

CLogWriter* FrameDecLog() { return CLogWriter::GetInstance(); }
