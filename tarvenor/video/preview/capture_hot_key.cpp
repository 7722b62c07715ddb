// The capture hot key of the preview pane.
#include "tarvenor/video/preview/capture_hot_key.h"

#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/video/preview/preview_pages.h"

namespace preview_hot_key {

CHotKeyItem CaptureHotKeyItem(wnd::TargetId pane)
{
    CHotKeyItem item;
    item.Reset(kCaptureHotKeyId);
    // Ctrl+R and off until switched on in the hot-key settings: an active
    // plain R would take every R typed anywhere in the program.
    item.Init(true, false, false, false, kCaptureDefaultKey, pane, mainmsg::WM_COMMAND, preview_pages::kCmdCapture, 0);
    return item;
}

int SetUpCaptureHotKey(CHotKeyMgr& manager, wnd::TargetId pane)
{
    return manager.SetUpItem(CaptureHotKeyItem(pane));
}

} // namespace preview_hot_key
