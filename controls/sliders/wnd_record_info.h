#pragma once
// The 24-hour record timeline of one vehicle: a row per video channel, the
// recordings found as segments (red alarm recordings, green the others), the
// time under the mouse after a left click, and a double-click that tells the
// parent where to play from.
#include "controls/sliders/record_timeline_geometry.h"
#include "controls/skin/colorref.h"

#include <functional>
#include <optional>
#include <vector>

#include <wx/control.h>

// Sent (not posted) to the parent on a left double-click: wParam the second
// of the day under the cursor, lParam the channel row under it (may be out of
// range: negative above the first row), both as int.
constexpr unsigned WM_RECORD_INFO_DBLCLK = 0x3401;

// What the timeline needs of a vehicle of the device model.
struct RecordVehicle {
    int channelCount = 0;
    std::vector<wxString> channelNames;  // by channel; missing = empty
};
// Finds a vehicle by id; nullopt when the model does not know it.
using RecordVehicleLookup = std::function<std::optional<RecordVehicle>(int vehicleId)>;

class CWndRecordInfo : public wxControl {
public:
    struct Segment {
        wxRect rect;          // client pixels, derived from the rest
        int type = 0;         // 1 alarm recording, else normal
        int startSecond = 0;  // of the day
        int endSecond = 0;
    };
    enum : COLORREF {
        kAlarmColor = 0x0000FF,
        kNormalColor = 0x01760F,
    };

    CWndRecordInfo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    ~CWndRecordInfo() override;

    // The owner's view of the device model (none: no vehicle is ever found).
    void SetVehicleLookup(RecordVehicleLookup lookup) { m_lookup = std::move(lookup); }
    // The edition with the light timeline (edition bit 18); off by default.
    void SetLightEdition(bool on);
    // Window background; the theme's "m_dwRGBRecInfoBK" at construction.
    void SetBackColor(COLORREF color);

    // Stores the id; a known vehicle gives the channel count, an unknown one
    // keeps it. Repaints.
    void SetDevice(int vehicleId);
    // Channels 0 to 11 are stored; others are not. Repaints either way.
    void AddSegment(int channel, int startSecond, int endSecond, int type);
    // An end before the start runs to the day's end; an empty segment is not
    // added; else one AddSegment per channel, in list order.
    void AddSegmentList(std::vector<int> channels, int startSecond, int endSecond, int type);
    void ClearSegments();

    int GetChannelCount() const { return m_nChannelCount; }
    int GetVehicleId() const { return m_nVehiId; }
    bool IsTracking() const { return m_bTracking != 0; }
    wxPoint GetCursorPoint() const { return m_ptCursor; }
    int GetScaleLineY() const { return m_nScaleLineY; }
    const std::vector<Segment>& GetSegments(int channel) const;

    record_timeline::Timeline GetTimelineRect() const;
    wxRect GetSegmentRect(int channel, int startSecond, int endSecond) const;
    int SecondAtX(int x) const;
    int ChannelAtY(int y) const;
    // The cursor label as the next paint draws it.
    wxString CursorLabel() const;

    // Paints the whole control into dc at (0, 0); the paint handler uses it.
    void PaintTo(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void DrawScale(wxDC& dc, const record_timeline::Timeline& line, int rowHeight, int rows);
    void DrawCursor(wxDC& dc, const record_timeline::Timeline& line);
    std::optional<RecordVehicle> FindVehicle() const;
    static wxString ChannelName(const std::optional<RecordVehicle>& vehicle, int channel);

    int m_nChannelCount = 4;
    int m_nVehiId = -1;
    int m_bTracking = 0;
    wxPoint m_ptCursor{0, 0};
    wxPoint m_ptMouse{0, 0};
    std::vector<Segment> m_segments[record_timeline::kMaxChannels];
    int m_nScaleLineY = 0;

    RecordVehicleLookup m_lookup;
    bool m_lightEdition = false;
    COLORREF m_backColor = 0xFFFFFF;
};
