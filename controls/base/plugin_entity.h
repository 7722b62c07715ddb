#pragma once
// The base of every plug-in holder: it loads a plug-in (a shared object) by
// path and frees it; subclasses look up the plug-in's entry points in
// ResolveExports and clear them in ReleaseExports.
//
// Plug-ins find the shared objects they depend on in their own folder through
// their RPATH $ORIGIN (set when they are built), which is what loading with
// the plug-in's folder searched gives elsewhere.
#include "platform/dyn_lib.h"

#include <string>

class CPluginEntity {
public:
    CPluginEntity() = default;
    // Unloads the module. Only the base ReleaseExports runs here, so a
    // subclass clears its own entry points in its own destructor.
    virtual ~CPluginEntity();
    CPluginEntity(const CPluginEntity&) = delete;
    CPluginEntity& operator=(const CPluginEntity&) = delete;

    // Unloads first (a holder is reused for another file, or the same one),
    // stores the path and loads the file (dlopen RTLD_NOW | RTLD_LOCAL; a path
    // without '/' names a file in the working folder, never a search). Returns
    // ResolveExports() when loaded, else 0 (LoadError() tells why).
    virtual int Load(const std::wstring& path);
    // Frees the module when one is loaded, then returns ReleaseExports(),
    // loaded or not. The path stays stored.
    virtual int Unload();

    bool IsLoaded() const { return m_module.IsOpen(); }
    // The loaded module's handle (null while unloaded), as plug-ins are told it.
    void* ModuleHandle() const { return m_module.NativeHandle(); }
    const std::wstring& ModulePath() const { return m_path; }
    // Text of the last failure to load or to find a symbol.
    const std::string& LoadError() const { return m_module.LastError(); }

protected:
    // Looks up the entry points; the result tells whether the plug-in is usable.
    virtual int ResolveExports() { return 0; }
    // Clears the entry points.
    virtual int ReleaseExports() { return 0; }

    // Address of an exported symbol of the loaded module, or nullptr.
    void* Symbol(const char* name) const { return m_module.Symbol(name); }
    template <typename Fn>
    Fn Function(const char* name) const { return m_module.Function<Fn>(name); }

private:
    platform::DynLib m_module;
    std::wstring m_path;
};
