#pragma once
// The marker editor: creates or edits one of the operator's map markers (a
// point, rectangle, polygon, line or circle), saves it on the server and
// then updates the model and the maps that draw it.
#include "controls/dialogs/dlg_popup_base.h"
#include "libdeskbase/model/mapobj/map_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/string.h>

class CColorPicker;
class CCxTextButton;
class wxChoice;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class wxButton;
struct _tagMngCmdMsg;

class CDlgMarkerPoint : public CDlgPopupBase {
public:
    enum { kTemplateId = 306 };
    enum {
        IDC_LONGITUDE = 1000,
        IDC_LATITUDE = 1001,
        IDC_NAME = 1002,
        IDC_DESCRIPTION = 1003,
        IDC_COLOUR = 1004,
        IDC_RADIUS = 1005,
        IDC_PICTURE = 1014,
        IDC_POINT_EDITOR = 1015,
        IDC_NAME_LABEL = 1018,
        IDC_SHARE_LABEL = 1019,
        IDC_RADIUS_LABEL = 1020,
        IDC_TYPE = 1027,
        IDC_SHARE = 1028,
        IDC_GROUP = 1033,
        IDC_DELETE = 1089,
        IDC_LONGITUDE_LABEL = 1379,
        IDC_LATITUDE_LABEL = 1380,
        IDC_DESCRIPTION_LABEL = 1381,
        IDC_TYPE_LABEL = 1382,
        IDC_COLOUR_LABEL = 1383,
        IDC_RADIUS_UNIT = 1548,
    };

    explicit CDlgMarkerPoint(wxWindow* parent);
    ~CDlgMarkerPoint() override;

    // Works on the caller's record from now on; edit mode when it has an id
    // (its name and description then come from the model).
    void SetMarker(_tagGPSMapMarkerEx* marker);
    // A new marker from a drawn shape, in the editor's own record.
    void PrepareFromMap(int kind, const std::wstring& longitudes, const std::wstring& latitudes,
                        const std::wstring& third, const std::wstring& name, const std::wstring& description);
    // The caller's text after the new-marker title.
    void SetCallerTitle(const std::wstring& title) { m_callerTitle = title; }
    // After OK: the saved record. From the editor's own record its line
    // lists pass to out (freed by the receiver, FreeMapMarkerTexts).
    void GetMarker(_tagGPSMapMarkerEx& out);

    bool IsEditing() const { return m_editing; }
    bool IsSaving() const { return m_markerRequest != nullptr || m_lineRequest != nullptr; }
    const _tagGPSMapMarkerEx& GetRecord() const { return *m_marker; }
    wxTextCtrl* GetNameEdit() const { return m_name; }
    wxTextCtrl* GetDescriptionEdit() const { return m_description; }
    wxTextCtrl* GetRadiusEdit() const { return m_radius; }
    wxTextCtrl* GetLongitudeEdit() const { return m_longitude; }
    wxTextCtrl* GetLatitudeEdit() const { return m_latitude; }
    wxChoice* GetTypeCombo() const { return m_type; }
    wxChoice* GetShareCombo() const { return m_share; }
    CColorPicker* GetColourPicker() const { return m_colour; }
    CCxTextButton* GetOkButton() const { return m_ok; }
    // The picture to store with the marker, as the hidden picture button's
    // file dialog sets it.
    void SetPicturePath(const wxString& path) { m_picturePath = path; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void InitControls();
    void EnableFields(bool enable);
    void ShowFailure(const std::wstring& text);
    void ReleaseRequests();
    // Closes with OK; a picture that could not be stored (its reason
    // given) is said with the done text.
    void Finish(int32_t doneText, const std::wstring& pictureFailure = std::wstring());
    void RedrawOnMaps();
    // Puts the chosen picture in place of the marker's stored one; the old
    // one stays when the new one cannot be written. The reason, else empty.
    std::wstring StorePicture();
    void OnMarkerResult(wnd::MessagePayload& payload);
    void OnLineSaved();
    void OnPointEditor();
    void OnPicture();
    std::wstring BaseTitle() const;

    static void OnMarkerReplyCB(_tagMngCmdMsg* msg, void* user);
    static void OnLineReportCB(int kind, const void* record, void* user);

    _tagGPSMapMarkerEx m_own{};
    _tagGPSMapMarkerEx* m_marker = &m_own;
    bool m_editing = false;
    int m_rememberedType = -1;
    std::wstring m_callerTitle;
    wxString m_picturePath;
    void* m_markerRequest = nullptr;
    void* m_lineRequest = nullptr;
    std::unique_ptr<_tagGPSMapLine> m_lineBody;

    wxStaticBox* m_group = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_type = nullptr;
    wxChoice* m_share = nullptr;
    CColorPicker* m_colour = nullptr;
    wxTextCtrl* m_longitude = nullptr;
    wxTextCtrl* m_latitude = nullptr;
    wxButton* m_pointEditor = nullptr;
    wxTextCtrl* m_radius = nullptr;
    wxTextCtrl* m_description = nullptr;
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};

// The point editor behind the editor's "..." button: the marker's
// comma-separated point lists and its value (a circle's radius) go in with
// its kind; the edited ones come back on OK. The composition root installs
// it; without one the button does nothing. Main thread.
struct MarkerPoints {
    std::wstring longitudes;
    std::wstring latitudes;
    int32_t value = 0;
};
using MarkerPointEditor =
    std::function<std::optional<MarkerPoints>(wxWindow& parent, const MarkerPoints& points, int32_t kind)>;
void SetMarkerPointEditor(MarkerPointEditor editor);

// Runs the editor modally over the window: a new marker from a drawn shape
// (true on OK with the saved record in result), or the caller's marker.
bool RunMarkerEditorFromMap(wxWindow* parent, int kind, const std::wstring& longitudes,
                            const std::wstring& latitudes, const std::wstring& third, _tagGPSMapMarkerEx& result);
bool RunMarkerEditor(wxWindow* parent, _tagGPSMapMarkerEx& marker);
