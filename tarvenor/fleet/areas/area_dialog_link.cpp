/*
 * Keeps one process-wide dialog pointer in an atomic that the getter loads and the setter
 * overwrites.
 */
#include "tarvenor/fleet/areas/area_dialog_link.h"

#include <atomic>

namespace {

std::atomic<IAreaEditDialog*> g_areaEditDialog{nullptr};

} // namespace

IAreaEditDialog* GetAreaEditDialog() { return g_areaEditDialog.load(); }

void SetAreaEditDialog(IAreaEditDialog* dialog) { g_areaEditDialog.store(dialog); }
