/*
 * Routes each fence type number to the process-wide pool of its class, both for taking and for
 * giving back. CreateFence stamps the type on the fence it hands out, and FreeFence reads that
 * stamp to find the pool again, so the type must stay unchanged in between.
 */
#include "tarvenor/fleet/fences/fence_factory.h"

#include "tarvenor/fleet/fences/fence_circle.h"
#include "tarvenor/fleet/fences/fence_line.h"
#include "tarvenor/fleet/fences/fence_polygon.h"
#include "tarvenor/fleet/fences/obj_pool_ex.h"

namespace {

template <class T>
CFence* TakeFenceFrom(int type)
{
    T* fence = CStaticObject<CObjPoolEx<T>>::GetInstance()->Take();
    if (fence)
        fence->SetType(type);
    return fence;
}

} // namespace

CFence* CFenceFactory::CreateFence(int type)
{
    switch (type) {
    case FENCE_POLYGON:
        return TakeFenceFrom<CFencePolygon>(type);
    case FENCE_CIRCLE:
        return TakeFenceFrom<CFenceCircle>(type);
    case FENCE_LINE:
        return TakeFenceFrom<CFenceLine>(type);
    default:
        return nullptr;
    }
}

void CFenceFactory::FreeFence(CFence* fence)
{
    if (!fence)
        return;
    switch (fence->GetType()) {
    case FENCE_POLYGON:
        // The cast yields null when the object's class does not match its stamped type, and
        // Release ignores null.
        CStaticObject<CObjPoolEx<CFencePolygon>>::GetInstance()->Release(dynamic_cast<CFencePolygon*>(fence));
        break;
    case FENCE_CIRCLE:
        CStaticObject<CObjPoolEx<CFenceCircle>>::GetInstance()->Release(dynamic_cast<CFenceCircle*>(fence));
        break;
    case FENCE_LINE:
        CStaticObject<CObjPoolEx<CFenceLine>>::GetInstance()->Release(dynamic_cast<CFenceLine*>(fence));
        break;
    default:
        break;
    }
}
