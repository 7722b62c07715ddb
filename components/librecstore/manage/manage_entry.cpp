// RECSTORE_ManageRec: the library's management window.
#include "components/librecstore/manage/rec_manage_window.h"
#include "components/librecstore/recstore.h"

// Opens the management window for a non-null parent and a null or zero options, answering 0,
// otherwise 1.
RECSTORE_API int RECSTORE_ManageRec(void* parent, int* options)
{
    if (!parent || (options && *options != 0))
        return 1;
    return recstore::RecManageWindow::Open(static_cast<wxWindow*>(parent)) ? 0 : 1;
}
