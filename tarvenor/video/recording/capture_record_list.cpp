/*
 * Keeps an in-memory list of captured pictures and recording files and carries out the actions on
 * its entries. SaveCapture copies a snapshot into a dated folder and adds a picture.
 * AddRecordingFile adds a recording, which FinishRecordingFile completes through a recorder link
 * holding the entry's serial, since indexes shift on removal. m_lock guards the entries, current
 * picture, viewer, alarm opener and view target; m_linkLock guards the links; m_actionLock guards
 * the launcher and is held while it works. Viewer, alarm opener and view message are copied under
 * m_lock and used after its release.
 */
#include "tarvenor/video/recording/capture_record_list.h"

#include "base/file_name_part.h"
#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/base/process_start.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/export/file_helpers.h"
#include "tarvenor/shell/export/system_helpers.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/recording/capture_alarm_action.h"
#include "tarvenor/video/recording/capture_record_texts.h"
#include "tarvenor/video/recording/video_record.h"

#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace capture_list_helpers {

// Unity builds batch this file with others: its helpers keep to themselves.
std::wstring SafePart(const std::wstring& text)
{
    // FileNamePart works on UTF-8, hence the conversion there and back.
    return platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(text).c_str()));
}

// True for a folder of that name as well, since stat succeeds on it too.
bool FileExists(const std::wstring& path)
{
    struct stat info {};
    return ::stat(platform::WideToUtf8(path).c_str(), &info) == 0;
}

std::tm LocalTime(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills the caller's own structure, so threads do not share a static result as
    // with localtime.
    localtime_r(&t, &local);
    return local;
}

std::wstring LanguageText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

std::wstring AlarmTypeName(int typeKey, long vehicle)
{
    return CAlarmDataManager::GetInstance()->GetAlarmTypeName(typeKey, vehicle);
}

bool ShowPlate()
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
}

// The outside actions are gathered as replaceable functions, which SetLauncher can exchange. The
// wrappers turn the helpers' number results into yes or no: StartProgram succeeds with 0, the
// question is agreed to with 1.
CCaptureRecordList::Launcher DefaultLauncher()
{
    CCaptureRecordList::Launcher launcher;
    launcher.startProgram = [](const std::string& program, const std::vector<std::string>& args) {
        return StartProgram(program, args) == 0;
    };
    launcher.openFolder = [](const std::string& folder) {
        return wxLaunchDefaultApplication(wxString::FromUTF8(folder));
    };
    launcher.findPlayer = [](std::wstring& path) { return FindTolvardPlayerPath(path) != 0; };
    launcher.ask = [](int32_t id) { return ShowMsgTipById(id, std::wstring(), kMsgTipQuestion) == 1; };
    launcher.notify = [](int32_t id) { ShowMsgTipById(id, std::wstring(), kMsgTipNotice); };
    launcher.openWebClient = [] { OpenWebClient(); };
    return launcher;
}

// Packs a time into 32 bits, from the low end: year since 2000 (6), month (4), day (5), hour (5),
// minute (6), second (6). The year sits in the lowest bits, so packed values must not be compared
// to order entries by time. Six bits reach the year 2063.
uint32_t PackLocal(const std::tm& t)
{
    // Midnight of 5 March 2024 gives 24 + (3 << 6) + (5 << 10) = 24 + 192 + 5120 = 5336.
    return (static_cast<uint32_t>(t.tm_year + 1900 - 2000) & 0x3F) | ((static_cast<uint32_t>(t.tm_mon + 1) & 0xF) << 6) |
           ((static_cast<uint32_t>(t.tm_mday) & 0x1F) << 10) | ((static_cast<uint32_t>(t.tm_hour) & 0x1F) << 15) |
           ((static_cast<uint32_t>(t.tm_min) & 0x3F) << 20) | ((static_cast<uint32_t>(t.tm_sec) & 0x3F) << 26);
}

} // namespace capture_list_helpers

