// The pool of timed-snapshot jobs.
#include "libmedialink/snap/snap_job_pool.h"

CSnapJobPool& CSnapJobPool::Instance()
{
    static CSnapJobPool pool;
    return pool;
}
