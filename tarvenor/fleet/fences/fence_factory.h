#pragma once
// Makes fences from the pool of their type and takes them back.
#include "controls/skin/static_object.h"
#include "tarvenor/fleet/fences/fence.h"

class CFenceFactory : public CStaticObject<CFenceFactory> {
public:
    // A fence of type 0 (polygon), 1 (circle) or 2 (corridor); null for any
    // other type or when the pool refuses.
    CFence* CreateFence(int type);
    // Gives a fence back to the pool of its type; null and fences of another
    // type are ignored.
    void FreeFence(CFence* fence);
};