// Builds a path that is still free below root, which must already end with a slash. The local date
// of the job's due time names the folder, and date and time name the file.
std::wstring CCaptureRecordList::MakePictureName(const std::wstring& root, const SnapshotJob& job)
{
    const std::tm t = capture_list_helpers::LocalTime(job.dueTime);
    wchar_t date[32];
    swprintf(date, 32, L"%04d-%02d-%02d/", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    wchar_t stamp[32];
    swprintf(stamp, 32, L"%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
             t.tm_sec);
    std::wstring folder;
    std::wstring base;
    // A known vehicle gives "name(id)/date/channel-stamp.BMP".
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(job.vehicleId)) {
        // Names from the server become one safe part of the path each.
        folder = root + capture_list_helpers::SafePart(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)) + L"(" +
                 capture_list_helpers::SafePart(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO)) + L")/" + date;
        base = capture_list_helpers::SafePart(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, job.channel)) + L"-" + stamp;
    } else {
        // An unknown vehicle is named by its number, and the channel counts from 1: vehicle 7,
        // channel 0 gives "7/2024-03-05/CH1E-20240305-101500.BMP".
        folder = root + std::to_wstring(job.vehicleId) + L"/" + date;
        base = L"CH" + std::to_wstring(job.channel + 1) + L"E-" + stamp;
    }
    std::wstring name = folder + base + L".BMP";
    // Two captures of one channel in the same second would share a name, so the later one gets _1,
    // then _2 and so on.
    for (int n = 1; capture_list_helpers::FileExists(name); ++n)
        name = folder + base + L"_" + std::to_wstring(n) + L".BMP";
    return name;
}

// Converts to the tm conventions (years since 1900, months from 0) that PackLocal undoes: 2024
// becomes 124, then 24. The device's time is taken as it stands, with no time zone change.
uint32_t CCaptureRecordList::PackDeviceTime(const SYSTEMTIME& time)
{
    std::tm t{};
    t.tm_year = time.wYear - 1900;
    t.tm_mon = time.wMonth - 1;
    t.tm_mday = time.wDay;
    t.tm_hour = time.wHour;
    t.tm_min = time.wMinute;
    t.tm_sec = time.wSecond;
    return capture_list_helpers::PackLocal(t);
}

// Starts with the real launcher and alarm settings; both can be replaced afterwards through their
// setters.
CCaptureRecordList::CCaptureRecordList()
    : m_launcher(capture_list_helpers::DefaultLauncher()),
      m_alarmActionOpener([](int vehicleId, int type, int subType) { capture_alarm_action::Open(vehicleId, type, subType); })
{
}

// The returned index holds only until an earlier entry is removed; the serial is what identifies
// an entry for good.
int CCaptureRecordList::AddEntry(Entry entry)
{
    int index = 0;
    {
        CAutoLock guard(&m_lock);
        // Counted under the lock, so two threads adding at once get different serials. The counter
        // is not reset when the list is emptied.
        entry.serial = m_nextSerial++;
        m_entries.push_back(std::move(entry));
        index = static_cast<int>(m_entries.size()) - 1;
    }
    // NotifyView takes m_lock itself, so it is called after the block has released it.
    NotifyView();
    return index;
}

// Copies the source file into the capture folder and lists the copy. The result is the new index,
// or -1 when no capture folder is set.
int CCaptureRecordList::SaveCapture(const SnapshotJob& job, const std::wstring& sourceFile)
{
    std::wstring root = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_IMGPATH);
    if (root.empty()) {
        // No capture folder (never so after the settings' start): nothing is
        // written relative to the working folder.
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CCaptureRecordList no capture folder");
        return -1;
    }
    // MakePictureName joins the parts directly onto root and relies on this slash.
    if (root.back() != L'/')
        root += L'/';
    const std::wstring name = MakePictureName(root, job);
    const size_t cut = name.rfind(L'/');
    // copy_file does not create folders, so the vehicle and date folders must exist first. The cut
    // keeps the closing slash.
    if (cut != std::wstring::npos)
        CreateDirectoryRecursive(name.substr(0, cut + 1), true);
    std::error_code error;
    // With the error argument a failed copy is reported in error and logged, not thrown.
    std::filesystem::copy_file(platform::WideToUtf8(sourceFile), platform::WideToUtf8(name),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CCaptureRecordList copy failed: %s",
                          error.message().c_str());
    Entry entry;
    entry.vehicleId = job.vehicleId;
    entry.channel = job.channel;
    entry.kind = kKindPicture;
    // For a picture, state holds the alarm type, or kPictureNoType when no alarm caused it. For a
    // recording the same field tells whether it is finished, so kind must be looked at first.
    entry.state = job.alarmFlag ? static_cast<int32_t>(job.alarmType) : kPictureNoType;
    entry.subType = job.alarmSubType;
    entry.time = capture_list_helpers::PackLocal(capture_list_helpers::LocalTime(job.dueTime));
    entry.fileName = name;
    return AddEntry(std::move(entry));
}

