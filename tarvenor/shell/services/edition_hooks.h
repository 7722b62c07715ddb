#pragma once
// The hooks of two customer editions, so that windows do not test edition
// bits themselves: every hook does nothing and reports 0 outside its
// edition (bit 15: CVersionForQorb, bit 16: CVersionForUndefine). Edition 16
// owns the picture download queue that feeds its picture frame: a preview
// frame window that the root makes (SetFrameMaker) below the preview, known
// here by its message target; the queue posts each finished picture to it.
#include "base/media_records.h"
#include "controls/window/target_registry.h"
#include "tarvenor/shell/services/picture_down_queue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/weakref.h>
#include <wx/window.h>

class wxDC;
class wxRect;

// The event pane's alarm list as the edition-16 hooks use it.
class IEditionAlarmRows {
public:
    virtual ~IEditionAlarmRows() = default;
    // The selected row; -1 when none.
    virtual int SelectedRow() const = 0;
    virtual void DeleteRow(int row) = 0;
    virtual void SetRowText(int row, int column, const std::wstring& text) = 0;
    // Removes the map marker of the row's alarm.
    virtual void RemoveRowMarker(int row) = 0;
};

namespace edition_rules {
// The cells of the page of four that holds firstCell (rounded down to a
// multiple of 4) that play a channel other than channel (-1: empty cell).
std::vector<int> OtherCellsOnPage(int firstCell, const std::vector<int>& cellChannels, int channel);
} // namespace edition_rules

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
    // Makes the preview frame window that acts as the picture frame, below
    // parent, with its control id and title; it takes the queue's
    // UM_SHOW_PICTURE posts. The root installs it.
    using FrameMaker = std::function<wxWindow*(wxWindow* parent, int id, const std::wstring& title)>;
    void SetFrameMaker(FrameMaker maker) { m_frameMaker = std::move(maker); }

    int IsUndefineEdition() const;
    // Creates the picture frame below parent: hidden, control id 201, marked
    // as the picture frame (kind 101), titled with text 16125. Null outside
    // edition 16 or without a frame maker.
    wxWindow* CreatePictureFrame(wxWindow* parent);
    // The picture frame while it exists.
    wxWindow* GetPictureFrame() const;
    // Whether the frame is the edition's picture frame (kind 101).
    int IsPictureFrame(wnd::TargetId frame) const;
    // The preview frame that is the picture frame, noted by the preview.
    void SetPictureFrame(wnd::TargetId frame) { m_pictureFrame = frame; }
    // Shown with the flag in layout type 3, else hidden.
    int ShowPictureFrame(wxWindow* frame, bool show);
    int MovePictureFrame(wxWindow* frame, const wxRect& rect);
    // The preview's layout of area: in layout type 3 the frame takes its top
    // fifth and is shown, else it is hidden; the rest of area is returned.
    wxRect PlacePictureFrame(wxWindow* frame, const wxRect& area);

    int PlayRecord(wnd::TargetId frame);
    int AddRecord(wnd::TargetId frame, const _tagGPSFile& record);
    int IsQueueWindow(wnd::TargetId frame) const;
    int IsQueueRunning(wnd::TargetId frame) const;
    int DrawPicture(wxDC& dc, const wxRect& rect);
    int StopQueue();
    int DeleteFrameAndQueue(wxWindow* frame);
    // Track playback steps 2000 / speed ms (1000 / speed elsewhere).
    int GetTrackStep(int speed, int& step) const;
    // Closes the cells of the first cell's page of four that play another
    // channel (cellChannels: the channel of each cell, -1 empty).
    int StopOtherCells(int firstCell, const std::vector<int>& cellChannels, int channel,
                       const std::function<void(int cell)>& closeCell);
    // The alarm shield dialog applies its choices at once (applyShield)
    // and skips its usual saving when this reports 1.
    int ApplyAlarmShield(const std::function<void()>& applyShield);
    // Command 33137: the selected alarm row and its map marker go.
    int RemoveSelectedAlarm(IEditionAlarmRows& rows);
    // Text 19981 into column 4 of the selected alarm row.
    int MarkSelectedAlarm(IEditionAlarmRows& rows);

    CPictureDownQueue* Queue() const { return m_queue.get(); }

    static constexpr int kPictureFrameId = 201;
    static constexpr int kPictureFrameTitle = 16125;

private:
    wnd::TargetId m_pictureFrame = wnd::kNoTarget;
    wxWeakRef<wxWindow> m_pictureFrameWindow;
    FrameMaker m_frameMaker;
    std::unique_ptr<CPictureDownQueue> m_queue;
    DownloaderFactory m_downloaderFactory;
    CPictureDownQueue::Names m_names = CPictureDownQueue::ModelNames();
};
