// The alarm picture window: texts of the alarm, the picture list, the
// downloads and the stepping.
#include "tarvenor/alarm/picture/dlg_alarm_pic.h"

#include "base/alarm_plugin_records.h"
#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/pictures/pic_zoom_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/alarm/store/alarm_type_table.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <wx/stattext.h>

#include <cstring>
#include <iterator>

namespace {

// Shows an alarm's texts and steps through its pictures, fetching each one the first time it is
// needed. SetAlarmRecord fills the labels and hands the record's list to LoadPictures, which
// builds m_pictures and calls ShowPicture; that either loads the local file or starts m_down. The
// downloader answers with UM_PICTURE_DOWNLOAD, and OnDownloadNotice marks the picture, shows it
// and unlocks the buttons. While m_downloading is set, Step and the refresh button do nothing, so
// neither moves m_index away from the picture being fetched.
constexpr int kPicDeviceName = 1;
constexpr int kPicTextChars = 260;
constexpr int kPicMargin = 10;
constexpr int kPicRowHeight = 22;
constexpr int kPicLabelWidth = 60;
constexpr int kPicButtonWidth = 120;
constexpr int kPicButtonHeight = 26;
constexpr int kPicButtonGap = 8;
const wchar_t* const kPicLoadingPicture = L"picture/loading.jpg";

std::wstring PicText(int id) { return CLanguage::GetInstance()->GetString(id); }

} // namespace

CDlgAlarmPic::CDlgAlarmPic(wxWindow* parent)
{
    Create(parent, wxSize(640, 560), kTemplateId);
    // The order person, position, type, alarm is shared with labelTexts in ApplyTexts and values
    // in LayoutControls, which are matched by index, so all three arrays must change together. The
    // literals stand only until OnInitDialog puts in the language texts.
    const wchar_t* labels[] = {L"人员:", L"位置:", L"类型:", L"警情:"};
    const int labelIds[] = {IDC_PERSON_LABEL, IDC_POSITION_LABEL, IDC_TYPE_LABEL, IDC_ALARM_LABEL};
    for (size_t i = 0; i < std::size(m_labels); ++i)
        m_labels[i] = new wxStaticText(this, labelIds[i], labels[i]);
    m_device = new wxStaticText(this, IDC_DEVICE, wxString());
    m_position = new wxStaticText(this, IDC_POSITION, wxString());
    m_type = new wxStaticText(this, IDC_TYPE, wxString());
    m_alarm = new wxStaticText(this, IDC_ALARM, wxString());
    // The type row stays filled by SetAlarmRecord but is hidden; LayoutControls tests the label,
    // so label and value must be hidden together.
    m_labels[2]->Hide();
    m_type->Hide();
    m_indexText = new wxStaticText(this, IDC_INDEX, L"(1/3)");
    m_hint = new wxStaticText(this, IDC_HINT, L"提示:请滑动鼠标滚轮进行图片缩放.");
    m_picture = new CPicZoomCtrl(this, IDC_PICTURE);
    m_previous = new CCxTextButton(this, IDC_PREVIOUS, L"上一张");
    m_next = new CCxTextButton(this, IDC_NEXT, L"下一张");
    m_refresh = new CCxTextButton(this, IDC_REFRESH, L"刷新");
    m_cancel = new CCxTextButton(this, IDC_CANCEL, L"Cancel");
    // Next and Cancel are not bound here: stepping forward is done in OnOK and cancelling in
    // OnCancel.
    for (CCxTextButton* button : {m_previous, m_refresh})
        button->Bind(wxEVT_BUTTON, &CDlgAlarmPic::OnButton, this);
    OnMessage(UM_PICTURE_DOWNLOAD, [this](WPARAM state, LPARAM result, wnd::MessagePayload&) {
        OnDownloadNotice(static_cast<int>(state), static_cast<int>(result));
        return LRESULT(0);
    });
    m_down.SetNotify(GetTargetId(), UM_PICTURE_DOWNLOAD);
    SetButtons();
    LayoutControls();
}

// Ends a running download while the window its notices are addressed to still exists.
CDlgAlarmPic::~CDlgAlarmPic() { m_down.Stop(); }

CCxTextButton* CDlgAlarmPic::GetButton(int id) const
{
    switch (id) {
    case IDC_NEXT: return m_next;
    case IDC_CANCEL: return m_cancel;
    case IDC_PREVIOUS: return m_previous;
    case IDC_REFRESH: return m_refresh;
    default: return nullptr;
    }
}

wxStaticText* CDlgAlarmPic::GetText(int id) const
{
    switch (id) {
    case IDC_DEVICE: return m_device;
    case IDC_POSITION: return m_position;
    case IDC_TYPE: return m_type;
    case IDC_ALARM: return m_alarm;
    case IDC_INDEX: return m_indexText;
    case IDC_HINT: return m_hint;
    default: return nullptr;
    }
}

