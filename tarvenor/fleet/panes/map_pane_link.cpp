#include "tarvenor/fleet/panes/map_pane_link.h"

#include <atomic>

namespace {

std::atomic<IMapPaneLink*> g_currentMapPane{nullptr};

} // namespace

IMapPaneLink* GetCurrentMapPane() { return g_currentMapPane.load(); }

void SetCurrentMapPane(IMapPaneLink* pane) { g_currentMapPane.store(pane); }
