// One page plug-in: binding by name, forwarding, fixed answers.
#include "tarvenor/shell/plugins/plugin_report_entity.h"

CPluginReportEntity::~CPluginReportEntity() { CPluginEntity::Unload(); }
