#pragma once
// One loaded page plug-in: binds its CP_* entry points by name and forwards
// each call, or answers 1 when the plug-in lacks the entry point.
// CP_Initialize is the one entry point a plug-in must have.
#include "controls/base/plugin_entity.h"

#include <string>

class CPluginReportEntity : public CPluginEntity {
public:
    CPluginReportEntity() = default;
    ~CPluginReportEntity() override;
};
