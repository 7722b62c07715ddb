#pragma once
// The capture hot key of the preview pane (id 4097): Ctrl+R, inactive, by
// default, posting WM_COMMAND 32820 to the pane; a key stored in setting 122 takes
// the place of the default.
#include "controls/window/target_registry.h"
#include "tarvenor/shell/services/hot_key_mgr.h"

namespace preview_hot_key {

inline constexpr int32_t kCaptureHotKeyId = 4097;
inline constexpr int32_t kCaptureDefaultKey = 82; // 'R'

// The default record before a stored key is applied.
CHotKeyItem CaptureHotKeyItem(wnd::TargetId pane);

// Adds the record when the manager has none with id 4097 (a stored key of
// setting 122 over the default). 0 when added, -1 when one was there.
int SetUpCaptureHotKey(CHotKeyMgr& manager, wnd::TargetId pane);

} // namespace preview_hot_key
