#pragma once
// A control provider for tests of hosted-control windows: fake controls
// (plain child panels) that record their dispatch calls, answer with
// results the test sets and raise events on request; registration answers
// and class registrations chosen by the test. Install with
// control_host::SetControlProvider(&provider); reset with nullptr.
#include "tarvenor/video/partners/control_host.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace partner_fake {

struct Call {
    int dispatchId = 0;
    control_host::DispatchArgs args;
    bool operator==(const Call&) const = default;
};

// What one fake control did; it outlives the control.
struct ControlLog {
    std::wstring classId;
    int id = 0;
    wxRect rect;
    std::vector<Call> calls;
    // Results by dispatch number; others answer nothing.
    std::map<int, control_host::DispatchValue> results;
    control_host::ControlEventSink sink;
    wxWeakRef<wxWindow> window;
    bool alive = true;

    std::vector<int> DispatchIds() const
    {
        std::vector<int> ids;
        for (const Call& call : calls)
            ids.push_back(call.dispatchId);
        return ids;
    }
    // Calls of one dispatch number.
    std::vector<Call> CallsOf(int dispatchId) const
    {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.dispatchId == dispatchId)
                found.push_back(call);
        return found;
    }
    void Raise(int event, const control_host::DispatchArgs& args) const
    {
        if (alive && sink)
            sink(event, args);
    }
};

class FakeControl final : public control_host::IHostedControl {
public:
    FakeControl(std::shared_ptr<ControlLog> log, wxWindow* parent) : m_log(std::move(log))
    {
        m_log->window = new wxPanel(parent, m_log->id, m_log->rect.GetPosition(), m_log->rect.GetSize());
    }
    ~FakeControl() override
    {
        m_log->alive = false;
        m_log->sink = nullptr;
        if (m_log->window)
            m_log->window->Destroy();
    }
    wxWindow* GetWindow() override { return m_log->window.get(); }
    control_host::DispatchValue Invoke(int dispatchId, const control_host::DispatchArgs& args) override
    {
        m_log->calls.push_back({dispatchId, args});
        const auto found = m_log->results.find(dispatchId);
        return found == m_log->results.end() ? control_host::DispatchValue{} : found->second;
    }
    void SetEventSink(control_host::ControlEventSink sink) override { m_log->sink = std::move(sink); }

private:
    std::shared_ptr<ControlLog> m_log;
};

class FakeProvider final : public control_host::IControlProvider {
public:
    bool RegisterServer(const std::wstring& path, bool registerServer) override
    {
        registered.push_back({path, registerServer});
        const bool ok = !refused.count(path.substr(path.rfind(L'/') + 1));
        if (ok && registerServer)
            for (const auto& [file, classId] : serves)
                if (path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0)
                    classes.insert(classId);
        return ok;
    }
    bool IsClassRegistered(const ComClassId& classId) override { return classes.count(FormatComClassId(classId)) != 0; }
    std::unique_ptr<control_host::IHostedControl> CreateControl(const ComClassId& classId, wxWindow* parent, int id,
                                                                const wxRect& rect) override
    {
        auto log = std::make_shared<ControlLog>();
        log->classId = FormatComClassId(classId);
        log->id = id;
        log->rect = rect;
        log->results = results;
        created.push_back(log);
        return std::make_unique<FakeControl>(log, parent);
    }

    // Makes the class registered at once.
    void Register(const ComClassId& classId) { classes.insert(FormatComClassId(classId)); }
    // Registering a path that ends in file registers the class.
    void Serve(const std::wstring& file, const ComClassId& classId) { serves.push_back({file, FormatComClassId(classId)}); }
    // Controls of a class, in creation order.
    std::vector<std::shared_ptr<ControlLog>> Of(const ComClassId& classId) const
    {
        std::vector<std::shared_ptr<ControlLog>> found;
        for (const auto& log : created)
            if (log->classId == FormatComClassId(classId))
                found.push_back(log);
        return found;
    }

    std::vector<std::pair<std::wstring, bool>> registered;
    std::set<std::wstring> refused; // file names whose registration fails
    std::set<std::wstring> classes;
    std::vector<std::pair<std::wstring, std::wstring>> serves;
    // Results every new control starts with.
    std::map<int, control_host::DispatchValue> results;
    std::vector<std::shared_ptr<ControlLog>> created;
};

} // namespace partner_fake
