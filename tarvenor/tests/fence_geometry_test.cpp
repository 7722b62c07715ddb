// The fence shapes: the plane projection against an independent transverse
// Mercator computation, the boundaries of circle, polygon and corridor, and
// the factory with its pools.
#include "tarvenor/fleet/fences/fence_circle.h"
#include "tarvenor/fleet/fences/fence_factory.h"
#include "tarvenor/fleet/fences/fence_line.h"
#include "tarvenor/fleet/fences/fence_polygon.h"
#include "tarvenor/fleet/fences/obj_pool_ex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fence_geometry_test {

// Frees a fence through the factory at the end of a test.
struct FenceDeleter {
    void operator()(CFence* fence) const { CFenceFactory::GetInstance()->FreeFence(fence); }
};
template <class T>
std::unique_ptr<T, FenceDeleter> Make(int type)
{
    return std::unique_ptr<T, FenceDeleter>(dynamic_cast<T*>(CFenceFactory::GetInstance()->CreateFence(type)));
}

// Expected values from a sixth-order Krueger series of the same ellipsoid
// (WGS-84 axes) and the same single-precision pi, zone 3n with 500 km false
// easting and the zone number in the millions.
TEST(FenceProjection, MatchesTransverseMercatorOfTheZone)
{
    struct Row {
        double lng, lat, x, y;
    } rows[] = {
        {114.0, 30.0, 3320113.4907, 38500000.0000}, // on the central meridian: x is the meridian arc
        {115.0, 30.0, 3320534.5294, 38596488.7499},
        {113.9, 22.5, 2489170.8170, 38489710.3711}, // zone 38 (central meridian 114)
        {116.3, 40.0, 4429763.8749, 39440224.0378}, // zone 39 (central meridian 117)
        {115.0, 0.0, 0.0, 38611325.1841},
    };
    for (const Row& r : rows) {
        double x = -1, y = -1;
        ASSERT_TRUE(CFence::Project({r.lng, r.lat}, 0, x, y));
        EXPECT_NEAR(x, r.x, 0.01) << r.lng << "," << r.lat;
        EXPECT_NEAR(y, r.y, 0.01) << r.lng << "," << r.lat;
    }
    double x = 7, y = 7;
    EXPECT_FALSE(CFence::Project({114.0, 30.0}, 3, x, y));
    EXPECT_EQ(x, 7);
    // Off the globe: refused before the zone number is worked out.
    for (const FencePoint off : {FencePoint{1e300, 1}, FencePoint{114, 90.5}, FencePoint{-181, 0}})
        EXPECT_FALSE(CFence::Project(off, 0, x, y)) << off.lng << "," << off.lat;
    // The other ellipsoids: on the central meridian at the equator only the
    // zone remains; elsewhere a larger axis gives a longer meridian arc.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(CFence::Project({114.0, 0.0}, 1, x1, y1));
    EXPECT_DOUBLE_EQ(y1, 38500000.0);
    ASSERT_TRUE(CFence::Project({114.0, 30.0}, 1, x1, y1));
    ASSERT_TRUE(CFence::Project({114.0, 30.0}, 2, x2, y2));
    EXPECT_GT(x1, x2);
    EXPECT_GT(x2, 3320113.0);
}

TEST(FenceCircle, InsideOnlyStrictlyWithinTheRadius)
{
    auto circle = Make<CFenceCircle>(FENCE_CIRCLE);
    ASSERT_TRUE(circle);
    // 0.1 degree of latitude: 6378137 m x 0.1 x pi / 180 = 11131.95 m, + 0.5.
    circle->SetCircle(113.9, 22.5, 20000);
    EXPECT_EQ(circle->ContainsPoint({113.9, 22.6}, 0), 1);
    EXPECT_NEAR(circle->GetLastDistance(), 11132.449, 0.001);

    const double distance = circle->GetLastDistance();
    circle->SetCircle(113.9, 22.5, distance);
    EXPECT_EQ(circle->Contains({113.9, 22.6}), 0); // equal to the radius: outside
    circle->SetCircle(113.9, 22.5, distance + 0.001);
    EXPECT_EQ(circle->Contains({113.9, 22.6}), 1);
    // The centre itself is 0.5 m away (the rounding half metre).
    circle->SetCircle(113.9, 22.5, 0.5);
    EXPECT_EQ(circle->Contains({113.9, 22.5}), 0);
    circle->SetCircle(113.9, 22.5, 0.6);
    EXPECT_EQ(circle->Contains({113.9, 22.5}), 1);
}

// Points on the central meridian 114 project to y = 38500000 exactly, so the
// edges between them have equal y.
TEST(FencePolygon, EvenOddWithHalfOpenEdgesAndSkippedEqualYEdges)
{
    auto polygon = Make<CFencePolygon>(FENCE_POLYGON);
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->Contains({114.0, 22.5}), 0); // no vertices: nothing inside

    // A diamond whose top and bottom vertices lie on the central meridian.
    polygon->SetPoints({{114.0, 23.0}, {114.5, 22.5}, {114.0, 22.0}, {113.5, 22.5}});
    ASSERT_EQ(polygon->GetVertices().size(), 4u);
    struct Row {
        FencePoint p;
        int inside;
        const char* what;
    } diamond[] = {
        {{114.0, 22.5}, 1, "centre: the ray meets the top vertex, counted once"},
        {{114.0, 21.5}, 0, "below the bottom vertex: both vertices counted once each"},
        {{114.0, 23.5}, 0, "above the top vertex"},
        {{114.2, 22.5}, 1, "east of centre"},
        {{113.7, 22.5}, 1, "west of centre"},
        {{114.4, 22.8}, 0, "beyond the north-east edge"},
        {{113.49, 22.5}, 0, "just west of the west vertex"},
    };
    for (const Row& r : diamond)
        EXPECT_EQ(polygon->ContainsPoint(r.p, 0), r.inside) << r.what;

    // A triangle with its west edge on the central meridian: that edge has
    // equal y and is skipped, so a point on it counts only the other edges.
    polygon->SetPoints({{114.0, 22.0}, {114.0, 23.0}, {114.5, 22.5}});
    EXPECT_EQ(polygon->Contains({114.0, 22.5}), 1);
    EXPECT_EQ(polygon->Contains({114.0, 23.5}), 0);
    EXPECT_EQ(polygon->Contains({114.0, 21.5}), 0);

    // A new SetPoints replaces the vertices.
    polygon->SetPoints({{120.0, 30.0}, {120.1, 30.0}, {120.1, 30.1}});
    EXPECT_EQ(polygon->GetVertices().size(), 3u);
    EXPECT_EQ(polygon->Contains({114.0, 22.5}), 0);
}

