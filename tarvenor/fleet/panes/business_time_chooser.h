#pragma once
// The business-time choice of a platform business request: a begin and an
// end time the operator confirms (the business-time dialog) or cancels.
// Tests use recorders.
#include "platform/win_types.h"

class IBusinessTimeChooser {
public:
    // Main thread, may run a modal dialog. True with both times when the
    // operator confirmed; false (times untouched) when cancelled.
    virtual bool ChooseBusinessTime(SYSTEMTIME& begin, SYSTEMTIME& end) = 0;

protected:
    ~IBusinessTimeChooser() = default;
};
