#pragma once
// The business-time choice of a platform business request made by the
// business time dialog, run modally over a parent window.
#include "tarvenor/fleet/panes/business_time_chooser.h"

class wxWindow;

class CBusinessTimeDialogChooser : public IBusinessTimeChooser {
public:
    // parent: the window the dialog opens over (may be null); not owned.
    explicit CBusinessTimeDialogChooser(wxWindow* parent) : m_parent(parent) {}

    bool ChooseBusinessTime(SYSTEMTIME& begin, SYSTEMTIME& end) override;

private:
    wxWindow* m_parent;
};
