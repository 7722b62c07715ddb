// The marker editor window.
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"

#include "base/command_records.h"
#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/pickers/color_picker.h"
#include "controls/skin/control_helpers.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/static_object.h"
#include "libsvrlink/svrlink_command.h"
#include "libsvrlink/svrlink_download.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point_rules.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/shell/export/map_object_helpers.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <utility>

namespace mpr = marker_point_rules;

namespace {

// Shared by all marker dialogs and empty until SetMarkerPointEditor installs a function;
// OnPointEditor checks for that.
MarkerPointEditor g_markerPointEditor;

// Rows of label and field inside the group box.
constexpr int kPointEditorWidth = 400;
constexpr int kPointEditorLeft = 14;
constexpr int kPointEditorGroupTop = 40;
constexpr int kPointEditorLabelX = 28;
constexpr int kPointEditorLabelWidth = 96;
constexpr int kPointEditorFieldX = 130;
constexpr int kPointEditorFieldWidth = 200;
constexpr int kPointEditorRowTop = 64;
constexpr int kPointEditorRowStep = 32;
// Must equal the number of rows the constructor places, because the group box gets its height
// before the rows exist.
constexpr int kPointEditorRows = 8;
constexpr int kPointEditorRowHeight = 24;
constexpr int kPointEditorSmallWidth = 40;
constexpr int kPointEditorButtonWidth = 90;
constexpr int kPointEditorButtonHeight = 28;
constexpr int kPointEditorButtonGap = 30;
constexpr int kPointEditorBottom = 14;

wxString PointEditorText(int32_t id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

CVMgrMyMapInfomation* PointEditorStore() { return CStaticObject<CVMgrMyMapInfomation>::GetInstance(); }

// The record's whole coordinate lists: a line's heap texts, else its fields.
std::pair<std::wstring, std::wstring> PointEditorLists(const _tagGPSMapMarkerEx& marker)
{
    const _tagGPSMapMarker& head = marker.marker;
    // A null heap pointer selects the fixed field, whose length is bounded because a full field
    // has no closing zero.
    const std::string longitudes = marker.pJingDu ? std::string(marker.pJingDu)
                                                  : std::string(head.szJingDu, strnlen(head.szJingDu, sizeof head.szJingDu));
    const std::string latitudes = marker.pWeiDu ? std::string(marker.pWeiDu)
                                                : std::string(head.szWeiDu, strnlen(head.szWeiDu, sizeof head.szWeiDu));
    return {platform::AnsiToWide(longitudes), platform::AnsiToWide(latitudes)};
}

// The user value carries the window's target ID as a number, not a pointer to the dialog, so a
// late callback has no dialog pointer to follow.
wnd::TargetId PointEditorTarget(void* user) { return static_cast<wnd::TargetId>(reinterpret_cast<intptr_t>(user)); }

} // namespace

// Builds the controls from top to bottom and registers the handlers for the messages that the two
// request callbacks post. The texts and values come later from InitControls, which needs a marker
// set by SetMarker or PrepareFromMap.
CDlgMarkerPoint::CDlgMarkerPoint(wxWindow* parent)
{
    // The height is provisional and is replaced once the position of the buttons is known.
    Create(parent, wxSize(kPointEditorWidth, 100));
    // The box comes first so that the fields inside it are drawn above it.
    const int groupBottom = kPointEditorRowTop + kPointEditorRows * kPointEditorRowStep + 8;
    m_group = new wxStaticBox(this, IDC_GROUP, wxString(), wxPoint(kPointEditorLeft, kPointEditorGroupTop),
                              wxSize(kPointEditorWidth - 2 * kPointEditorLeft, groupBottom - kPointEditorGroupTop));
    int y = kPointEditorRowTop;
    auto label = [this](int id, int row) {
        return new wxStaticText(this, id, wxString(), wxPoint(kPointEditorLabelX, row + 4),
                                wxSize(kPointEditorLabelWidth, kPointEditorRowHeight - 4));
    };
    const wxSize field(kPointEditorFieldWidth, kPointEditorRowHeight);
    label(IDC_NAME_LABEL, y);
    m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxPoint(kPointEditorFieldX, y), field);
    m_name->SetMaxLength(mpr::kNameChars);
    y += kPointEditorRowStep;
    label(IDC_TYPE_LABEL, y);
    m_type = new wxChoice(this, IDC_TYPE, wxPoint(kPointEditorFieldX, y), field);
    y += kPointEditorRowStep;
    label(IDC_SHARE_LABEL, y);
    m_share = new wxChoice(this, IDC_SHARE, wxPoint(kPointEditorFieldX, y), field);
    y += kPointEditorRowStep;
    label(IDC_COLOUR_LABEL, y);
    m_colour = new CColorPicker(this, IDC_COLOUR, wxPoint(kPointEditorFieldX, y), wxSize(kPointEditorSmallWidth, kPointEditorRowHeight));
    y += kPointEditorRowStep;
    label(IDC_LONGITUDE_LABEL, y);
    // The coordinates cannot be typed; they change through the point editor button beside this
    // field.
    m_longitude = new wxTextCtrl(this, IDC_LONGITUDE, wxString(), wxPoint(kPointEditorFieldX, y), field, wxTE_READONLY);
    m_pointEditor = new wxButton(this, IDC_POINT_EDITOR, L"...", wxPoint(kPointEditorFieldX + kPointEditorFieldWidth + 6, y),
                                 wxSize(kPointEditorSmallWidth, kPointEditorRowHeight));
    y += kPointEditorRowStep;
    label(IDC_LATITUDE_LABEL, y);
    m_latitude = new wxTextCtrl(this, IDC_LATITUDE, wxString(), wxPoint(kPointEditorFieldX, y), field, wxTE_READONLY);
    y += kPointEditorRowStep;
    label(IDC_RADIUS_LABEL, y);
    // Created for every kind of marker; InitControls shows it and its two texts for circles alone.
    m_radius = new wxTextCtrl(this, IDC_RADIUS, wxString(), wxPoint(kPointEditorFieldX, y), field);
    new wxStaticText(this, IDC_RADIUS_UNIT, wxString(), wxPoint(kPointEditorFieldX + kPointEditorFieldWidth + 6, y + 4),
                     wxSize(kPointEditorSmallWidth, kPointEditorRowHeight - 4));
    y += kPointEditorRowStep;
    label(IDC_DESCRIPTION_LABEL, y);
    m_description = new wxTextCtrl(this, IDC_DESCRIPTION, wxString(), wxPoint(kPointEditorFieldX, y), field);
    m_description->SetMaxLength(mpr::kDescriptionChars);
    y += kPointEditorRowStep + 8;

