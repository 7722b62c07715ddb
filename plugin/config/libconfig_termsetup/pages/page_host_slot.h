#pragma once
// The module's one page host window, as the entry points know it. The window
// forgets itself when it goes, whoever destroys it: the host may destroy its
// container (and so the page host) before it sends the close request.
class CDlgMain;

namespace termsetup {

// The open page host window, null when none.
CDlgMain* OpenPageHost();
void SetOpenPageHost(CDlgMain* window);
// Clears the slot when it holds window.
void ForgetPageHost(const CDlgMain* window);

} // namespace termsetup