// Goes the same way as an alarm snapshot, with the present time as due time, and then shows the
// picture at once.
int CCaptureRecordList::SaveCellCapture(int vehicleId, int channel, const std::wstring& sourceFile)
{
    SnapshotJob job;
    job.vehicleId = vehicleId;
    job.channel = channel;
    job.alarmFlag = 1; // with alarm type 0: a capture by hand
    job.dueTime = static_cast<int64_t>(std::time(nullptr));
    const int index = SaveCapture(job, sourceFile);
    if (index >= 0)
        ShowPicture(index);
    return index;
}

// Answers 1 when the entry exists and has a file name, whether or not a viewer is set; otherwise
// 0, and the current picture stays.
int CCaptureRecordList::ShowPicture(int index)
{
    std::wstring file;
    PictureViewer viewer;
    {
        CAutoLock guard(&m_lock);
        if (index < 0 || index >= static_cast<int>(m_entries.size()) ||
            m_entries[static_cast<size_t>(index)].fileName.empty())
            return 0;
        m_currentPicture = index;
        file = m_entries[static_cast<size_t>(index)].fileName;
        viewer = m_viewer;
    }
    // Called without m_lock, so the viewer can ask this list for the title or the neighbouring
    // pictures.
    if (viewer)
        viewer(file);
    return 1;
}

int CCaptureRecordList::ShowPreviousPicture()
{
    // With no current picture the index is -1, the search finds nothing and the result is 0.
    const int previous = GetPreviousPictureIndex(GetCurrentPicture());
    return previous >= 0 ? ShowPicture(previous) : 0;
}

int CCaptureRecordList::GetNextPictureIndex(int index) const
{
    CAutoLock guard(&m_lock);
    // A negative index starts the search at the first entry. Recordings are skipped: in picture,
    // recording, picture, the next one after 0 is 2.
    for (size_t i = index < 0 ? 0 : static_cast<size_t>(index) + 1; i < m_entries.size(); ++i)
        if (m_entries[i].kind == kKindPicture)
            return static_cast<int>(i);
    return -1;
}

int CCaptureRecordList::GetPreviousPictureIndex(int index) const
{
    CAutoLock guard(&m_lock);
    // An index beyond the end is pulled back to the count, so with 3 entries index 10 starts the
    // search at 2. Index 0 or below gives a negative start and the result -1.
    const int last = std::min(index, static_cast<int>(m_entries.size())) - 1;
    for (int i = last; i >= 0; --i)
        if (m_entries[static_cast<size_t>(i)].kind == kKindPicture)
            return i;
    return -1;
}

void CCaptureRecordList::SetPictureViewer(PictureViewer viewer)
{
    CAutoLock guard(&m_lock);
    m_viewer = std::move(viewer);
}

int CCaptureRecordList::GetCurrentPicture() const
{
    CAutoLock guard(&m_lock);
    return m_currentPicture;
}

int CCaptureRecordList::GetCount() const
{
    CAutoLock guard(&m_lock);
    return static_cast<int>(m_entries.size());
}

// Hands out a copy, so callers can work on it without the lock while other threads change the
// list. On false, out is left untouched.
bool CCaptureRecordList::GetEntry(int index, Entry& out) const
{
    CAutoLock guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return false;
    out = m_entries[static_cast<size_t>(index)];
    return true;
}

int CCaptureRecordList::AddRecordingFile(Entry entry, const void* recorder)
{
    const int index = AddEntry(std::move(entry));
    uint64_t serial = 0;
    {
        CAutoLock guard(&m_lock);
        serial = m_entries[static_cast<size_t>(index)].serial;
    }
    // Without a recorder the entry is listed but has no link, so FinishRecordingFile cannot reach
    // it.
    if (recorder) {
        CAutoLock guard(&m_linkLock);
        m_links.emplace(recorder, serial); // an existing link stays
    }
    return index;
}

// Closing removes the link; without it the recorder stays linked and can report again. The two
// locks are taken one after the other, not nested, which avoids a deadlock through opposite
// orders. True means that a link was found, even if the entry itself is gone.
bool CCaptureRecordList::FinishRecordingFile(const void* recorder, const std::wstring& fileName, int closing)
{
    uint64_t serial = 0;
    {
        CAutoLock guard(&m_linkLock);
        const auto found = m_links.find(recorder);
        if (found == m_links.end())
            return false;
        serial = found->second;
        if (closing)
            m_links.erase(found);
    }
    {
        CAutoLock guard(&m_lock);
        const int index = IndexOfSerialLocked(serial);
        // The entry may have been removed since it was linked; its serial is then not found and
        // the name is dropped.
        if (index >= 0) {
            Entry& entry = m_entries[static_cast<size_t>(index)];
            entry.fileName = fileName;
            entry.state = kRecordingFinished;
        }
    }
    NotifyView();
    return true;
}