    // Kept hidden: the picture chooser and a delete button without an action here.
    auto* picture = new wxButton(this, IDC_PICTURE, L"...", wxPoint(kPointEditorLeft, y), wxSize(1, 1));
    picture->Hide();
    new wxButton(this, IDC_DELETE, wxString(), wxPoint(kPointEditorLeft, y), wxSize(1, 1));
    FindWindow(IDC_DELETE)->Hide();

    const int buttonsY = y + 10;
    // Centres the two buttons: (400 - 180 - 30) / 2 = 95, so OK covers 95 to 185 and Cancel 215 to
    // 305.
    const int buttonsX = (kPointEditorWidth - 2 * kPointEditorButtonWidth - kPointEditorButtonGap) / 2;
    const wxSize buttonSize(kPointEditorButtonWidth, kPointEditorButtonHeight);
    m_ok = new CCxTextButton(this, IDOK, "OK", wxPoint(buttonsX, buttonsY), buttonSize);
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel",
                                 wxPoint(buttonsX + kPointEditorButtonWidth + kPointEditorButtonGap, buttonsY), buttonSize);
    for (CCxTextButton* button : {m_ok, m_cancel}) {
        button->SetImages();
        // A button left with almost no width after SetImages falls back to the fixed size.
        if (button->GetSize().x < 4)
            button->SetSize(buttonSize);
    }
    SetSize(wxSize(kPointEditorWidth, buttonsY + kPointEditorButtonHeight + kPointEditorBottom));

    m_pointEditor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPointEditor(); });
    picture->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPicture(); });
    // The payload owns the server's reply, so it is passed on by reference and releases the reply
    // itself.
    OnMessage(mpr::UM_MARKER_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnMarkerResult(payload);
        return LRESULT(0);
    });
    OnMessage(mpr::UM_LINE_FAILED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // A null line request means the dialog has already given the request up, so a report still
        // in the queue is dropped. The handlers below test the same handle.
        if (m_lineRequest)
            ShowFailure(PointEditorText(mpr::kTextLineFailed).ToStdWstring());
        return LRESULT(0);
    });
    OnMessage(mpr::UM_LINE_ID, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
        // A new line takes the ID the server assigned, and it must be in the record before
        // OnLineSaved adds the line to the model. An edited line keeps its own ID.
        if (m_lineRequest && !m_editing)
            m_marker->marker.nID = static_cast<int32_t>(id);
        return LRESULT(0);
    });
    OnMessage(mpr::UM_LINE_SAVED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        if (m_lineRequest)
            OnLineSaved();
        return LRESULT(0);
    });
    // Accepts the message and does nothing, so such a report has no effect on the dialog.
    OnMessage(mpr::UM_MARKER_IGNORED, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

// The requests are released before the members go, among them the line body that a running request
// was given. Only the dialog's own record is freed here; a record passed to SetMarker stays with
// its caller.
CDlgMarkerPoint::~CDlgMarkerPoint()
{
    ReleaseRequests();
    FreeMapMarkerTexts(&m_own);
}

// Works on the caller's record in place, so that record must outlive the dialog. An ID of 0 means
// a new marker, any other an edit; a null pointer leaves the current marker as it is.
void CDlgMarkerPoint::SetMarker(_tagGPSMapMarkerEx* marker)
{
    if (!marker)
        return;
    m_marker = marker;
    m_editing = marker->marker.nID != 0;
    m_rememberedType = marker->marker.nMarkerType;
}

// Switches to the dialog's own record, which the destructor frees unless GetMarker has handed its
// lists on.
void CDlgMarkerPoint::PrepareFromMap(int kind, const std::wstring& longitudes, const std::wstring& latitudes,
                                     const std::wstring& third, const std::wstring& name,
                                     const std::wstring& description)
{
    m_marker = &m_own;
    m_editing = false;
    mpr::PrepareFromMap(kind, longitudes, latitudes, third, name, description, PointEditorStore()->GetFormatUtf8() != 0, m_own);
}

// The assignment overwrites the list pointers in out without freeing them, so the caller must free
// any old lists first, as RunMarkerEditorFromMap does.
void CDlgMarkerPoint::GetMarker(_tagGPSMapMarkerEx& out)
{
    out = *m_marker;
    // The copy takes the pointers, not the texts; clearing them here keeps the destructor from
    // freeing lists that out now uses.
    if (m_marker == &m_own) {
        // The lists now belong to out.
        m_own.pJingDu = nullptr;
        m_own.pWeiDu = nullptr;
    }
}

// An edited marker is named from the store by its ID, so the title keeps the stored name while
// another is being typed. A new one gets a title chosen by its kind.
std::wstring CDlgMarkerPoint::BaseTitle() const
{
    const _tagGPSMapMarker& head = m_marker->marker;
    if (m_editing)
        return mpr::EditTitle(PointEditorText(mpr::kTextEditTitle).ToStdWstring(), PointEditorStore()->GetMarkerType(head),
                              PointEditorStore()->GetMarkerName(head.nID));
    return PointEditorText(mpr::NewTitleTextId(head.nType)).ToStdWstring();
}

// Returns false because the focus has already been placed on the name field.
bool CDlgMarkerPoint::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    InitControls();
    m_name->SetFocus();
    return false;
}