bool CDlgAlarmPic::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    for (CCxTextButton* button : {m_previous, m_next, m_refresh, m_cancel})
        button->SetImages();
    ApplyTexts();
    LayoutControls();
    return true;
}

void CDlgAlarmPic::ApplyTexts()
{
    SetTitleText(wxString(PicText(alarm_pic::kTextTitle)));
    const int labelTexts[] = {alarm_pic::kTextPerson, alarm_pic::kTextPosition, alarm_pic::kTextType, alarm_pic::kTextAlarm};
    for (size_t i = 0; i < std::size(m_labels); ++i)
        m_labels[i]->SetLabel(wxString(PicText(labelTexts[i])));
    m_next->SetLabel(wxString(PicText(alarm_pic::kTextNext)));
    m_cancel->SetLabel(wxString(PicText(alarm_pic::kTextCancel)));
    m_previous->SetLabel(wxString(PicText(alarm_pic::kTextPrevious)));
    m_refresh->SetLabel(wxString(PicText(alarm_pic::kTextRefresh)));
    m_hint->SetLabel(wxString(PicText(alarm_pic::kTextZoomHint)));
}

void CDlgAlarmPic::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls();
}

void CDlgAlarmPic::LayoutControls()
{
    // m_cancel is the last control the constructor makes, so a size hook that comes while it is
    // null would find other controls missing too.
    if (!m_cancel)
        return;
    const wxSize client = GetClientSize();
    const int width = client.x - 2 * kPicMargin;
    int top = kTitleHeight + kPicMargin;
    wxStaticText* values[] = {m_device, m_position, m_type, m_alarm};
    for (size_t i = 0; i < std::size(m_labels); ++i) {
        // A hidden row does not advance top, so the rows below it move up and the picture gains
        // the height.
        if (!m_labels[i]->IsShown())
            continue;
        m_labels[i]->SetSize(kPicMargin, top, kPicLabelWidth, kPicRowHeight);
        values[i]->SetSize(kPicMargin + kPicLabelWidth, top, width - kPicLabelWidth, kPicRowHeight);
        top += kPicRowHeight;
    }
    // The lower part is placed from the bottom up and the picture gets what is left. With a client
    // height of 560 the buttons start at 560 - 10 - 26 = 524 and the hint at 524 - 8 - 22 = 494;
    // the picture ends 4 pixels above the hint.
    const int buttonTop = client.y - kPicMargin - kPicButtonHeight;
    const int hintTop = buttonTop - kPicButtonGap - kPicRowHeight;
    m_picture->SetSize(kPicMargin, top + 4, width, hintTop - top - 8);
    m_hint->SetSize(kPicMargin, hintTop, width - 80, kPicRowHeight);
    m_indexText->SetSize(client.x - kPicMargin - 70, hintTop, 70, kPicRowHeight);
    // Buttons run from right to left. With a client width of 640 Cancel is at 510, Refresh at 382,
    // Next at 254 and Previous at 126.
    int x = client.x - kPicMargin - kPicButtonWidth;
    for (CCxTextButton* button : {m_cancel, m_refresh, m_next, m_previous}) {
        button->SetSize(x, buttonTop, kPicButtonWidth, kPicButtonHeight);
        x -= kPicButtonWidth + kPicButtonGap;
    }
}

void CDlgAlarmPic::SetAlarmRecord(const _tagGPSVehicleAlarm& record)
{
    std::memcpy(&m_record, &record, sizeof m_record);
    const std::string number = AlarmDeviceNumber(m_record);
    if (const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(number.c_str()))
        m_device->SetLabel(wxString(COMMONDEV_GetDevStr(device, kPicDeviceName)));
    std::wstring address;
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->GetGPSAddress(m_record.Gps.nLongitude,
                                                                          m_record.Gps.nLatitude, address);
    // Without an address for the coordinates the formatted GPS position is shown instead.
    m_position->SetLabel(wxString(address.empty() ? FormatGPSToStr(m_record.Gps) : address));
    _tagAlarmNameText name{};
    char16_t description[kPicTextChars] = {};
    CAlarmPluginMgr::GetInstance()->FormatAlarmString(m_record, -1, &name, description, kPicTextChars);
    m_type->SetLabel(wxString(FieldText(name.szName, std::size(name.szName))));
    m_alarm->SetLabel(wxString(FieldText(description, std::size(description))));
    // strnlen keeps the read inside the field, so a list that fills szText with no terminating
    // zero is taken whole and not read past its end.
    const std::string list(m_record.szText, strnlen(m_record.szText, sizeof m_record.szText));
    LoadPictures(platform::AnsiToWide(list));
}

// Keeps the list and the index, but makes ShowPicture download each picture again instead of
// loading its local file.
void CDlgAlarmPic::ClearDownloadFlags()
{
    for (alarm_pic::Picture& picture : m_pictures)
        picture.downloaded = false;
}

