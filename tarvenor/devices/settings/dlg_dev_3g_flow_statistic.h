#pragma once
// The data-flow use and limits of every device of a set of vehicles, one
// read per device; failed devices get no row. F5 reads again; the list
// exports to a spreadsheet. Requests stay open until the window goes.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/lists/list_ctrl.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCxTextButton;
class CXListCtrl;
struct _tagMngCmdMsg;

// One statistics read for one device; its owner releases the handle.
class CDevGet3gInfo {
public:
    virtual ~CDevGet3gInfo() = default;
    // Nothing for a null device; tag identifies the answer to the window.
    void Request(long device, wnd::TargetId window, uint32_t msg, uint16_t tag);
    long GetDevice() const { return m_device; }
    void ReleaseHandle();

private:
    void* m_handle = nullptr;
    long m_device = 0;
    wnd::TargetId m_window = wnd::kNoTarget;
};

class CDlgDev3gFlowStatistic : public CDlgPopupBase {
public:
    enum { kTemplateId = 253 };
    enum { IDC_LIST = 1280, IDC_EXPORT = 1089, IDC_NOTE = 1287 };
    enum : uint32_t { UM_FLOW_READ_RESULT = 0x2501 };

    explicit CDlgDev3gFlowStatistic(wxWindow* parent);
    ~CDlgDev3gFlowStatistic() override;
    void SetVehicles(std::vector<int> vehicleIds) { m_vehicles = std::move(vehicleIds); }
    CXListCtrl* GetList() const { return m_list; }
    size_t GetRequestCount() const { return m_requests.size(); }

protected:
    bool OnInitDialog() override;

private:
    void StartRequests();
    LRESULT OnRead(_tagMngCmdMsg* message, LPARAM tag);

    CXListCtrl* m_list = nullptr;
    CCxTextButton* m_export = nullptr;
    CCxTextButton* m_close = nullptr;
    CImageList m_stateImages{18, 16};
    std::vector<int> m_vehicles;
    std::vector<std::unique_ptr<CDevGet3gInfo>> m_requests;
};