// Fills every control from the current record. The kind of marker decides the coordinate labels
// and whether the radius is shown, and the editing flag decides where the name and remark come
// from.
void CDlgMarkerPoint::InitControls()
{
    const _tagGPSMapMarker& head = m_marker->marker;
    // A single point is labelled longitude and latitude; other kinds show their first and last
    // point in the same two fields.
    const bool single = mpr::IsSinglePoint(head.nType);
    const std::pair<int, int32_t> labels[] = {
        {IDC_LONGITUDE_LABEL, single ? mpr::kTextLongitude : mpr::kTextAreaFirstPoint},
        {IDC_LATITUDE_LABEL, single ? mpr::kTextLatitude : mpr::kTextAreaLastPoint},
        {IDC_NAME_LABEL, mpr::kTextName},
        {IDC_SHARE_LABEL, mpr::kTextShareLabel},
        {IDC_TYPE_LABEL, mpr::kTextTypeLabel},
        {IDC_RADIUS_LABEL, mpr::kTextRadius},
        {IDC_DESCRIPTION_LABEL, mpr::kTextDescription},
        {IDC_COLOUR_LABEL, mpr::kTextColour},
        {IDC_RADIUS_UNIT, mpr::kTextRadiusUnit},
    };
    for (const auto& [id, text] : labels)
        if (wxWindow* window = FindWindow(id))
            window->SetLabel(PointEditorText(text));
    m_group->SetLabel(PointEditorText(mpr::kTextGroup));
    m_ok->SetButtonText(PointEditorText(mpr::kTextOk));
    m_cancel->SetButtonText(PointEditorText(mpr::kTextCancel));

    if (m_editing)
        SetTitleText(BaseTitle());
    else
        SetTitleText(mpr::NewTitle(BaseTitle(), head.nType, m_callerTitle));

    m_type->Clear();
    FullComboBoxMarkerType(*m_type);
    // A type that is no longer in the list gives a negative result, and the first entry is chosen
    // instead.
    if (ComboSelectByData(m_type, static_cast<uintptr_t>(m_rememberedType), true) < 0)
        m_type->SetSelection(0);
    const mpr::CoordinateFields shown = mpr::ShowCoordinates(*m_marker);
    m_longitude->ChangeValue(shown.longitude);
    m_latitude->ChangeValue(shown.latitude);
    const bool circle = head.nType == MAP_MARKER_CIRCLE;
    // The field, its label and its unit are shown or hidden together.
    for (int id : {IDC_RADIUS, IDC_RADIUS_LABEL, IDC_RADIUS_UNIT})
        FindWindow(id)->Show(circle);
    if (circle)
        m_radius->ChangeValue(wxString::Format("%u", mpr::RadiusOf(head)));

    m_share->Clear();
    ComboAddItem(m_share, PointEditorText(mpr::kTextNotShared), 0);
    ComboAddItem(m_share, PointEditorText(mpr::kTextShared), 1);
    // Any stored value other than 1 is shown as not shared.
    m_share->SetSelection(head.nShare == 1 ? 1 : 0);
    const std::string colour(head.szColor, strnlen(head.szColor, sizeof head.szColor));
    // The colour text is widened byte by byte without a code page, which is enough for ASCII
    // digits.
    m_colour->SetColor(static_cast<COLORREF>(FormatColorString2Int(std::wstring(colour.begin(), colour.end()))));

    // A new marker has no ID to look up yet, so its name and remark are taken from the record
    // itself.
    const std::wstring name = m_editing ? PointEditorStore()->GetMarkerName(head.nID) : PointEditorStore()->GetMarkerName(head);
    const std::wstring remark = m_editing ? PointEditorStore()->GetMarkerRemark(head.nID) : PointEditorStore()->GetMarkerRemark(head);
    m_name->ChangeValue(name);
    m_description->ChangeValue(remark);
}

