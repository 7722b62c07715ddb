// The single-instance lock file.
#include "tarvenor/app/application/instance_lock.h"

#include "base/module_path.h"
#include "platform/program_paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CAppInstanceLock::CAppInstanceLock(const std::string& path) : m_path(path)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        MakeDirPath(path.substr(0, slash + 1));
    // The lock belongs to the open file, so a started program inheriting the descriptor could keep
    // it held; O_CLOEXEC prevents that.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // m_held also stays false when the open failed; IsOpen tells the two cases apart.
    if (m_fd >= 0)
        m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

CAppInstanceLock::~CAppInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

std::string CAppInstanceLock::DefaultPath() { return platform::UserConfigDir() + "tarvenor.lock"; }