// Only the link goes; the entry stays in the list with its state. An unknown recorder is no error.
void CCaptureRecordList::ForgetRecorder(const void* recorder)
{
    CAutoLock guard(&m_linkLock);
    m_links.erase(recorder);
}

bool CCaptureRecordList::HasRecorderLink(const void* recorder) const
{
    CAutoLock guard(&m_linkLock);
    return m_links.count(recorder) != 0;
}

// The caller holds m_lock and passes a valid index. Pictures can be removed at once, a recording
// only when finished, since its recorder still has to report the file name.
bool CCaptureRecordList::RemovableLocked(size_t index) const
{
    const Entry& entry = m_entries[index];
    return !(entry.kind == kKindRecording && entry.state != kRecordingFinished);
}

void CCaptureRecordList::PurgeFinished()
{
    {
        CAutoLock guard(&m_lock);
        // Goes from the back, so erasing an entry does not move those still to be checked.
        for (size_t i = m_entries.size(); i-- > 0;)
            if (RemovableLocked(i))
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        // The remaining entries may have new indexes, so the old current picture would point to
        // the wrong one.
        m_currentPicture = -1;
    }
    NotifyView();
}

// False, with the list unchanged, for a bad index or a recording still running.
bool CCaptureRecordList::RemoveAt(int index)
{
    {
        CAutoLock guard(&m_lock);
        if (index < 0 || index >= static_cast<int>(m_entries.size()) || !RemovableLocked(static_cast<size_t>(index)))
            return false;
        m_entries.erase(m_entries.begin() + index);
        // Keeps the current picture on the same entry: removing 1 while 3 is current makes it 2,
        // and removing the current one leaves none.
        if (m_currentPicture == index)
            m_currentPicture = -1;
        else if (m_currentPicture > index)
            --m_currentPicture;
    }
    NotifyView();
    return true;
}

// Unlike PurgeFinished, this also drops running recordings. Their links go too, so a later
// FinishRecordingFile for such a recorder answers false.
void CCaptureRecordList::RemoveAll()
{
    {
        CAutoLock guard(&m_lock);
        m_entries.clear();
        m_currentPicture = -1;
    }
    {
        CAutoLock guard(&m_linkLock);
        m_links.clear();
    }
}

// The caller holds m_lock, and the index is good only while it is held. -1 when the entry has been
// removed.
int CCaptureRecordList::IndexOfSerialLocked(uint64_t serial) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].serial == serial)
            return static_cast<int>(i);
    return -1;
}

// Only asks the recording table to stop the entry's vehicle and channel; the entry's state is not
// changed here. A null table means the shared one.
void CCaptureRecordList::StopEntryRecording(int index, CVideoRecord* table)
{
    Entry entry;
    if (!GetEntry(index, entry) || entry.kind != kKindRecording || entry.state == kRecordingFinished)
        return;
    CAutoLock actions(&m_actionLock);
    (table ? table : CVideoRecord::GetInstance())->StopRecord(entry.vehicleId, entry.channel);
}

// Plays the file in the player program. If none is found, the user is asked, and on yes the web
// client opens.
void CCaptureRecordList::PlayRecordingFile(int index)
{
    Entry entry;
    if (!GetEntry(index, entry) || entry.fileName.empty())
        return;
    // Held to the end, so SetLauncher cannot exchange the functions while one of them is running.
    CAutoLock actions(&m_actionLock);
    std::wstring player;
    if (m_launcher.findPlayer && m_launcher.findPlayer(player)) {
        // The file is one argument of its own: no shell sees the name.
        const std::string program = platform::WideToUtf8(player);
        // The argument list starts with the program itself, as is usual for a started process,
        // followed by the file.
        if (m_launcher.startProgram)
            m_launcher.startProgram(program, {program, platform::WideToUtf8(entry.fileName)});
        return;
    }
    // The order matters: the web client opens only after the question was asked and answered with
    // yes.
    if (m_launcher.ask && m_launcher.ask(capture_texts::kTextPlayerMissing) && m_launcher.openWebClient)
        m_launcher.openWebClient();
}

