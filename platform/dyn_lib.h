#pragma once
// A loaded shared object (dlopen with RTLD_NOW | RTLD_LOCAL), closed when the holder goes.
#include <string>

namespace platform {

class DynLib {
public:
    DynLib() = default;
    ~DynLib();
    DynLib(DynLib&& other) noexcept;
    DynLib& operator=(DynLib&& other) noexcept;
    DynLib(const DynLib&) = delete;
    DynLib& operator=(const DynLib&) = delete;

    // Loads the object at an absolute or relative path, closing any held first.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // Address of an exported symbol, or nullptr.
    void* Symbol(const char* name) const;
    template <typename Fn>
    Fn Function(const char* name) const { return reinterpret_cast<Fn>(Symbol(name)); }

    // The dlopen handle (null while closed): what a plug-in is told as its
    // own module handle.
    void* NativeHandle() const { return m_handle; }

    // False in the sanitizer builds, which keep a closed module mapped.
    static bool UnloadsOnClose();

    // Text of the last failure of Open or Symbol.
    const std::string& LastError() const { return m_error; }

private:
    void* m_handle = nullptr;
    mutable std::string m_error;
};

} // namespace platform
