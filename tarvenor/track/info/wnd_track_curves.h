#pragma once
// The curves of the track info pane: a bar per point (or per pixel column)
// over a grid, drawn up to the played position, with a tip of the point
// under the mouse. CWndTrackBackInfo draws the frame, bars and tip;
// CWndTrackSpeed and CWndTrackYouliang give the scale, the values and the
// texts. The points are read through the track holder, never owned.
// Main thread only.
#include "tarvenor/track/info/track_info_rules.h"

#include <wx/window.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

struct _VehicleTrack_S;
class wxDC;

// How a curve reads the track's points.
struct TrackCurvePoints {
    std::function<int()> count;
    // Null outside 0..count-1.
    std::function<const _VehicleTrack_S*(int index)> point;
};

class CWndTrackBackInfo : public wxWindow {
public:
    static constexpr unsigned long kBackground = 0xF2F2F2; // RGB(242,242,242)
    static constexpr unsigned long kGrid = 0x7B7B7B;       // RGB(123,123,123)
    static constexpr unsigned long kBar = 0x008000;        // RGB(0,128,0), as 0xRRGGBB

    CWndTrackBackInfo(wxWindow* parent, wxWindowID id, TrackCurvePoints points);
    ~CWndTrackBackInfo() override;

    // Highest index 0 and repaint.
    virtual void Refresh();
    // Highest index 0.
    virtual void Reset();
    // The whole curve into dc (the window's client coordinates).
    virtual void DrawCurve(wxDC& dc);
    // The tip of a point.
    virtual std::wstring GetTipText(int index);

    // The played position: bars up to it; repaints.
    void SetHighestIndex(int index);
    int GetHighestIndex() const { return m_highest; }
    // Caps the points that count (all by default).
    void SetMaxPoints(int cap) { m_maxPoints = cap; }

    track_info_rules::CurveGeometry GetGeometry() const;
    // The points that count: the track's, up to the cap.
    int CountPoints() const;
    // The point the tip shows now and its text (tests, screenshots).
    std::optional<int> GetTipPoint() const;

protected:
    const _VehicleTrack_S* PointAt(int index) const;
    // Background, title texts, grid and labels.
    void DrawFrame(wxDC& dc, const track_info_rules::CurveGeometry& g,
                   const std::vector<track_info_rules::GridLine>& grid, const std::wstring& title,
                   const std::wstring& centreTitle);
    // A green bar per shown point of positive height.
    void DrawBars(wxDC& dc, const track_info_rules::CurveGeometry& g, const std::function<int(int)>& heightOf);
    // The tip of the point under the mouse.
    void DrawTip(wxDC& dc, const track_info_rules::CurveGeometry& g);
    void Repaint();

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void RepaintAboveBottom();

    TrackCurvePoints m_points;
    int m_highest = 0;
    int m_maxPoints = INT_MAX;
    wxPoint m_mouse{-1, -1};
};

class CWndTrackSpeed : public CWndTrackBackInfo {
public:
    CWndTrackSpeed(wxWindow* parent, wxWindowID id, TrackCurvePoints points);
    void DrawCurve(wxDC& dc) override;
    std::wstring GetTipText(int index) override;
    // The bar value of a point: the integer part of its speed text.
    int SpeedValue(int index) const;
};

class CWndTrackYouliang : public CWndTrackBackInfo {
public:
    CWndTrackYouliang(wxWindow* parent, wxWindowID id, TrackCurvePoints points);
    // Takes the highest fuel value of the track first.
    void Refresh() override;
    void Reset() override;
    void DrawCurve(wxDC& dc) override;
    std::wstring GetTipText(int index) override;
    int GetHighestFuel() const { return m_highestFuel; }
    int GetScaleStep() const { return track_info_rules::FuelScaleStep(m_highestFuel); }

private:
    int m_highestFuel = 0; // hundredths of a litre, 0: none
};
