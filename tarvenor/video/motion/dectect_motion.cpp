// The motion-detection strategies: requests, replies posted to the owner,
// and the block each kind keeps.
#include "tarvenor/video/motion/dectect_motion.h"

#include "base/command_records.h"
#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libsvrlink/svrlink_command.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace motionreq {

// Gives the library's release call the void pointer signature that the message payload takes.
void ReleaseMotionMessage(void* message) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message)); }

// Releases a pending request and forgets it.
void ReleaseRequest(void*& request)
{
    // Clearing the caller's pointer makes a second release do nothing and turns the pending state
    // off.
    if (request) {
        SVRLINK_MCReleaseHandle(request);
        request = nullptr;
    }
}

// Inner cells plus the border; 0 stays 0 (the device sent no grid).
int GridCount(uint32_t inner)
{
    if (inner == 0)
        return 0;
    // The sum is made in 64 bits because a huge count from the device would wrap in 32. An inner
    // count of 16 gives 18, and anything beyond the int range is cut to its maximum.
    return static_cast<int>(std::min<int64_t>(int64_t{inner} + 2, std::numeric_limits<int>::max()));
}

} // namespace motionreq

std::unique_ptr<CDectectMotionBase> CDectectMotionBase::Create(int kind)
{
    if (kind == 1)
        return std::make_unique<CDectectMotionAuds>();
    return std::make_unique<CDectectMotionDefault>();
}

// The derived part with its block is already gone when this body runs. The callbacks read only the
// owner and the message numbers, which belong to the base and still exist until both requests are
// released.
CDectectMotionBase::~CDectectMotionBase()
{
    // After these no callback reaches this object.
    ReleaseReadRequest();
    ReleaseSetRequest();
}

// Has to come before the first Read or Save: the callbacks read these values on the library's
// thread, and until then the owner is kNoTarget.
void CDectectMotionBase::Init(wnd::TargetId owner, uint32_t readResultMessage, uint32_t setResultMessage)
{
    m_owner = owner;
    m_readResultMessage = readResultMessage;
    m_setResultMessage = setResultMessage;
}

// Changes only where later requests go. A pending request and the block kept stay as they are, so
// a new channel needs its own Read before the block describes it.
void CDectectMotionBase::SetChannel(int deviceId, int channel)
{
    m_deviceId = deviceId;
    m_channel = channel;
}

void CDectectMotionBase::ReleaseReadRequest() { motionreq::ReleaseRequest(m_readRequest); }

void CDectectMotionBase::ReleaseSetRequest() { motionreq::ReleaseRequest(m_setRequest); }

// A missing device and a device without a number both give an empty string, on which Read and Save
// stop and return 0.
std::string CDectectMotionBase::DeviceIdno() const
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(m_deviceId);
    const char* idno = device ? COMMONDEV_GetDevIDNOForChar(device) : nullptr;
    return idno ? std::string(idno) : std::string();
}

void CDectectMotionBase::PostToOwner(_tagMngCmdMsg* message, uint32_t msg) const
{
    // Without a message nothing is posted, so the owner hears nothing of such a reply.
    if (!message)
        return;
    // A refused post leaves the payload here, which releases the message.
    wnd::Post(m_owner, msg, reinterpret_cast<WPARAM>(message), 0,
              wnd::MessagePayload::Handle(message, &motionreq::ReleaseMotionMessage));
}

// user is the object that Read passed as this. The message belongs to the callback, so every path
// must either hand it on or release it.
void CDectectMotionBase::ReadCallback(_tagMngCmdMsg* message, void* user)
{
    auto* self = static_cast<CDectectMotionBase*>(user);
    if (self)
        self->PostToOwner(message, self->m_readResultMessage);
    else if (message)
        SVRLINK_MCReleaseMsg(message);
}

void CDectectMotionBase::SetCallback(_tagMngCmdMsg* message, void* user)
{
    auto* self = static_cast<CDectectMotionBase*>(user);
    if (self)
        self->OnSetResult(message);
    else if (message)
        SVRLINK_MCReleaseMsg(message);
}

// The request handle is not touched here, on the library's thread. IsSavePending therefore stays 1
// after the reply until ReleaseSetRequest or the next Save clears it.
void CDectectMotionBase::OnSetResult(_tagMngCmdMsg* message) { PostToOwner(message, m_setResultMessage); }