void CCaptureRecordList::OpenContainingFolder(int index)
{
    Entry entry;
    if (!GetEntry(index, entry) || entry.fileName.empty())
        return;
    // Tests the file, not the folder: the user is told about a missing file, and the folder is not
    // opened.
    if (!capture_list_helpers::FileExists(entry.fileName)) {
        if (m_launcher.notify)
            m_launcher.notify(capture_texts::kTextFileMissing);
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(platform::WideToUtf8(entry.fileName)).parent_path();
    if (m_launcher.openFolder)
        m_launcher.openFolder(folder.string());
}

void CCaptureRecordList::Activate(int index)
{
    Entry entry;
    if (!GetEntry(index, entry))
        return;
    // Whatever is not a picture is played; both paths check the index again, as the list may have
    // changed since the copy was taken.
    if (entry.kind == kKindPicture)
        ShowPicture(index);
    else
        PlayRecordingFile(index);
}

// Does nothing for an entry without an alarm. The type and sub-type are worked out by
// AlarmOfEntry, because state has a different meaning for pictures and recordings.
void CCaptureRecordList::OpenAlarmAction(int index)
{
    Entry entry;
    if (!GetEntry(index, entry) || !capture_texts::IsLinkedToAlarm(entry))
        return;
    int type = 0;
    int subType = 0;
    capture_texts::AlarmOfEntry(entry, type, subType);
    AlarmActionOpener opener;
    {
        CAutoLock guard(&m_lock);
        // Copied under the lock and called outside it: the opener may open a window, and the list
        // must stay usable meanwhile.
        opener = m_alarmActionOpener;
    }
    if (opener)
        opener(entry.vehicleId, type, subType);
}

std::wstring CCaptureRecordList::GetCellText(int index, int column) const
{
    Entry entry;
    if (!GetEntry(index, entry))
        return {};
    // The vehicle is looked up at each call instead of being kept in the entry, so no old handle
    // is used.
    return capture_texts::CellText(entry, index, column, COMMONMGRVEHI_FindDvsDeviceByID(entry.vehicleId),
                                   &capture_list_helpers::LanguageText, &capture_list_helpers::AlarmTypeName);
}

std::wstring CCaptureRecordList::GetPictureTitle() const
{
    Entry entry;
    // With no current picture this is -1, which GetEntry refuses, and the title is empty.
    const int index = GetCurrentPicture();
    if (!GetEntry(index, entry))
        return {};
    return capture_texts::PictureTitle(entry, index, GetCount(), COMMONMGRVEHI_FindDvsDeviceByID(entry.vehicleId),
                                       &capture_list_helpers::LanguageText, &capture_list_helpers::AlarmTypeName);
}

std::wstring CCaptureRecordList::GetPictureInfoText() const
{
    Entry entry;
    if (!GetEntry(GetCurrentPicture(), entry))
        return {};
    return capture_texts::PictureInfoText(entry, COMMONMGRVEHI_FindDvsDeviceByID(entry.vehicleId), capture_list_helpers::ShowPlate(),
                                          &capture_list_helpers::LanguageText);
}

// Target and message are changed together under the lock, so NotifyView cannot pair a new target
// with an old message.
void CCaptureRecordList::SetViewTarget(wnd::TargetId target, uint32_t message)
{
    CAutoLock guard(&m_lock);
    m_viewTarget = target;
    m_viewMessage = message;
}

void CCaptureRecordList::ReleaseViewTarget(wnd::TargetId target)
{
    CAutoLock guard(&m_lock);
    // Only the view that is still registered is taken out: an old view closing late does not cut
    // off the one that replaced it.
    if (m_viewTarget == target)
        m_viewTarget = wnd::kNoTarget;
}

void CCaptureRecordList::SetLauncher(Launcher launcher)
{
    // Waits for a running launcher action to end, so a launcher function must not call this itself
    // unless the lock can be taken twice by one thread.
    CAutoLock guard(&m_actionLock);
    m_launcher = std::move(launcher);
}

void CCaptureRecordList::SetAlarmActionOpener(AlarmActionOpener opener)
{
    CAutoLock guard(&m_lock);
    m_alarmActionOpener = std::move(opener);
}

// Callers must have left their m_lock block. The target is copied first and the message posted
// without the lock; with no view registered nothing is sent.
void CCaptureRecordList::NotifyView()
{
    wnd::TargetId target = wnd::kNoTarget;
    uint32_t message = 0;
    {
        CAutoLock guard(&m_lock);
        target = m_viewTarget;
        message = m_viewMessage;
    }
    if (target != wnd::kNoTarget)
        wnd::Post(target, message);
}
