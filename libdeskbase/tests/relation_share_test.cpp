// Copies of one device share its relation record: what one copy changes or
// is handed the address of stays its own, and a reload of the managers keeps
// an unchanged device's copies on one record.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/tests/model_fixture.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace relation_share_test {

namespace {

using model_test::Put;

_tagGPSVehiDevRelation Relation(int id, const char* number)
{
    _tagGPSVehiDevRelation r{};
    r.nDevID = id;
    Put(r.szVehiIDNO, "VEH-1");
    Put(r.szDevIDNO, number);
    Put(r.szChnList, "1,2");
    r.nDevType = DEV_TYPE_VORU;
    r.nOnline = 1;
    r.cProtocol = 2;
    r.cFactoryType = 3;
    r.cDiskType = 4;
    Put(r.Tail.Names.szTextA, "kept");
    return r;
}

std::unique_ptr<CDevBase> MakeDev(const _tagGPSVehiDevRelation& r)
{
    auto dev = std::make_unique<CDevVORU>();
    dev->SetDevRelationInfo(&r);
    return dev;
}

bool SameBlock(CDevBase& a, CDevBase& b) { return &a.Relation() == &b.Relation(); }

class RelationShareTest : public model_test::ModelTest {};

// Each changeable field set on one copy: that copy shows the new value, the
// other its old one, and both stay on one record.
TEST_F(RelationShareTest, ACopyChangesItsOwnFieldsOnly)
{
    struct Case {
        const char* name;
        std::function<void(CDevBase&)> set;
        std::function<int(CDevBase&)> get;
        int before, after;
    };
    const Case cases[] = {
        {"online", [](CDevBase& d) { d.SetOnline(0); }, [](CDevBase& d) { return d.GetOnline(); }, 1, 0},
        {"protocol", [](CDevBase& d) { d.SetProtocol(6); }, [](CDevBase& d) { return d.CheckProtocol6(); }, 0, 1},
        {"maker", [](CDevBase& d) { d.SetFactoryType(9); }, [](CDevBase& d) { return int(d.GetFactoryType()); }, 3,
         9},
        {"disk", [](CDevBase& d) { d.SetDiskType(7); }, [](CDevBase& d) { return int(d.GetDiskType()); }, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = MakeDev(Relation(5, "DEV-5"));
        deskbase::DevicePtr b = deskbase::CopyDevice(a.get());
        ASSERT_TRUE(b);
        EXPECT_TRUE(SameBlock(*a, *b));
        c.set(*b);
        EXPECT_EQ(c.get(*a), c.before);
        EXPECT_EQ(c.get(*b), c.after);
        EXPECT_TRUE(SameBlock(*a, *b));
        // The whole record of each copy carries its own values.
        _tagGPSVehiDevRelation ra{}, rb{};
        a->CopyRelation(ra);
        b->CopyRelation(rb);
        EXPECT_NE(std::memcmp(&ra, &rb, sizeof ra), 0);
        EXPECT_STREQ(rb.Tail.Names.szTextA, "kept");
    }
}

// A copy handed its record's address keeps a record of its own: writes
// through it reach that copy alone, later records are taken in place, and a
// copy made from it does not share it.
TEST_F(RelationShareTest, AnAddressHandedOutStaysWithItsCopy)
{
    auto a = MakeDev(Relation(5, "DEV-5"));
    deskbase::DevicePtr b = deskbase::CopyDevice(a.get());
    ASSERT_TRUE(b);
    b->SetOnline(0);
    b->SetVehiFixGPS(1, 2, 30, 40);

    _tagGPSVehiDevRelation* rb = b->GetDevRelationInfo();
    EXPECT_FALSE(SameBlock(*a, *b));
    // The record handed out shows the values the copy had.
    EXPECT_EQ(rb->nOnline, 0);
    EXPECT_EQ(rb->nFixGpsValue2, 40);
    EXPECT_EQ(rb->cProtocol, 2);
    EXPECT_EQ(b->GetIDNOForChar(), rb->szDevIDNO);
    rb->cProtocol = 6;
    Put(rb->Tail.Names.szTextA, "mine");
    EXPECT_EQ(b->CheckProtocol6(), 1);
    EXPECT_EQ(a->CheckProtocol6(), 0);
    EXPECT_EQ(b->GetTextA(), L"mine");
    EXPECT_EQ(a->GetTextA(), L"kept");
    b->SetDiskType(8);
    EXPECT_EQ(rb->cDiskType, 8);

    // A copy of the copy takes what it shows, on a record of its own.
    deskbase::DevicePtr c = deskbase::CopyDevice(b.get());
    ASSERT_TRUE(c);
    EXPECT_FALSE(SameBlock(*b, *c));
    EXPECT_EQ(c->CheckProtocol6(), 1);
    EXPECT_EQ(c->GetTextA(), L"mine");
    rb->cProtocol = 2;
    EXPECT_EQ(c->CheckProtocol6(), 1);

    // Later records land where the address points.
    const _tagGPSVehiDevRelation other = Relation(6, "DEV-6");
    b->SetDevRelationInfo(&other);
    EXPECT_EQ(b->GetDevRelationInfo(), rb);
    EXPECT_STREQ(rb->szDevIDNO, "DEV-6");
    EXPECT_EQ(b->GetDevID(), 6);
    b->ShareRelationOf(*a);
    EXPECT_EQ(b->GetDevRelationInfo(), rb);
    EXPECT_EQ(b->GetDevID(), 5);
    EXPECT_EQ(b->GetOnline(), 1);
    EXPECT_EQ(b->GetTextA(), L"kept");
}

// A record replaced on a copy that no other copy shares is written where it
// was (a reader of that copy never meets a freed record); on a shared one
// the other copy keeps what it had.
TEST_F(RelationShareTest, ANewRecordReplacesOnlyThisCopysRecord)
{
    auto a = MakeDev(Relation(5, "DEV-5"));
    const _tagGPSVehiDevRelation* alone = &a->Relation();
    const _tagGPSVehiDevRelation next = Relation(5, "DEV-50");
    a->SetDevRelationInfo(&next);
    EXPECT_EQ(&a->Relation(), alone);
    EXPECT_EQ(a->IDNOView(), "DEV-50");

    deskbase::DevicePtr b = deskbase::CopyDevice(a.get());
    ASSERT_TRUE(b);
    const _tagGPSVehiDevRelation third = Relation(5, "DEV-500");
    b->SetDevRelationInfo(&third);
    EXPECT_FALSE(SameBlock(*a, *b));
    EXPECT_EQ(&a->Relation(), alone);
    EXPECT_EQ(a->IDNOView(), "DEV-50");
    EXPECT_EQ(b->IDNOView(), "DEV-500");
}

std::vector<uint8_t> Block(const char* secondNumber)
{
    _tagGPSDevInfo vehicle{};
    vehicle.nID = 10;
    Put(vehicle.szIDNO, "VEH-1");
    Put(vehicle.szName, "Truck");
    vehicle.nDevType = 1;
    vehicle.nGroup = 0;
    const _tagGPSVehiDevRelation rels[2] = {Relation(100, "D100"), Relation(101, secondNumber)};
    const int32_t counts[3] = {0, 1, 2};
    std::vector<uint8_t> out(sizeof counts + sizeof vehicle + sizeof rels);
    std::memcpy(out.data(), counts, sizeof counts);
    std::memcpy(out.data() + sizeof counts, &vehicle, sizeof vehicle);
    std::memcpy(out.data() + sizeof counts + sizeof vehicle, rels, sizeof rels);
    return out;
}

CDevBase* ManagerDevice(int id) { return reinterpret_cast<CDevBase*>(COMMONMGRDEV_FindDvsDeviceByID(id)); }

CDevBase* VehicleDevice(const char* number)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(10);
    return vehicle ? reinterpret_cast<CDevBase*>(COMMONVEHICLE_GetDevice(vehicle, number)) : nullptr;
}

// Both managers' copies of a device share its record after a load and after
// reloads; a device whose record changed shows the new one in both (its
// device-manager copy takes it in place, so the two part).
TEST_F(RelationShareTest, ReloadsKeepTheManagersCopiesOnOneRecord)
{
    SetServerV7(true);
    struct Load {
        const char* secondNumber;
        bool sharedAfter;
    };
    const Load loads[] = {{"D101", true}, {"D101", true}, {"D111", false}, {"D111", false}};
    for (const Load& l : loads) {
        SCOPED_TRACE(l.secondNumber);
        const std::vector<uint8_t> bytes = Block(l.secondNumber);
        {
            deskbase::FleetLoad load;
            ASSERT_TRUE(load.Build(bytes.data(), bytes.size()));
            load.UpdateManagers();
        }
        for (int id : {100, 101}) {
            CDevBase* managed = ManagerDevice(id);
            CDevBase* carried = VehicleDevice(id == 100 ? "D100" : l.secondNumber);
            ASSERT_TRUE(managed && carried);
            EXPECT_EQ(managed->IDNOView(), carried->IDNOView());
            EXPECT_EQ(SameBlock(*managed, *carried), id == 100 || l.sharedAfter) << id;
        }
        EXPECT_EQ(ManagerDevice(101)->IDNOView(), l.secondNumber);
    }
    COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
    COMMONMGRDEV_FreeDevInfo();
}

} // namespace

} // namespace relation_share_test