// Cancel is not in this list, so the operator can leave while a request is running.
void CDlgMarkerPoint::EnableFields(bool enable)
{
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_name, m_type, m_share, m_description, m_ok})
        window->Enable(enable);
}

// Releasing first makes the dialog ignore later line reports of the failed attempt. The title is
// then rebuilt to remove the saving note, and the fields are opened for another try.
void CDlgMarkerPoint::ShowFailure(const std::wstring& text)
{
    ReleaseRequests();
    ShowMsgTip(text, std::wstring(), kMsgTipNotice);
    SetTitleText(m_editing ? BaseTitle() : mpr::NewTitle(BaseTitle(), m_marker->marker.nType, m_callerTitle));
    EnableFields(true);
}

// Each handle is cleared after its release, so the calls from ShowFailure, OnCancel, Finish and
// the destructor can follow one another. The message handlers also read a null handle as no
// request pending.
void CDlgMarkerPoint::ReleaseRequests()
{
    if (m_markerRequest) {
        SVRLINK_MCReleaseHandle(m_markerRequest);
        m_markerRequest = nullptr;
    }
    if (m_lineRequest) {
        SVRLINK_CMDReleaseHandle(m_lineRequest);
        m_lineRequest = nullptr;
    }
}

// Collects the input, checks it, writes it into the record and sends one request, for a line or
// for another marker. The dialog stays open; Finish closes it when the server's answer arrives.
void CDlgMarkerPoint::OnOK()
{
    // A second press while a request is running must not send the marker twice.
    if (IsSaving())
        return;
    mpr::Input input;
    input.name = m_name->GetValue().ToStdWstring();
    input.description = m_description->GetValue().ToStdWstring();
    wxString colour;
    m_colour->GetColorText(colour);
    input.colourText = colour.ToStdWstring();
    input.radiusText = m_radius->GetValue().ToStdWstring();
    const int typeIndex = m_type->GetSelection();
    // The client data of each entry holds its type number, which can differ from its position; -1
    // stands for no selection.
    input.type = typeIndex >= 0 ? static_cast<int>(reinterpret_cast<intptr_t>(m_type->GetClientData(typeIndex))) : -1;
    // Without a selection the index is -1, which is raised to 0, not shared.
    input.share = std::max(m_share->GetSelection(), 0);
    switch (mpr::CheckInput(input)) {
    case mpr::InputCheck::kEmptyName:
        ShowMsgTipById(mpr::kTextEmptyName, std::wstring(), kMsgTipNotice);
        return;
    case mpr::InputCheck::kTooLong:
        return;
    case mpr::InputCheck::kOk:
        break;
    }
    m_rememberedType = input.type;
    // From here on the record holds the typed values, whether or not the request succeeds.
    mpr::ApplyInput(input, m_editing, PointEditorStore()->GetFormatUtf8() != 0,
                    CStaticObject<CGpsConvert>::GetInstance()->GetCurMapType(), *m_marker);

    SetTitleText(BaseTitle() + L" - " + PointEditorText(mpr::kTextSaving).ToStdWstring());
    EnableFields(false);
    // Both callbacks get the target ID in place of a pointer and turn it back with
    // PointEditorTarget.
    void* user = reinterpret_cast<void*>(static_cast<intptr_t>(GetTargetId()));
    int sent = 0;
    if (m_marker->marker.nType == MAP_MARKER_LINE) {
        // The body is a member and not a local, so it still exists after this method returns while
        // the request is running.
        m_lineBody = std::make_unique<_tagGPSMapLine>();
        mpr::BuildLineRequest(*m_marker, *m_lineBody);
        SVRLINK_DOWNHANDLE handle = nullptr;
        sent = SVRLINK_CMDAddMapLine(m_lineBody.get(), user, &CDlgMarkerPoint::OnLineReportCB, &handle);
        // The callback posts its reports instead of handling them, so this handle is in place
        // before the dialog gets to them.
        m_lineRequest = handle;
    } else {
        SVRLINK_MCHANDLE handle = nullptr;
        sent = SVRLINK_MCAddMapMarker(&m_marker->marker, user, &CDlgMarkerPoint::OnMarkerReplyCB, &handle);
        m_markerRequest = handle;
    }
    // No request went out, so no reply will come: the operator may try again.
    if (sent != 0)
        ShowFailure(IDIRErrorString(sent));
}

