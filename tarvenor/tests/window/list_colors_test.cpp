// The UI colours of a registered status list: taken when it registers and
// again when the scheme changes.
#include "controls/lists/sort_header_ctrl.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

TEST(ListColors, RegisteredListTakesTheHeaderTextColourAndFollowsTheScheme)
{
    CUIManager* ui = CStaticObject<CUIManager>::GetInstance();
    const COLORREF oldText = ui->GetUIColorEx(20);
    // Colour 20 of the scheme is kept in slot 158 of the editable colours.
    ui->SetUIColor(158, MakeColorRef(12, 34, 56));
    ASSERT_EQ(ui->GetUIColorEx(20), MakeColorRef(12, 34, 56));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "lists");
    auto* list = new CXListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    list->InsertColumnEx(0, "Vehicle");
    frame->Show();
    CAppUiContext* context = CAppUiContext::GetInstance();
    ASSERT_EQ(context->RegisterListCtrl(list), 1);
    CSortHeaderCtrl* header = list->GetSortHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetTextColor(), MakeColorRef(12, 34, 56));

    // The customisation tool changed the scheme: every registered list again.
    ui->SetUIColor(158, MakeColorRef(200, 100, 50));
    context->RefreshListCtrlColors();
    EXPECT_EQ(header->GetTextColor(), MakeColorRef(200, 100, 50));

    context->UnregisterListCtrl(list);
    ui->SetUIColor(158, oldText);
    frame->Destroy();
    window_test::Pump(20);
}

} // namespace
