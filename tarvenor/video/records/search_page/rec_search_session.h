#pragma once
// What the condition pane asks of a record search: one object per search,
// created for a location kind and a file type with the window and messages
// it reports to (status: wParam 1 failed with lParam the error code, 3
// finished; file: a heap _tagGPSFile payload), started with the conditions
// and stopped (deleting it stops it too).
#include "controls/window/target_registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct RecSearchRequest {
    std::wstring deviceIdno;
    int channel = -1;
    int fileClass = -1;
    int year = 0;
    int month = 0;
    int day = 0;
    int beginSecond = 0;
    int endSecond = 0;
    int alarmCode = 0;
    int companyId = 0;
};

class IRecSearch {
public:
    virtual ~IRecSearch() = default;
    // 0 when started; the library's result otherwise.
    virtual int Start(const RecSearchRequest& request) = 0;
    virtual int Stop() = 0;
};

using RecSearchFactory = std::function<std::unique_ptr<IRecSearch>(
    int location, int fileType, wnd::TargetId notify, uint32_t stateMessage, uint32_t fileMessage)>;

// The program's searches (device, servers, local store); null for a location
// kind outside 1..4.
RecSearchFactory DefaultRecSearchFactory();