// The handles are cleared before closing, so a line report still waiting in the queue is ignored.
void CDlgMarkerPoint::OnCancel()
{
    ReleaseRequests();
    EndDialog(IDCANCEL);
}

// Touches no dialog state: it wraps the reply in a payload with its release function and posts it
// to the window, where OnMarkerResult takes over.
void CDlgMarkerPoint::OnMarkerReplyCB(_tagMngCmdMsg* msg, void* user)
{
    wnd::MessagePayload payload =
        wnd::MessagePayload::Handle(msg, [](void* m) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(m)); });
    // A refused post leaves the message in the payload, which releases it.
    wnd::Post(PointEditorTarget(user), mpr::UM_MARKER_RESULT, 0, 0, std::move(payload));
}

// Translates a report kind into one of the dialog's messages; a kind that maps to 0 posts nothing.
// For kind 1 the number is read from the record here, so no pointer to the record travels with the
// message.
void CDlgMarkerPoint::OnLineReportCB(int kind, const void* record, void* user)
{
    if (const uint32_t msg = mpr::LineReportMessage(kind))
        wnd::Post(PointEditorTarget(user), msg, kind == 1 ? static_cast<WPARAM>(SvrLinkRecordValue(record)) : 0, 0);
}

// Handles the reply for every kind except lines. The message stays owned by the payload, so
// nothing from it may be kept by pointer after the return.
void CDlgMarkerPoint::OnMarkerResult(wnd::MessagePayload& payload)
{
    const auto* msg = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    if (!msg)
        return;
    const int id = m_marker->marker.nID;
    CMapMarkerListData* handles = CMapMarkerListData::GetInstance();
    // The decision rests on five facts: whether a request is still held, the result code, whether
    // this is an edit, and whether the marker is drawn on the realtime or the track map.
    const mpr::MarkerResultPlan plan =
        mpr::PlanMarkerResult(m_markerRequest != nullptr, msg->nResult, m_editing,
                              handles->GetHandle(id, mappane::kModeRealtime) != 0,
                              handles->GetHandle(id, mappane::kModeTrack) != 0);
    if (!plan.handled)
        return;
    if (plan.showError) {
        ShowFailure(IDIRErrorString(msg->nResult));
        return;
    }
    // The server's ID must be set before the marker enters the model and before StorePicture,
    // which derives the file path from it.
    if (!m_editing)
        m_marker->marker.nID = static_cast<int32_t>(msg->nValue[1]);
    RedrawOnMaps();
    if (plan.storeInModel)
        PointEditorStore()->AddMapMarkerEx(*m_marker);
    // The picture is stored before Finish starts, so a failure can be told together with the news
    // that the marker is saved.
    Finish(plan.doneText, StorePicture());
}

