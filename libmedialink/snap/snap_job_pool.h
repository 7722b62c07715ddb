#pragma once
// The process-wide pool of timed-snapshot jobs: 20 made at a time, at most
// 1,024 idle ones kept after a trim.
#include "base/obj_pool.h"
#include "libmedialink/snap/down_snapshot.h"

class CSnapJobPool : public CObjPool<CDownSnapshot> {
public:
    static constexpr int kGrowCount = 20;
    static constexpr int kKeepCount = 1024;

    static CSnapJobPool& Instance();

    CSnapJobPool() : CObjPool<CDownSnapshot>(kGrowCount, kKeepCount) {}
};
