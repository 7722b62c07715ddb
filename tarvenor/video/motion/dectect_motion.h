#pragma once
// The motion-detection settings of one device channel, read from and written
// to the device through the server: CDectectMotionDefault over the server's
// motion-parameter requests, CDectectMotionAuds over a transparent
// configuration of type 8. Each reply goes to the owner window as a posted
// message whose payload is the server library's result message (wParam the
// same handle); what the owner does not take is released with it.
//
// Main thread, except the two callbacks, which run on the server library's
// thread and only post the reply. The owner hands a posted read result to
// ApplyReadResult on its own thread, so the block is only ever touched there
// (painting and drags read and write it). Releasing a request (and so
// destroying the object) guarantees that no callback of it runs afterwards.
#include "base/motion_records.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/motion/motion_area.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxDC;
struct _tagMngCmdMsg;

class CDectectMotionBase {
public:
    // Kind 1: the cell-grid devices; anything else: the default kind.
    static std::unique_ptr<CDectectMotionBase> Create(int kind);

    virtual ~CDectectMotionBase();
    CDectectMotionBase(const CDectectMotionBase&) = delete;
    CDectectMotionBase& operator=(const CDectectMotionBase&) = delete;

    // 1: any set of cells; 0: one rectangle.
    virtual int HasCellGrid() const = 0;
    void Init(wnd::TargetId owner, uint32_t readResultMessage, uint32_t setResultMessage);
    void SetChannel(int deviceId, int channel);
    // 1 when a read request is pending afterwards.
    virtual int Read() = 0;
    void ReleaseReadRequest();
    // On the owner's thread, with the posted read result: a successful
    // reply's block replaces the one kept.
    virtual void ApplyReadResult(const _tagMngCmdMsg* message) = 0;
    // 1 when a write request was sent.
    virtual int Save() = 0;
    void ReleaseSetRequest();
    void OnSetResult(_tagMngCmdMsg* message);
    // Fills the watched area green.
    void DrawArea(wxDC& dc, const MotionGrid& grid) const;
    // The rectangles DrawArea fills.
    virtual std::vector<MotionPixelRect> AreaRects(const MotionGrid& grid) const = 0;
    virtual int GetEnabled() const = 0;
    virtual int GetSensitivity() const = 0;
    virtual int GetGridRows() const = 0;
    virtual int GetGridColumns() const = 0;
    int IsReadPending() const { return m_readRequest != nullptr; }
    int IsSavePending() const { return m_setRequest != nullptr; }
    virtual void SetParams(int enabled, int sensitivity, const MotionGrid& grid) = 0;
    virtual void ClearArea() = 0;

    int GetDeviceId() const { return m_deviceId; }
    int GetChannel() const { return m_channel; }

protected:
    CDectectMotionBase() = default;

    // The device's number for the requests; empty when the model has no such device.
    std::string DeviceIdno() const;
    // Posts the result message to the owner, or releases it when that fails.
    void PostToOwner(_tagMngCmdMsg* message, uint32_t msg) const;
    static void ReadCallback(_tagMngCmdMsg* message, void* user);
    static void SetCallback(_tagMngCmdMsg* message, void* user);

    wnd::TargetId m_owner = wnd::kNoTarget;
    uint32_t m_readResultMessage = 0;
    uint32_t m_setResultMessage = 0;
    void* m_setRequest = nullptr;
    void* m_readRequest = nullptr;
    int m_deviceId = 0;
    int m_channel = -1;
};

class CDectectMotionDefault : public CDectectMotionBase {
public:
    int HasCellGrid() const override { return 0; }
    int Read() override;
    void ApplyReadResult(const _tagMngCmdMsg* message) override;
    int Save() override;
    std::vector<MotionPixelRect> AreaRects(const MotionGrid& grid) const override;
    int GetEnabled() const override { return m_param.nEnable; }
    int GetSensitivity() const override { return m_param.nSensitivity; }
    int GetGridRows() const override { return 0; }
    int GetGridColumns() const override { return 0; }
    void SetParams(int enabled, int sensitivity, const MotionGrid& grid) override;
    void ClearArea() override;

    const _tagMotionParam& GetParam() const { return m_param; }

private:
    _tagMotionParam m_param{};
};

class CDectectMotionAuds : public CDectectMotionBase {
public:
    int HasCellGrid() const override { return 1; }
    int Read() override;
    void ApplyReadResult(const _tagMngCmdMsg* message) override;
    int Save() override;
    std::vector<MotionPixelRect> AreaRects(const MotionGrid& grid) const override;
    int GetEnabled() const override { return m_cells.nEnable; }
    int GetSensitivity() const override { return m_cells.nSensitivity; }
    int GetGridRows() const override;
    int GetGridColumns() const override;
    // The grid argument is not used: cells are edited with ToggleCells.
    void SetParams(int enabled, int sensitivity, const MotionGrid& grid) override;
    void ClearArea() override;
    void ToggleCells(const MotionCellRect& dragged, const MotionGrid& grid);

    const _tagMotionCellParam& GetCells() const { return m_cells; }

private:
    _tagMotionCellParam m_cells{};
};
