// The view pages' process-wide slot of links above the video floor.
#include "tarvenor/video/grid/view_page_links.h"

namespace {

IViewPageLinks* g_links = nullptr;

} // namespace

IViewPageLinks* GetViewPageLinks() { return g_links; }

void SetViewPageLinks(IViewPageLinks* links) { g_links = links; }
