// The device configuration page base: a page made inside a host window is
// loaded and applied through the base, and goes with its host.
#include "controls/tests/window/event_pump.h"
#include "tarvenor/fleet/config/dev_config_base.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

namespace dev_config_base_test {
namespace {

// A page that knows vehicles 1 and 2 and applies by counting.
class KnownVehiclesPage : public CDevConfigBase {
public:
    explicit KnownVehiclesPage(wxWindow* parent) : CDevConfigBase(4321, parent) {}
    int SetVehicle(int vehicleId) override
    {
        m_vehicle = vehicleId == 1 || vehicleId == 2 ? vehicleId : 0;
        Enable(m_vehicle != 0);
        return m_vehicle != 0 ? 1 : 0;
    }
    int Apply() override
    {
        if (!m_vehicle)
            return 0;
        ++applied;
        return 1;
    }
    int applied = 0;

private:
    int m_vehicle = 0;
};

TEST(DevConfigBaseTest, TheHostLoadsAndAppliesThroughTheBaseAndThePageGoesWithIt)
{
    auto* host = new wxFrame(nullptr, wxID_ANY, "host");
    wxWeakRef<KnownVehiclesPage> page = new KnownVehiclesPage(host);
    host->Show();
    CDevConfigBase* base = page.get();
    EXPECT_EQ(base->GetId(), 4321);
    EXPECT_EQ(base->GetParent(), host);
    EXPECT_EQ(base->SetVehicle(2), 1);
    EXPECT_TRUE(base->IsEnabled());
    EXPECT_EQ(base->Apply(), 1);
    EXPECT_EQ(base->SetVehicle(99), 0);
    EXPECT_FALSE(base->IsEnabled()) << "an unknown vehicle disables the page";
    EXPECT_EQ(base->Apply(), 0);
    EXPECT_EQ(page->applied, 1);
    host->Destroy();
    EXPECT_TRUE(window_test::WaitUntil([&] { return !page; }, 5000));
}

} // namespace
} // namespace dev_config_base_test