TEST(FenceLine, InsideWithinTheHalfWidthOfSomeSegment)
{
    auto line = Make<CFenceLine>(FENCE_LINE);
    ASSERT_TRUE(line);
    line->SetHalfWidth(50.0);
    line->SetPoints({{114.0, 22.0}});
    EXPECT_EQ(line->Contains({114.0, 22.0}), 0); // fewer than two vertices

    // A segment along the central meridian: its distance is the easting offset.
    line->SetPoints({{114.0, 22.0}, {114.0, 22.1}, {114.1, 22.1}});
    EXPECT_EQ(line->Contains({114.0, 22.0}), 1); // a vertex: distance 0
    line->SetHalfWidth(0.000001);
    EXPECT_EQ(line->Contains({114.0, 22.1}), 1); // within 0.00001 m of a vertex: any positive half-width

    const FencePoint beside{114.0003, 22.05};
    double px = 0, py = 0;
    ASSERT_TRUE(CFence::Project(beside, 0, px, py));
    const double offset = py - 38500000.0; // about 31 m east of the first segment
    ASSERT_GT(offset, 25);
    ASSERT_LT(offset, 40);
    line->SetHalfWidth(offset - 0.01);
    EXPECT_EQ(line->Contains(beside), 0);
    line->SetHalfWidth(offset + 0.01);
    EXPECT_EQ(line->Contains(beside), 1);

    // Beyond an end the distance is to that end, not to the line through it.
    const ProjectedPoint a{0, 0}, b{100, 0};
    EXPECT_DOUBLE_EQ(CFenceLine::SegmentDistance({150, 0}, a, b), 50);
    EXPECT_DOUBLE_EQ(CFenceLine::SegmentDistance({-30, 40}, a, b), 50);
    EXPECT_NEAR(CFenceLine::SegmentDistance({40, 30}, a, b), 30, 1e-9);
    EXPECT_DOUBLE_EQ(CFenceLine::SegmentDistance({3, 4}, a, a), 5); // a point segment
    EXPECT_EQ(CFenceLine::SegmentDistance({100.000001, 0}, a, b), 0);
}

TEST(FenceFactory, TypesPoolsAndFreeing)
{
    CFenceFactory* factory = CFenceFactory::GetInstance();
    EXPECT_EQ(factory->CreateFence(3), nullptr);
    EXPECT_EQ(factory->CreateFence(-1), nullptr);
    factory->FreeFence(nullptr);

    CObjPoolEx<CFenceCircle>* circles = CStaticObject<CObjPoolEx<CFenceCircle>>::GetInstance();
    // Circles other tests of this process gave back are taken out first: the
    // pool hands out the longest free one.
    std::vector<CFence*> earlier;
    while (circles->GetFreeCount() > 0)
        earlier.push_back(factory->CreateFence(FENCE_CIRCLE));
    const size_t made = circles->GetCreatedCount();
    CFence* first = factory->CreateFence(FENCE_CIRCLE);
    ASSERT_NE(dynamic_cast<CFenceCircle*>(first), nullptr);
    EXPECT_EQ(first->GetType(), FENCE_CIRCLE);
    factory->FreeFence(first);
    // Given back and taken again: the same object, nothing new made.
    CFence* again = factory->CreateFence(FENCE_CIRCLE);
    EXPECT_EQ(again, first);
    EXPECT_LE(circles->GetCreatedCount(), made + 1);

    // A fence whose type was changed goes to no pool.
    again->SetType(7);
    const size_t freeBefore = circles->GetFreeCount();
    factory->FreeFence(again);
    EXPECT_EQ(circles->GetFreeCount(), freeBefore);
    again->SetType(FENCE_CIRCLE);
    factory->FreeFence(again);
    factory->FreeFence(again); // a second give-back is ignored
    EXPECT_EQ(circles->GetFreeCount(), freeBefore + 1);

    EXPECT_NE(Make<CFencePolygon>(FENCE_POLYGON), nullptr);
    EXPECT_NE(Make<CFenceLine>(FENCE_LINE), nullptr);
    for (CFence* fence : earlier)
        factory->FreeFence(fence);
}

// A pool object that refuses to be handed out goes back to the free list.
class Refusing : public CObjBase {
public:
    int OnTake() override { return allow; }
    int OnRelease() override
    {
        ++released;
        return 1;
    }
    int allow = 0;
    int released = 0;
};

TEST(FenceObjPool, GrowsByOneAndTakesBackARefusedObject)
{
    CObjPoolEx<Refusing> pool;
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.GetCreatedCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(pool.Take(), nullptr); // the same object again: still one made
    EXPECT_EQ(pool.GetCreatedCount(), 1u);

    Refusing stranger;
    pool.Release(&stranger);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(stranger.released, 0);
}

} // namespace fence_geometry_test
