#pragma once
// The data-flow commands of the server link, each answered by posting its
// result message (a payload released with SVRLINK_MCReleaseMsg unless the
// receiver takes it) to a target id with the message number of the caller's
// choice.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <string>

struct _tagMngCmdMsg;
struct _tagNetFlowParam;

namespace net_flow_link {

// Each returns the export's result (0 queued) and stores the command
// handle, which the caller releases with SVRLINK_MCReleaseHandle.
// tag (below 65536) comes back as the message's lParam.
int Read(const std::string& idno, wnd::TargetId target, uint32_t msg, void** handle, uint16_t tag = 0);
int Set(const std::string& idno, const _tagNetFlowParam& flow, wnd::TargetId target, uint32_t msg, void** handle);
int Clear(const std::string& idno, wnd::TargetId target, uint32_t msg, void** handle);
int Adjust(const std::string& idno, int32_t monthUsed, wnd::TargetId target, uint32_t msg, void** handle);

// The result message of a posted payload (null when none).
_tagMngCmdMsg* TakeMessage(void* payloadHandle);
void ReleaseMessage(_tagMngCmdMsg* message);
void ReleaseHandle(void*& handle);

} // namespace net_flow_link
