// The record search exports (MEDIALINK_SF*).
#include "libmedialink/medialink.h"
#include "libmedialink/search/date_srch_file.h"
#include "libmedialink/search/dir_srch_file.h"

#include <new>

// Kind 1 creates the device search, kinds 2 and 4 the server search. The answer is 0 even for
// another kind or a failed allocation; the handle is then null, so the caller has to test it as
// well.
MEDIALINK_API int MEDIALINK_SFOpenSrchFile(MEDIALINK_HANDLE* handle, const char* devId, int kind, int selector)
{
    if (handle == nullptr)
        return 1;
    CISearchFile* search = nullptr;
    if (kind == 1)
        search = new (std::nothrow) CIDateSrchFile(devId, selector);
    else if (kind == 2 || kind == 4)
        search = new (std::nothrow) CIDirSrchFile(devId, kind, selector);
    *handle = search != nullptr ? RecvJobHandle(search) : nullptr;
    return 0;
}

// A null or empty host removes the fixed server, and the search goes back to the library's
// directory server.
MEDIALINK_API int MEDIALINK_SFSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int /*unused*/)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    return search != nullptr ? search->SetRealServer(host, port) : 1;
}

// The call is passed on to the base that runs the search, since each of the two search classes
// keeps its message callback there.
MEDIALINK_API int MEDIALINK_SFSetSearchMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_RecvMsgCB fn)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    return search != nullptr ? search->SetSearchMsgCB(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_SFGetSearchMsg(MEDIALINK_HANDLE handle, int* kind, int* code)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    // The output pointers are tested here because the method takes references, which cannot be
    // null.
    if (search == nullptr || kind == nullptr || code == nullptr)
        return 1;
    return search->GetSearchMsg(*kind, *code);
}

// A null function switches file delivery off. The user pointer is handed back as the callback's
// second argument.
MEDIALINK_API int MEDIALINK_SFSetSearchFileCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_SearchFileCB fn)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    return search != nullptr ? search->SetSearchFileCB(user, fn) : 1;
}

// The server search puts this value in its packet when sending; the device search does not use it.
MEDIALINK_API int MEDIALINK_SFSetSearchParam(MEDIALINK_HANDLE handle, int value)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    if (search == nullptr)
        return 1;
    search->SetSearchParam(value);
    return 0;
}

MEDIALINK_API int MEDIALINK_SFSetSearchCompanyID(MEDIALINK_HANDLE handle, int id)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    if (search == nullptr)
        return 1;
    search->SetCompanyID(id);
    return 0;
}

// An answer of 1 can mean a refused handle, a search already running or a worker that did not
// start. The last argument reaches the request of the server search only.
MEDIALINK_API int MEDIALINK_SFStartSearchFile(MEDIALINK_HANDLE handle, int year, int month, int day, int fileType,
                                              int channel, int beginSecond, int endSecond, int extra)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    return search != nullptr ? search->Start(year, month, day, fileType, channel, beginSecond, endSecond, extra)
                             : 1;
}

// The begin and end seconds count within their own days, so a range may cross midnight.
MEDIALINK_API int MEDIALINK_SFStartSearchFileEx(MEDIALINK_HANDLE handle, int beginYear, int beginMonth,
                                                int beginDay, int beginSecond, int endYear, int endMonth,
                                                int endDay, int endSecond, int fileType, int channel, int extra)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    return search != nullptr ? search->StartEx(beginYear, beginMonth, beginDay, beginSecond, endYear, endMonth,
                                               endDay, endSecond, fileType, channel, extra)
                             : 1;
}

// Stopping does not delete the job: the handle remains valid for another start and still has to be
// closed.
MEDIALINK_API int MEDIALINK_SFStopSearchFile(MEDIALINK_HANDLE handle)
{
    auto* search = RecvJobOf<CISearchFile>(handle);
    return search != nullptr ? search->Stop() : 1;
}

MEDIALINK_API int MEDIALINK_SFCloseSearchFile(MEDIALINK_HANDLE handle)
{
    // The handle is resolved to the common root, not to CISearchFile, so other jobs derived from
    // it can be closed here too. The virtual destructor reaches the concrete search, which stops
    // its worker first; the handle must not be used afterwards.
    auto* job = RecvJobOf<CRecvJob>(handle);
    if (job == nullptr)
        return 1;
    delete job;
    return 0;
}
