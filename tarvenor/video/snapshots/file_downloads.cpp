/*
 * Hands out downloads from a replaceable factory, with CDownFileAdapter as the default.
 */
#include "tarvenor/video/snapshots/file_downloads.h"

#include "tarvenor/shell/dialogs/down_file.h"
#include "tarvenor/video/snapshots/down_file_adapter.h"

#include <mutex>

namespace snapshot_downloads {

namespace {

std::mutex g_lock;
Factory g_factory;

} // namespace

void SetFactory(Factory factory)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_factory = std::move(factory);
}

std::shared_ptr<IDownFile> Make(int fileType)
{
    Factory factory;
    {
        // Copied so that the factory runs outside the lock and may itself call SetFactory.
        std::lock_guard<std::mutex> guard(g_lock);
        factory = g_factory;
    }
    if (factory)
        return factory(fileType);
    return std::make_shared<CDownFileAdapter>(fileType);
}

} // namespace snapshot_downloads
