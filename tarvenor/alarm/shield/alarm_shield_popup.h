#pragma once
// The modal popup that hosts an alarm shield page of its own (content 254):
// the page's close message (0x3400) ends it with IDCANCEL.
#include "controls/dialogs/dlg_popup_base.h"

class CDlgAlarmShiledSet;

class CAlarmShieldPopup : public CDlgPopupBase {
public:
    enum { kTemplateId = 454 };
    explicit CAlarmShieldPopup(wxWindow* parent);
    ~CAlarmShieldPopup() override;

    CDlgAlarmShiledSet* GetPage() const { return m_page; }

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    CDlgAlarmShiledSet* m_page = nullptr; // child window
};

// Runs the popup over parent; the modal result.
int RunAlarmShieldPopup(wxWindow* parent);