void CDlgAlarmPic::LoadPictures(const std::wstring& list)
{
    if (list.empty()) {
        m_pictures.clear();
        SetButtons();
        return;
    }
    const std::wstring base = CStaticObject<CMgrAppInfo>::GetInstance()->GetWebUrl();
    const std::wstring folder = m_folder.Get(CStaticObject<CMgrConfig>::GetInstance()->GetTempPathW());
    m_index = 0;
    m_pictures = alarm_pic::PicturesOfList(list, base, folder);
    // Kept for the whole list, since ShowPicture passes it to the downloader with each picture it
    // starts later.
    m_webHost = alarm_pic::WebServerHost(base);
    // Without a folder there is nowhere to put a download, so the list is emptied and ShowPicture
    // finds no index in range and starts nothing.
    if (folder.empty()) {
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CDlgAlarmPic: no temporary folder for the pictures");
        m_pictures.clear();
    }
    ShowPicture();
}

// Puts up the loading picture first, then replaces it at once if the file is already here;
// otherwise the loading picture stays until OnDownloadNotice. During a download, or with an index
// outside the list, only the position text, the buttons and the focus change.
void CDlgAlarmPic::ShowPicture()
{
    const int count = static_cast<int>(m_pictures.size());
    m_indexText->SetLabel(wxString(alarm_pic::PositionText(m_index, count)));
    if (!m_downloading && m_index >= 0 && m_index < count) {
        m_picture->LoadPicture(wxString(CStaticObject<CMgrConfig>::GetInstance()->GetAppPath() + kPicLoadingPicture));
        alarm_pic::Picture& picture = m_pictures[static_cast<size_t>(m_index)];
        if (picture.downloaded) {
            if (m_picture->LoadPicture(wxString(picture.file)))
                ++m_picturesShown;
        } else {
            const std::string url = platform::WideToUtf8(picture.url);
            // The flag is set only if the download really started; after a failed start Refresh
            // can try again.
            if (m_down.Start(url, platform::WideToUtf8(picture.file), m_webHost))
                m_downloading = true;
        }
        m_picture->Refresh();
    }
    SetButtons();
    m_picture->SetFocus();
}

// Reads the list size and m_downloading, so it must run after a change to either.
void CDlgAlarmPic::SetButtons()
{
    const alarm_pic::PicButtons buttons =
        alarm_pic::DecideButtons(static_cast<int>(m_pictures.size()), m_downloading);
    m_previous->Enable(buttons.previous);
    m_next->Enable(buttons.next);
    m_refresh->Enable(buttons.refresh);
    m_cancel->Enable(buttons.cancel);
}

void CDlgAlarmPic::OnDownloadNotice(int state, int result)
{
    // A notice that does not finish the download changes nothing. One that finishes without a file
    // leaves the loading picture up and downloaded false, so Refresh fetches the picture again.
    const alarm_pic::DownloadStep step = alarm_pic::OnDownloadNotice(m_downloading, state, result);
    if (!step.finished)
        return;
    // The range is checked again because LoadPictures may have emptied the list since the download
    // began.
    if (step.showPicture && m_index >= 0 && m_index < static_cast<int>(m_pictures.size())) {
        alarm_pic::Picture& picture = m_pictures[static_cast<size_t>(m_index)];
        picture.downloaded = true;
        if (m_picture->LoadPicture(wxString(picture.file)))
            ++m_picturesShown;
        m_picture->Refresh();
    }
    // Must be cleared before SetButtons, which would otherwise keep the buttons in their
    // downloading state.
    m_downloading = false;
    m_down.Stop();
    SetButtons();
}

void CDlgAlarmPic::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDC_PREVIOUS)
        Step(false);
    else if (event.GetId() == IDC_REFRESH && !m_downloading)
        ShowPicture();
    else
        event.Skip();
}

// Moves to the next picture and does not call the base, so OK does not close the window here.
void CDlgAlarmPic::OnOK() { Step(true); }

void CDlgAlarmPic::Step(bool forward)
{
    if (m_downloading)
        return;
    const int count = static_cast<int>(m_pictures.size());
    // With three pictures, forward from index 2 gives 0 and back from 0 gives 2. An empty list is
    // caught by the range check in ShowPicture.
    m_index = forward ? alarm_pic::NextIndex(m_index, count) : alarm_pic::PreviousIndex(m_index, count);
    ShowPicture();
}

void CDlgAlarmPic::OnCancel()
{
    // An aborted picture keeps downloaded false, so it is fetched anew when it is next shown.
    // Clearing the flag here also keeps it from blocking Step later.
    if (m_downloading) {
        m_downloading = false;
        m_down.Stop();
        SetButtons();
    }
    CDlgPopupBase::OnCancel();
}
