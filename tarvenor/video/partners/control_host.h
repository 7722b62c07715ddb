#pragma once
// Hosted controls: windows of outside components that the program creates by
// class id and drives only by numbered dispatch calls with typed arguments.
// No component host exists on this system, so a process-wide provider
// answers for the components; the built-in one has none (registration fails,
// creation gives null). Tests install their own. Main thread only.
#include "tarvenor/shell/export/system_helpers.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class wxWindow;

namespace control_host {

// One argument or result: nothing, 16-bit integer, 32-bit integer, text, bool.
using DispatchValue = std::variant<std::monostate, int16_t, int32_t, std::wstring, bool>;
using DispatchArgs = std::vector<DispatchValue>;

// The result as an integer (16- or 32-bit, bool as 0/1); fallback otherwise.
int32_t DispatchInt(const DispatchValue& value, int32_t fallback = -1);
// The result as a bool (integers: non-zero); false otherwise.
bool DispatchBool(const DispatchValue& value);
// The argument as text; empty otherwise.
std::wstring DispatchText(const DispatchValue& value);

// An event of a control: its number and arguments. Delivered on the main thread.
using ControlEventSink = std::function<void(int event, const DispatchArgs& args)>;

// One control window. Destroying the object destroys its window.
class IHostedControl {
public:
    virtual ~IHostedControl() = default;
    virtual wxWindow* GetWindow() = 0;
    // A method call or property set by dispatch number.
    virtual DispatchValue Invoke(int dispatchId, const DispatchArgs& args) = 0;
    // Where events go; an empty sink drops them.
    virtual void SetEventSink(ControlEventSink sink) = 0;
};

class IControlProvider {
public:
    virtual ~IControlProvider() = default;
    // Registers (or unregisters) the component file at path; true on success.
    virtual bool RegisterServer(const std::wstring& path, bool registerServer) = 0;
    virtual bool IsClassRegistered(const ComClassId& classId) = 0;
    // A visible child of parent with the window id and rectangle, or null.
    virtual std::unique_ptr<IHostedControl> CreateControl(const ComClassId& classId, wxWindow* parent, int id,
                                                          const wxRect& rect) = 0;
};

// Null restores the built-in provider.
void SetControlProvider(IControlProvider* provider);
IControlProvider& ControlProvider();

// The provider's answers, under the names the callers use.
bool RegisterOcxServer(const std::wstring& path, bool registerServer);
bool IsComClassRegistered(const ComClassId& classId);
// An id beyond the toolkit's window ids (0 to 32766) goes as wxID_ANY.
std::unique_ptr<IHostedControl> CreateControl(const ComClassId& classId, wxWindow* parent, int id, const wxRect& rect);

// A control file below the program folder ("/" separators).
std::wstring ProgramFilePath(const std::string& relative);

} // namespace control_host
