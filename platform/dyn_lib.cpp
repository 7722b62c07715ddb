#include "platform/dyn_lib.h"

#include <dlfcn.h>
#include <utility>

namespace platform {

DynLib::~DynLib() { Close(); }

DynLib::DynLib(DynLib&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

DynLib& DynLib::operator=(DynLib&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

namespace {

// Sanitizer builds keep a closed module mapped: the leak checker then still
// sees what the module and the libraries it pulled in hold in their statics,
// and names their frames, instead of reporting those blocks as leaked.
#if defined(TARVENOR_KEEP_MODULES)
constexpr int kKeepModuleFlag = RTLD_NODELETE;
#else
constexpr int kKeepModuleFlag = 0;
#endif

} // namespace

bool DynLib::Open(const std::string& path)
{
    Close();
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kKeepModuleFlag);
    if (!m_handle) {
        const char* err = dlerror();
        m_error = err ? err : "dlopen failed";
        return false;
    }
    m_error.clear();
    return true;
}

bool DynLib::UnloadsOnClose() { return kKeepModuleFlag == 0; }

void DynLib::Close()
{
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* DynLib::Symbol(const char* name) const
{
    if (!m_handle || !name) {
        m_error = "no library loaded";
        return nullptr;
    }
    dlerror();
    void* sym = dlsym(m_handle, name);
    if (!sym) {
        const char* err = dlerror();
        m_error = err ? err : std::string("symbol not found: ") + name;
    }
    return sym;
}

} // namespace platform
