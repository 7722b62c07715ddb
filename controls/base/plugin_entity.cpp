/*
 * Opens a plug-in module and closes it again, calling ResolveExports only after a successful open.
 */
#include "controls/base/plugin_entity.h"

#include "platform/code_page.h"

CPluginEntity::~CPluginEntity() { CPluginEntity::Unload(); }

int CPluginEntity::Load(const std::wstring& path)
{
    Unload();
    m_path = path;
    std::string file = platform::WideToUtf8(path);
    if (file.empty())
        return 0;
    if (file.find('/') == std::string::npos)
        file = "./" + file;
    if (!m_module.Open(file))
        return 0;
    return ResolveExports();
}

int CPluginEntity::Unload()
{
    // The module is already closed when ReleaseExports runs.
    m_module.Close();
    return ReleaseExports();
}
