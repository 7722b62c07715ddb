#pragma once
// The program's map side of centre events: the model's devices, the
// operator's point markers and the real-time map pane.
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"

class CentreProgramMapHost : public ICentreMapHost {
public:
    bool HasMarkerFor(const std::string& customer) override;
    int ShowCentreAlarm(const _tagCentreEventRecord& record, const std::wstring& name) override;
    void DeleteMarker(int markerId) override;
};
