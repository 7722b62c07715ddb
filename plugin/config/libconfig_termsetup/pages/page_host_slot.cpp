// The slot of the open page host window.
#include "plugin/config/libconfig_termsetup/pages/page_host_slot.h"

namespace termsetup {

namespace {

CDlgMain*& Slot()
{
    static CDlgMain* window = nullptr;
    return window;
}

} // namespace

CDlgMain* OpenPageHost()
{
    return Slot();
}

void SetOpenPageHost(CDlgMain* window)
{
    Slot() = window;
}

void ForgetPageHost(const CDlgMain* window)
{
    if (Slot() == window)
        Slot() = nullptr;
}

} // namespace termsetup
