#pragma once
// The program's loading overlay: a 67 x 61 dialog-unit loading window with
// a picture area (1439) and a hidden centred text (342).
#include "controls/dialogs/dlg_loading_base.h"

class CDlgLoading : public CDlgLoadingBase {
public:
    enum { kTemplateId = 342, kPictureAreaId = 1439, kTextId = 342 };

    explicit CDlgLoading(wxWindow* parent);
};
