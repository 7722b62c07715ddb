// The hosted-control provider and the typed dispatch values.
#include "tarvenor/video/partners/control_host.h"

#include "platform/program_paths.h"

#include <wx/string.h>
#include <wx/window.h>

namespace control_host {

namespace {

// No component host here: registration fails and no control is made. Whether
// a class counts as registered is the shell's component lookup.
class CBuiltInControlProvider final : public IControlProvider {
public:
    bool RegisterServer(const std::wstring&, bool) override { return false; }
    bool IsClassRegistered(const ComClassId& classId) override { return ::IsComClassRegistered(classId) != 0; }
    std::unique_ptr<IHostedControl> CreateControl(const ComClassId&, wxWindow*, int, const wxRect&) override
    {
        return nullptr;
    }
};

constexpr int kHostedMaxWindowId = 32767;

CBuiltInControlProvider g_builtInControls;
IControlProvider* g_controlProvider = &g_builtInControls;

} // namespace

int32_t DispatchInt(const DispatchValue& value, int32_t fallback)
{
    if (const auto* i2 = std::get_if<int16_t>(&value))
        return *i2;
    if (const auto* i4 = std::get_if<int32_t>(&value))
        return *i4;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    return fallback;
}

bool DispatchBool(const DispatchValue& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag;
    return DispatchInt(value, 0) != 0;
}

std::wstring DispatchText(const DispatchValue& value)
{
    if (const auto* text = std::get_if<std::wstring>(&value))
        return *text;
    return {};
}

void SetControlProvider(IControlProvider* provider)
{
    g_controlProvider = provider ? provider : &g_builtInControls;
}

IControlProvider& ControlProvider() { return *g_controlProvider; }

bool RegisterOcxServer(const std::wstring& path, bool registerServer)
{
    return ControlProvider().RegisterServer(path, registerServer);
}

bool IsComClassRegistered(const ComClassId& classId) { return ControlProvider().IsClassRegistered(classId); }

std::unique_ptr<IHostedControl> CreateControl(const ComClassId& classId, wxWindow* parent, int id, const wxRect& rect)
{
    if (!parent)
        return nullptr;
    // The toolkit's window ids end below 32767; a larger number of the
    // system's (the Varnok controls' 33350) leaves the id to the toolkit.
    if (id < 0 || id >= kHostedMaxWindowId)
        id = wxID_ANY;
    std::unique_ptr<IHostedControl> control = ControlProvider().CreateControl(classId, parent, id, rect);
    if (control && !control->GetWindow())
        control.reset();
    return control;
}

std::wstring ProgramFilePath(const std::string& relative)
{
    return wxString::FromUTF8(platform::ProgramDir() + relative).ToStdWstring();
}

} // namespace control_host