void CDectectMotionBase::DrawArea(wxDC& dc, const MotionGrid& grid) const
{
    const std::vector<MotionPixelRect> rects = AreaRects(grid);
    if (rects.empty())
        return;
    // Without a pen no outline is drawn around the fill, so neighbouring cells join into one area.
    // Right and bottom are exclusive, so the plain differences below are the width and height.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0, 255, 0)));
    for (const MotionPixelRect& r : rects)
        dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// ---- Default kind: the server's motion-parameter requests.

int CDectectMotionDefault::Read()
{
    // Giving up the earlier request first keeps at most one read pending. It happens even when the
    // device is then not found, so a return of 0 means that nothing is pending.
    ReleaseReadRequest();
    const std::string idno = DeviceIdno();
    if (idno.empty())
        return 0;
    SVRLINK_MCHANDLE handle = nullptr;
    const int result = SVRLINK_MCReadMotionParam(idno.c_str(), m_channel, this, &ReadCallback, &handle);
    // A failed call may still have filled in a handle. It is released here, so only a request that
    // was accepted is kept and reported as pending.
    if (result != 0 && handle) {
        SVRLINK_MCReleaseHandle(handle);
        handle = nullptr;
    }
    m_readRequest = handle;
    return IsReadPending();
}

void CDectectMotionDefault::ApplyReadResult(const _tagMngCmdMsg* message)
{
    if (!message)
        return;
    // A failed reply, or one that does not decode, leaves the earlier block in place. The message
    // is only read here and its release stays with whoever holds the payload. This kind finds its
    // data in nValue[1], the cell-grid kind in nValue[0].
    if (message->nResult == 0) {
        const auto* data = reinterpret_cast<const uint8_t*>(message->nValue[1]);
        if (const auto param = DecodeMotionParam(data, data ? sizeof(_tagMotionParam) : 0))
            m_param = *param;
    }
}

int CDectectMotionDefault::Save()
{
    // A write still pending is given up first: its handle would otherwise
    // be lost while its callback could still reach this object.
    ReleaseSetRequest();
    const std::string idno = DeviceIdno();
    if (idno.empty())
        return 0;
    SVRLINK_MCHANDLE handle = nullptr;
    const int result = SVRLINK_MCSetMotionParam(idno.c_str(), m_channel, &m_param, this, &SetCallback, &handle);
    if (result != 0 && handle) {
        SVRLINK_MCReleaseHandle(handle);
        handle = nullptr;
    }
    m_setRequest = handle;
    return IsSavePending();
}

std::vector<MotionPixelRect> CDectectMotionDefault::AreaRects(const MotionGrid& grid) const
{
    return motion_area::RowMaskRects(m_param, grid);
}

void CDectectMotionDefault::SetParams(int enabled, int sensitivity, const MotionGrid& grid)
{
    m_param.nEnable = enabled;
    m_param.nSensitivity = sensitivity;
    // With no row selected this leaves the masks alone, so only the enabled state and the
    // sensitivity change.
    motion_area::ApplySelection(m_param, grid);
}

void CDectectMotionDefault::ClearArea()
{
    // The head, the seven rows and the word after them.
    static_assert(offsetof(_tagMotionParam, nEnable) == 36);
    // Clears the 36 bytes before nEnable: 4 of the head, 28 of the row masks and 4 of the word
    // after them. The enabled state and whatever follows it survive, and the assertion stops the
    // build if the layout moves.
    std::memset(&m_param, 0, offsetof(_tagMotionParam, nEnable));
}

// ---- Cell-grid kind: a transparent configuration of type 8.

int CDectectMotionAuds::Read()
{
    ReleaseReadRequest();
    const std::string idno = DeviceIdno();
    if (idno.empty())
        return 0;
    // Reading and writing use the same configuration type. A read sends a single byte, the
    // channel, while Save sends the whole cell block.
    _tagMotionConfigBuffer buffer{};
    buffer.uiLength = 1;
    buffer.ucData[0] = static_cast<uint8_t>(m_channel);
    SVRLINK_MCHANDLE handle = nullptr;
    const int result =
        SVRLINK_MCTransparentConfig(idno.c_str(), kMotionConfigType, &buffer, this, &ReadCallback, &handle);
    if (result != 0 && handle) {
        SVRLINK_MCReleaseHandle(handle);
        handle = nullptr;
    }
    m_readRequest = handle;
    return IsReadPending();
}

void CDectectMotionAuds::ApplyReadResult(const _tagMngCmdMsg* message)
{
    if (!message)
        return;
    if (message->nResult == 0) {
        const auto* data = reinterpret_cast<const uint8_t*>(message->nValue[0]);
        // The length goes to the decoder as 0 when there is no data, and the cells are replaced
        // only when decoding gives a result.
        if (const auto cells = DecodeMotionConfigReply(data, data ? kMngCmdTransConfigBytes : 0))
            m_cells = *cells;
    }
}

int CDectectMotionAuds::Save()
{
    ReleaseSetRequest();
    const std::string idno = DeviceIdno();
    if (idno.empty())
        return 0;
    _tagMotionConfigBuffer buffer{};
    buffer.uiLength = sizeof(_tagMotionCellParam);
    // Sends the block as it was last read and edited, including the grid size the device reported.
    std::memcpy(buffer.ucData, &m_cells, sizeof m_cells);
    SVRLINK_MCHANDLE handle = nullptr;
    const int result =
        SVRLINK_MCTransparentConfig(idno.c_str(), kMotionConfigType, &buffer, this, &SetCallback, &handle);
    if (result != 0 && handle) {
        SVRLINK_MCReleaseHandle(handle);
        handle = nullptr;
    }
    m_setRequest = handle;
    return IsSavePending();
}

std::vector<MotionPixelRect> CDectectMotionAuds::AreaRects(const MotionGrid& grid) const
{
    return motion_area::CellRects(m_cells, grid);
}

// The block starts zeroed, so rows and columns are 0 until a successful reply has been applied.
// After that a device with 16 inner rows gives 18.
int CDectectMotionAuds::GetGridRows() const { return motionreq::GridCount(m_cells.uiRows); }

int CDectectMotionAuds::GetGridColumns() const { return motionreq::GridCount(m_cells.uiColumns); }

void CDectectMotionAuds::SetParams(int enabled, int sensitivity, const MotionGrid&)
{
    m_cells.nEnable = enabled;
    m_cells.nSensitivity = sensitivity;
}

// Only the bitmap is emptied. The row and column counts must stay, because ToggleCells and
// CellRects use them to turn cells into bit numbers.
void CDectectMotionAuds::ClearArea() { std::memset(m_cells.ucCells, 0, sizeof m_cells.ucCells); }

void CDectectMotionAuds::ToggleCells(const MotionCellRect& dragged, const MotionGrid& grid)
{
    motion_area::ToggleCells(m_cells, dragged, grid);
}