// Reached when the server reports the line as saved; unlike OnMarkerResult it stores no picture.
void CDlgMarkerPoint::OnLineSaved()
{
    RedrawOnMaps();
    // A new line joins the model; an edited one replaces its old copy there too.
    PointEditorStore()->AddMapMarkerEx(*m_marker);
    Finish(mpr::kTextNewSaved);
}

// Applies to edits alone. For each of the two maps that already shows the marker, the old drawing
// is removed and the changed one drawn.
void CDlgMarkerPoint::RedrawOnMaps()
{
    if (!m_editing)
        return;
    const int id = m_marker->marker.nID;
    for (const int mode : {mappane::kModeRealtime, mappane::kModeTrack}) {
        // No handle means this map does not show the marker, so there is nothing to replace.
        if (CMapMarkerListData::GetInstance()->GetHandle(id, mode) == 0)
            continue;
        if (CDlgPaneMap* pane = CDlgPaneMap::FindPane(mode)) {
            // Deleting comes first so that the old shape does not remain under the new one. The
            // commands are sent, not posted, because the second passes a pointer to the record,
            // which must stay valid while the pane uses it.
            wnd::Send(pane->GetTargetId(), mappane::UM_MAP_COMMAND, mappane::kCmdDeleteMarker, id);
            wnd::Send(pane->GetTargetId(), mappane::UM_MAP_COMMAND, mappane::kCmdDrawMarker,
                      reinterpret_cast<LPARAM>(m_marker));
        }
    }
}

// Returns an empty text on success or when no picture was chosen, otherwise the reason of the
// failure for Finish to show.
std::wstring CDlgMarkerPoint::StorePicture()
{
    // Only a chosen picture replaces the marker's stored one.
    if (m_picturePath.empty())
        return std::wstring();
    const std::filesystem::path target(GetMarkerPicturePath(m_marker->marker.nID));
    // A target named a.jpg is first written as a.jpg.new in the same folder, so the later rename
    // need not cross file systems.
    std::filesystem::path written = target;
    written += L".new";
    std::error_code error;
    // An error here is cleared below; if the folder is really missing, the copy fails and reports
    // its own.
    std::filesystem::create_directories(target.parent_path(), error);
    // The copy goes beside the old picture first and takes its place only whole.
    error.clear();
    std::filesystem::copy_file(std::filesystem::path(m_picturePath.ToStdWstring()), written,
                               std::filesystem::copy_options::overwrite_existing, error);
    // The rename replaces an existing picture and runs only after a complete copy, so a failed
    // copy leaves the old one untouched.
    if (!error)
        std::filesystem::rename(written, target, error);
    if (!error)
        return std::wstring();
    std::error_code ignored;
    // Uses its own error code, so that the first error is kept for the log and the return value.
    std::filesystem::remove(written, ignored);
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgMarkerPoint picture not stored: %s", error.message().c_str());
    return platform::AnsiToWide(error.message());
}

