#pragma once
// The track page's modeless list of one vehicle's tasks: a row per task
// record, OK (or a double click) asks the track page to play the chosen
// task's track. Created once per track page and kept; each request
// re-titles it and empties the table.
#include "base/vehicle_task_records.h"
#include "controls/dialogs/dlg_popup_base.h"

#include <functional>
#include <string>
#include <vector>

class CCxButton;
class CXListCtrl;

// The track page's request (its message 0x1612): the vehicle's name.
struct VehicleTaskRequest {
    std::string vehicleName;
};

class CDlgVehicleTask : public CDlgPopupBase {
public:
    enum { kTemplateId = 393, IDC_TABLE = 1257 };
    using TaskSource = std::function<std::vector<VehicleTaskRecord>()>;
    // Called with the selected task id on OK (the track page plays it).
    using Chosen = std::function<void(const VehicleTaskRecord& task)>;

    explicit CDlgVehicleTask(wxWindow* parent);
    ~CDlgVehicleTask() override;

    void SetVehicle(const VehicleTaskRequest& request);
    void SetTaskSource(TaskSource source) { m_source = std::move(source); }
    void SetChosen(Chosen chosen) { m_chosen = std::move(chosen); }
    // The first task whose id is the selected one; a zero record when none.
    void GetSelectedTask(VehicleTaskRecord& out) const;
    void ReloadTasks();

    int32_t GetSelectedTaskId() const { return m_selectedTaskId; }
    CXListCtrl* GetTable() const { return m_table; }
    CCxButton* GetOkButton() const { return m_okButton; }
    const std::vector<VehicleTaskRecord>& GetTasks() const { return m_tasks; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateOk();

    std::vector<VehicleTaskRecord> m_tasks;
    TaskSource m_source;
    Chosen m_chosen;
    int32_t m_selectedTaskId = -1;
    CXListCtrl* m_table = nullptr;
    CCxButton* m_okButton = nullptr;
    CCxButton* m_cancelButton = nullptr;
};
