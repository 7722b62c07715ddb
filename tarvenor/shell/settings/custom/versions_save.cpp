// The edition page's OK: apply, write the user's copy, read it back.
#include "tarvenor/shell/settings/custom/versions_save.h"

#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version_rules.h"

namespace custom_version {

bool SaveToUserCopy(const CDlgCustomVersionRules& rules, CVersionsMgr& running)
{
    if (!rules.Apply(running))
        return false;
    running.SaveVersionToFile();
    // Through running's own files, so that a shipped file gets zeros rather
    // than showing its edition again once the copy is gone. The ini layer
    // does not report a failed write: read the copy back (a deleted copy
    // reads as 0, and is deleted only when no shipped file is there).
    const CVersionsMgr written(running.GetFilePath());
    return written.GetVersionValue() == running.GetVersionValue() &&
           written.GetSubVersionValue() == running.GetSubVersionValue();
}

} // namespace custom_version