// Ends a successful save: releases the requests, tells the operator and closes with IDOK. A failed
// picture changes the message but not the result, since the marker itself is already stored.
void CDlgMarkerPoint::Finish(int32_t doneText, const std::wstring& pictureFailure)
{
    ReleaseRequests();
    if (pictureFailure.empty()) {
        ShowMsgTipById(doneText, std::wstring(), kMsgTipNotice);
    } else {
        // The marker is saved; its picture is not, and the operator is told why.
        ShowMsgTip(PointEditorText(doneText).ToStdWstring() + L"\n" + PointEditorText(mpr::kTextPicture).ToStdWstring() +
                       L": " + PointEditorText(mpr::kTextFailed).ToStdWstring() + pictureFailure,
                   std::wstring(), kMsgTipNotice);
    }
    EndDialog(IDOK);
}

// Passes the current points to the installed editor and takes over its answer. The changes go into
// the record and the fields here, but reach the server only with OnOK.
void CDlgMarkerPoint::OnPointEditor()
{
    _tagGPSMapMarker& head = m_marker->marker;
    const bool circle = head.nType == MAP_MARKER_CIRCLE;
    // The editor starts from the radius as typed here.
    if (circle)
        mpr::SetRadius(head, mpr::ParseRadius(m_radius->GetValue().ToStdWstring()));
    if (!g_markerPointEditor)
        return;
    const auto [longitudes, latitudes] = PointEditorLists(*m_marker);
    // The editor gets copies of the lists and returns nothing when it is left without a result, in
    // which case the points stay as they were.
    const std::optional<MarkerPoints> edited =
        g_markerPointEditor(*this, MarkerPoints{longitudes, latitudes, static_cast<int32_t>(mpr::RadiusOf(head))},
                            head.nType);
    if (!edited)
        return;
    // A negative radius has no meaning: the one typed here stays.
    if (circle && edited->value >= 0)
        mpr::SetRadius(head, static_cast<uint32_t>(edited->value));
    // Both lists are replaced together so that longitudes and latitudes stay paired; the shown
    // coordinates are derived from the record afterwards.
    SetMapMarkerTexts(edited->longitudes, edited->latitudes, m_marker);
    // The fields show the edited points; what else was typed here stays.
    const mpr::CoordinateFields shown = mpr::ShowCoordinates(*m_marker);
    m_longitude->ChangeValue(shown.longitude);
    m_latitude->ChangeValue(shown.latitude);
    if (circle)
        m_radius->ChangeValue(wxString::Format("%u", mpr::RadiusOf(head)));
}

// Just remembers the chosen path; the file is copied by StorePicture after the server has accepted
// the marker. Cancelling the file dialog keeps an earlier choice.
void CDlgMarkerPoint::OnPicture()
{
    wxFileDialog dialog(this, wxString(), wxString(), wxString(), L" (*.jpg;)|*.jpg", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (RunModal(dialog) == IDOK)
        m_picturePath = dialog.GetPath();
}

// Replaces any function set before; an empty one makes the point editor button do nothing beyond
// taking over the typed radius.
void SetMarkerPointEditor(MarkerPointEditor editor) { g_markerPointEditor = std::move(editor); }

// Runs the dialog on its own record and hands that over on OK. On any other ending it returns
// false and leaves result untouched.
bool RunMarkerEditorFromMap(wxWindow* parent, int kind, const std::wstring& longitudes,
                            const std::wstring& latitudes, const std::wstring& third, _tagGPSMapMarkerEx& result)
{
    CDlgMarkerPoint dialog(parent);
    dialog.PrepareFromMap(kind, longitudes, latitudes, third, std::wstring(), std::wstring());
    if (RunModal(dialog) != IDOK)
        return false;
    // The old lists are freed only after OK and before GetMarker overwrites their pointers; in
    // another order they would be lost or the new ones freed.
    FreeMapMarkerTexts(&result);
    // The lists now belong to result, so they outlive the dialog, and the caller frees them with
    // FreeMapMarkerTexts.
    dialog.GetMarker(result);
    return true;
}

// Edits the caller's record directly, so there is nothing to copy back; true means that the server
// accepted the marker and the dialog closed with OK.
bool RunMarkerEditor(wxWindow* parent, _tagGPSMapMarkerEx& marker)
{
    CDlgMarkerPoint dialog(parent);
    dialog.SetMarker(&marker);
    return RunModal(dialog) == IDOK;
}
