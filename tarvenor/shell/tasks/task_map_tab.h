#pragma once
// The user map objects' download: markers, points and lines go straight into
// the map-object store from the library's thread. The task ends without the
// failed flag whether the download ended well or not, so its owner reloads
// its marker list either way.
#include "tarvenor/shell/tasks/task_base.h"

class CTaskMapTab : public CTaskBase {
public:
    CTaskMapTab() : CTaskBase(0) {}
    ~CTaskMapTab() override;
    void Start() override;
    void Stop() override;

    static void OnRecord(int kind, const void* record, void* user);

private:
    void* m_handle = nullptr;
};
