#pragma once
// The hooks of two customer editions, so that windows do not test edition
// bits themselves: every hook does nothing and reports 0 outside its
// edition (bit 15: CVersionForQorb, bit 16: CVersionForUndefine). Edition 16
// owns the picture download queue that feeds its picture frame. The frame
// (a preview frame window) comes with the preview; until then the frame is
// known here by its message target and asking for one is logged.
#include "base/media_records.h"
#include "controls/window/target_registry.h"
#include "tarvenor/shell/services/picture_down_queue.h"

#include <functional>
#include <memory>

class wxDC;
class wxRect;
class wxWindow;

class CVersionForQorb {
public:
    static CVersionForQorb* GetInstance();
    virtual ~CVersionForQorb() = default;
    int IsQorbEdition() const;
};

class CVersionForUndefine {
public:
    static constexpr int kEditionBit = 16;
    static constexpr int kPictureFrameKind = 101;
    static constexpr int kPictureFrameLayout = 3;

    static CVersionForUndefine* GetInstance();
    CVersionForUndefine();
    virtual ~CVersionForUndefine();

    // Where the queue's downloads come from (the record download of the
    // media library); without one, records wait and nothing downloads.
    using DownloaderFactory = std::function<std::shared_ptr<IDownFile>()>;
    void SetDownloaderFactory(DownloaderFactory factory) { m_downloaderFactory = std::move(factory); }
    void SetNames(CPictureDownQueue::Names names) { m_names = std::move(names); }

    int IsUndefineEdition() const;
    // Asks for the picture frame below parent (title text 16125); the frame
    // window comes with the preview, so this logs and reports 0.
    int CreatePictureFrame(wxWindow* parent);
    // Whether the frame is the edition's picture frame (kind 101).
    int IsPictureFrame(wnd::TargetId frame) const;
    // The preview frame that is the picture frame, noted by the preview.
    void SetPictureFrame(wnd::TargetId frame) { m_pictureFrame = frame; }
    // Shown with the flag in layout type 3, else hidden.
    int ShowPictureFrame(wxWindow* frame, bool show);
    int MovePictureFrame(wxWindow* frame, const wxRect& rect);

    int PlayRecord(wnd::TargetId frame);
    int AddRecord(wnd::TargetId frame, const _tagGPSFile& record);
    int IsQueueWindow(wnd::TargetId frame) const;
    int IsQueueRunning(wnd::TargetId frame) const;
    int DrawPicture(wxDC& dc, const wxRect& rect);
    int StopQueue();
    int DeleteFrameAndQueue(wxWindow* frame);
    // Track playback steps 2000 / speed ms (1000 / speed elsewhere).
    int GetTrackStep(int speed, int& step) const;

    CPictureDownQueue* Queue() const { return m_queue.get(); }

private:
    wnd::TargetId m_pictureFrame = wnd::kNoTarget;
    std::unique_ptr<CPictureDownQueue> m_queue;
    DownloaderFactory m_downloaderFactory;
    CPictureDownQueue::Names m_names = CPictureDownQueue::ModelNames();
};
