#pragma once
// OK of the edition page: the selected masks go to the running editions and
// to the user's copy of Versions.ini, which the running manager reads first.
class CDlgCustomVersionRules;
class CVersionsMgr;

namespace custom_version {

// Applies the selection to running, then writes it through running's own
// files: the user's copy, never the program folder. Both masks 0 delete the
// copy, or write zeros while a shipped file would show through. True when a
// fresh read of the same files gives the applied masks; false without an
// edition selection (nothing changes) or when the file does not hold them.
bool SaveToUserCopy(const CDlgCustomVersionRules& rules, CVersionsMgr& running);

} // namespace custom_version
