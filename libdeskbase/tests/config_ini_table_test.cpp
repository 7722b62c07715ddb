// The setting table against the rows every caller relies on. The expected
// rows below are kept in their documented form (id | file | section | key |
// flags | default text | integer default | range) and parsed here, so that
// they are independent of how the table itself is written.
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"

namespace config_ini_table_test {

namespace {

// Plain items.
const char* const kPlainRows = R"rows(
| 0 | - | - | - | 0x26 | full path of config.ini | 0 |  |
| 1 | - | - | - | 0x26 | full path of MapType.ini | 0 |  |
| 2 | - | - | - | 0x26 | full path of UIStyle.ini | 0 |  |
| 3 | - | - | - | 0x26 | full path of MapMarker.ini | 0 |  |
| 4 | - | - | - | 0x26 | full path of ver.ini | 0 |  |
| 5 | - | - | - | 0x26 | full path of app.ini | 0 |  |
| 6 | config.ini | "CONFIG" | "PREVIDEOCOVERTIP" | 0x03 | "1" | 1 |  |
| 7 | config.ini | "CONFIG" | "PREVIDEOCOVER" | 0x03 | empty | 0 |  |
| 8 | config.ini | "MAP" | "VEHICOUNT" | 0x03 | "3" | 3 |  |
| 9 | config.ini | "MAP" | "MAPTYPE" | 0x03 | empty | 0 |  |
| 10 | config.ini | "MAP" | "GPSFIX" | 0x03 | "1" | 1 |  |
| 11 | config.ini | "CONFIG" | "OVX_LONGINNAME" | 0x02 | "1" | 1 |  |
| 12 | config.ini | "CONFIG" | "DirSvr" | 0x02 | empty | 0 |  |
| 13 | config.ini | "CONFIG" | "DirPort" | 0x03 | "6605" | 6605 |  |
| 14 | config.ini | "CONFIG" | "WebPort" | 0x03 | "80" | 80 |  |
| 15 | config.ini | "CONFIG" | "WebGIS" | 0x02 | a web address | 0 |  |
| 16 | config.ini | "CONFIG" | "ServerIP" | 0x02 | empty | 0 |  |
| 17 | config.ini | "CONFIG" | "DRAGMAINSTREAM" | 0x03 | empty | 0 |  |
| 20 | config.ini | "CONFIG" | "DDRAWRGB16" | 0x03 | empty | 0 |  |
| 21 | config.ini | "CONFIG" | "POLLING" | 0x0b | "30" | 30 | 10-300 |
| 22 | config.ini | "CONFIG" | "DOWNPATH" | 0x02 | empty | 0 |  |
| 23 | config.ini | "CONFIG" | "IMGPATH" | 0x02 | empty | 0 |  |
| 24 | config.ini | "CONFIG" | "VIEWMODE" | 0x0b | empty | 0 | 0-1 |
| 25 | config.ini | "CONFIG" | "VIEWSIZE" | 0x0b | empty | 0 | 0-2 |
| 26 | config.ini | "CONFIG" | "CNTMODE" | 0x0b | empty | 0 | 0-1 |
| 27 | config.ini | "CONFIG" | "DELAYMINSEC" | 0x0b | "4" | 4 | 2-20 |
| 28 | config.ini | "CONFIG" | "DELAYMAXSEC" | 0x0b | "8" | 8 | 2-20 |
| 29 | config.ini | "CONFIG" | "ALARMCOLSESEC" | 0x0b | "1" | 1 | 1-1800 |
| 30 | config.ini | "CONFIG" | "ALARMCKCLOSE" | 0x03 | empty | 0 |  |
| 31 | config.ini | "CONFIG" | "SPEEDUNIT" | 0x0b | empty | 0 | 0-2 |
| 32 | config.ini | "CONFIG" | "VIDEO_AUTO_COLSE" | 0x0b | empty | 0 | 0-3600 |
| 33 | config.ini | "CONFIG" | "VIDEO_COLSE" | 0x0b | empty | 0 | 0-3600 |
| 34 | config.ini | "CONFIG" | "VOCIE_CLOSE" | 0x0b | empty | 0 | 0-3600 |
| 35 | config.ini | "CONFIG" | "GOOGLE_HOST_CHECK" | 0x03 | empty | 0 |  |
| 36 | config.ini | "CONFIG" | "IS_SHOW_VIWE_TITLE" | 0x0b | "1" | 1 | 0-1 |
| 37 | UIStyle.ini | "CONFIG" | "UI_STYLE" | 0x03 | "1" | 1 |  |
| 38 | config.ini | "MAP" | "ADDR" | 0x02 | empty | 0 |  |
| 39 | config.ini | "MAP" | "LONGITUDE" | 0x02 | "113.93428055555556" | 0 |  |
| 40 | config.ini | "MAP" | "LATITUDE" | 0x02 | "22.553338888888891" | 0 |  |
| 41 | config.ini | "MAP" | "ZOOM" | 0x03 | "14" | 14 |  |
| 42 | MapType.ini | "CONFIG" | "COUNT" | 0x03 | empty | 0 |  |
| 43 | config.ini | "LOGIN" | "AUTO_LOGIN" | 0x03 | empty | 0 |  |
| 44 | config.ini | "WATER" | "DATA_WATER" | 0x03 | empty | 0 |  |
| 45 | config.ini | "HALVIKTALKBACK" | "COM" | 0x03 | empty | 0 |  |
| 46 | config.ini | "HALVIKTALKBACK" | "IP" | 0x02 | a server address | 0 |  |
| 47 | config.ini | "HALVIKTALKBACK" | "Port" | 0x02 | "12030" | 0 |  |
| 48 | config.ini | "HALVIKTALKBACK" | "BaudRate" | 0x02 | "115200" | 0 |  |
| 49 | config.ini | "HALVIKTALKBACK" | "MSID" | 0x02 | empty | 0 |  |
| 50 | config.ini | "HALVIKTALKBACK" | "MSName" | 0x02 | empty | 0 |  |
| 51 | config.ini | "HALVIKTALKBACK" | "MSPsw" | 0x02 | empty | 0 |  |
| 52 | config.ini | "HALVIKTALKBACK" | "GroupID" | 0x02 | empty | 0 |  |
| 53 | config.ini | "DEV_LOG" | "OPEN_LOG" | 0x03 | empty | 0 |  |
| 56 | config.ini | "FUNCTION" | "FORMATHDD" | 0x03 | empty | 0 |  |
| 57 | config.ini | "FUNCTION" | "MileageClear" | 0x03 | empty | 0 |  |
| 58 | config.ini | "FUNCTION" | "RemoveAlarm" | 0x03 | "1" | 1 |  |
| 59 | config.ini | "FUNCTION" | "RestartDev" | 0x03 | "1" | 1 |  |
| 60 | config.ini | "FUNCTION" | "RestoreFactory" | 0x03 | "1" | 1 |  |
| 61 | config.ini | "FUNCTION" | "DisableFenceAlarm" | 0x03 | empty | 0 |  |
| 62 | config.ini | "CONFIG" | "VideoTip3_4" | 0x03 | empty | 0 |  |
| 63 | config.ini | "CONFIG" | "SOUND_OPEN" | 0x03 | empty | 0 |  |
| 64 | config.ini | "Zurv" | "IP" | 0x02 | a server address | 0 |  |
| 65 | config.ini | "Zurv" | "PORT" | 0x03 | "8000" | 8000 |  |
| 66 | config.ini | "CONFIG" | "IsEnableTranceData" | 0x03 | empty | 0 |  |
| 67 | config.ini | "CONFIG" | "DevLostTime" | 0x03 | "72" | 72 |  |
| 68 | config.ini | "CONFIG" | "MAP_AUTO_ADDRESS" | 0x03 | empty | 0 |  |
| 69 | config.ini | "UI" | "LeftWidth" | 0x03 | "245" | 245 |  |
| 70 | config.ini | "CONFIG" | "Browser" | 0x0b | empty | 0 | 0-1 |
| 71 | config.ini | "SELECT" | "ALL_ONLINE" | 0x03 | "1" | 1 |  |
| 72 | config.ini | "CONFIG" | "Disk" | 0x03 | "1" | 1 |  |
| 73 | config.ini | "CONFIG" | "OSD" | 0x03 | empty | 0 |  |
| 74 | config.ini | "CONFIG" | "OSDCOLOR" | 0x03 | "2263842" | 2263842 |  |
| 75 | config.ini | "CONFIG" | "AutoShowPictureDlg" | 0x03 | "1" | 1 |  |
| 76 | config.ini | "CLIENT_LAYOUT" | "Layout" | 0x03 | "3" | 3 |  |
| 77 | config.ini | "CLIENT_LAYOUT" | "VIEWMODE" | 0x03 | "3" | 3 |  |
| 78 | config.ini | "CONFIG" | "IsInsertAlarm" | 0x03 | "1" | 1 |  |
| 79 | config.ini | "CONFIG" | "IsSavePic" | 0x03 | empty | 0 |  |
| 80 | config.ini | "VIEW_WND" | "ShowBestViewNum" | 0x0b | "4" | 4 | 1-10 |
| 81 | config.ini | "CONFIG" | "TimeLogout" | 0x03 | empty | 0 |  |
| 82 | config.ini | "IONAME" | "ENABLE" | 0x03 | empty | 0 |  |
| 83 | config.ini | "IONAME" | "TEXT" | 0x02 | empty | 0 |  |
| 84 | config.ini | "IONAME" | "SHOW" | 0x03 | "1" | 1 |  |
| 85 | config.ini | "CONFIG" | "SHOW_CITY" | 0x03 | empty | 0 |  |
| 86 | config.ini | "CONFIG" | "EVENT_MENU" | 0x03 | empty | 0 |  |
| 87 | config.ini | "CONFIG" | "SHOW_CITY_WND" | 0x03 | "1" | 1 |  |
| 88 | config.ini | "CONFIG" | "SHOW_OIL_SETUP_MENU" | 0x03 | "1" | 1 |  |
| 89 | config.ini | "CONFIG" | "SHOW_3G_NETWORK_MENU" | 0x03 | "1" | 1 |  |
| 90 | config.ini | "CONFIG" | "MULI_SCREEN" | 0x03 | "1" | 1 |  |
| 91 | config.ini | "CONFIG" | "3G_NETWORK_JUDGE" | 0x03 | empty | 0 |  |
| 92 | config.ini | "CONFIG" | "GPS_UPDATE_TIME" | 0x03 | "5000" | 5000 |  |
| 93 | config.ini | "CONFIG" | "PrintNotes" | 0x03 | empty | 0 |  |
| 94 | config.ini | "CONFIG" | "ExpandNode" | 0x03 | "1" | 1 |  |
| 95 | config.ini | "ALARM" | "MaxCaptureCount" | 0x03 | "15" | 15 |  |
| 96 | config.ini | "CONFIG" | "EXTEND_TREE" | 0x03 | "1" | 1 |  |
| 97 | config.ini | "CONFIG" | "SnapshotCtrlBtn" | 0x03 | "1" | 1 |  |
| 98 | config.ini | "CONFIG" | "OpenVideo" | 0x03 | empty | 0 |  |
| 99 | config.ini | "CONFIG" | "IsEnableTrackbackInvalidPoint" | 0x03 | empty | 0 |  |
| 100 | config.ini | "CONFIG" | "IsShowMapinfoSpeed" | 0x03 | "1" | 1 |  |
| 101 | config.ini | "CONFIG" | "IsShowMapinfoTime" | 0x03 | "1" | 1 |  |
| 102 | config.ini | "CONFIG" | "IsCalibrationDirection" | 0x03 | "1" | 1 |  |
| 103 | config.ini | "CONFIG" | "IsMapParseAddress" | 0x03 | "1" | 1 |  |
| 104 | config.ini | "CONFIG" | "IsMapInsertVehicle" | 0x03 | "1" | 1 |  |
| 105 | config.ini | "CONFIG" | "IsMapUpdateInfo" | 0x03 | "1" | 1 |  |
| 106 | config.ini | "CONFIG" | "IsIgnoreNewGps" | 0x03 | empty | 0 |  |
| 107 | config.ini | "CONFIG" | "DevListDelayTime" | 0x07 | "10000" | 10000 |  |
| 108 | config.ini | "CONFIG" | "DevStatusChangeTime" | 0x07 | "10000" | 10000 |  |
| 109 | config.ini | "CONFIG" | "MonitorDeflateLeft" | 0x03 | empty | 0 |  |
| 110 | config.ini | "CONFIG" | "MonitorDeflateTop" | 0x03 | empty | 0 |  |
| 111 | config.ini | "CONFIG" | "MonitorDeflateRight" | 0x03 | empty | 0 |  |
| 112 | config.ini | "CONFIG" | "MonitorDeflateBottom" | 0x03 | empty | 0 |  |
| 113 | config.ini | "CLIENT_LAYOUT" | "PANE_VIEW_MAX" | 0x0b | "4" | 4 | 1-12 |
| 114 | config.ini | "CLIENT_LAYOUT" | "ShowRealRun" | 0x03 | "1" | 1 |  |
| 115 | config.ini | "CLIENT_LAYOUT" | "ShowPaneNav" | 0x03 | "1" | 1 |  |
| 116 | config.ini | "CLIENT_LAYOUT" | "CurSelTab" | 0x03 | empty | 0 |  |
| 117 | ver.ini | "FILE_VERSION" | "ORVEX" | 0x02 | empty | 0 |  |
| 118 | app.ini | "Alarm" | "Shield" | 0x12 | empty | 0 |  |
| 119 | MapMarker.ini | "MARKER" | "bMarker" | 0x03 | "1" | 1 |  |
| 120 | app.ini | "NO_ALARM" | "NO_GPS" | 0x03 | empty | 0 |  |
| 127 | config.ini | "CONFIG" | "IsForceDdraw" | 0x03 | empty | 0 |  |
| 128 | config.ini | "SHIELD" | "LocalPrivilege" | 0x12 | empty | 0 |  |
| 133 | config.ini | "CONFIG" | "ShowAttention" | 0x03 | "1" | 1 |  |
| 134 | - | - | - | 0x26 | full path of TreeInfo.ini | 0 |  |
| 135 | config.ini | "CONFIG" | "TrackAutoPlay" | 0x03 | "1" | 1 |  |
| 136 | config.ini | "CONFIG" | "AdministrativeregionShow" | 0x03 | empty | 0 |  |
| 137 | config.ini | "CONFIG" | "AlarmAddressParse" | 0x03 | "1" | 1 |  |
| 138 | config.ini | "CONFIG" | "IsEnableMapGroup" | 0x03 | empty | 0 |  |
| 139 | config.ini | "CONFIG" | "EventWndSize" | 0x0b | "25" | 25 | 25-50 |
| 140 | config.ini | "CONFIG" | "IsShowPlate" | 0x03 | "0" | 0 |  |
| 141 | config.ini | "CONFIG" | "TrackInsertAlarmPoint" | 0x03 | empty | 0 |  |
| 142 | config.ini | "CONFIG" | "TrackDrawPointCount" | 0x0b | "1000" | 1000 | 1-10000 |
| 143 | - | - | - | 0x26 | full path of Platform.ini | 0 |  |
| 144 | Platform.ini | "CONFIG" | "IsShowPlatform" | 0x03 | empty | 0 |  |
| 145 | Platform.ini | "CONFIG" | "PlatformName" | 0x02 | empty | 0 |  |
| 146 | Platform.ini | "CONFIG" | "IndustryName" | 0x02 | empty | 0 |  |
| 147 | config.ini | "CONFIG" | "MapTipAddendInfo" | 0x03 | empty | 0 |  |
| 149 | config.ini | "CONFIG" | "IsChannel5Monitor" | 0x03 | empty | 0 |  |
| 150 | config.ini | "CONFIG" | "StartPictureShowTime" | 0x0b | empty | 0 | 0-30 |
| 151 | config.ini | "CONFIG" | "IsShowHeight" | 0x03 | empty | 0 |  |
| 152 | config.ini | "CONFIG" | "PartitionKT" | 0x0b | "1" | 1 | 1-4 |
| 153 | config.ini | "CONFIG" | "WaitTimeKT" | 0x03 | "10" | 10 |  |
| 154 | config.ini | "CONFIG" | "TTSIsSendTime" | 0x03 | empty | 0 |  |
| 155 | config.ini | "CONFIG" | "TTSSendTimeSecond" | 0x03 | empty | 0 |  |
| 156 | config.ini | "CONFIG" | "IsShowDevFlip" | 0x03 | empty | 0 |  |
| 157 | config.ini | "CONFIG" | "IsProcDevRequest" | 0x03 | "1" | 1 |  |
| 158 | config.ini | "CONFIG" | "DevRequestTiptime" | 0x03 | "10" | 10 |  |
| 159 | config.ini | "CONFIG" | "ReqIsPlayVoice" | 0x03 | empty | 0 |  |
| 160 | config.ini | "CONFIG" | "RequestVoiceFile" | 0x02 | empty | 0 |  |
| 161 | config.ini | "CONFIG" | "ReqVoiceIntervalTime" | 0x03 | empty | 0 |  |
| 162 | config.ini | "CONFIG" | "ShowAllTrackFile" | 0x03 | empty | 0 |  |
| 163 | config.ini | "CONFIG" | "LostAndFound" | 0x03 | "1" | 1 |  |
| 164 | config.ini | "CONFIG" | "VehicleSearchBtn" | 0x03 | empty | 0 |  |
| 165 | config.ini | "SELVANE" | "ServerIP" | 0x02 | a server address | 0 |  |
| 166 | config.ini | "SELVANE" | "Port" | 0x03 | "9052" | 9052 |  |
| 167 | config.ini | "CONFIG" | "RecSearchHide" | 0x03 | "0" | 0 |  |
| 168 | config.ini | "CONFIG" | "ChuanStandard" | 0x03 | "0" | 0 |  |
| 169 | config.ini | "CONFIG" | "DlgTopTagShowAlarm" | 0x03 | "0" | 0 |  |
| 170 | config.ini | "VARNOKOCX" | "ServerIP" | 0x02 | a server address | 0 |  |
| 171 | config.ini | "VARNOKOCX" | "Port" | 0x03 | "9015" | 0 |  |
| 172 | config.ini | "VARNOKOCX" | "IsEnable" | 0x03 | empty | 0 |  |
| 173 | config.ini | "ORTISKOCX" | "ServerIP" | 0x02 | a server address | 0 |  |
| 174 | config.ini | "ORTISKOCX" | "Port" | 0x03 | "6000" | 0 |  |
| 175 | config.ini | "ORTISKOCX" | "IsEnable" | 0x03 | empty | 0 |  |
| 176 | config.ini | "ORTISKOCX" | "IsSaveSnapshot" | 0x03 | empty | 0 |  |
| 177 | config.ini | "ORTISKOCX" | "PlayTitle" | 0x02 | "Ortisk视频" | 0 |  |
| 178 | config.ini | "SELVANEOCX" | "IsEnable" | 0x03 | empty | 0 |  |
| 179 | config.ini | "CHUAN" | "AlarmCount" | 0x0b | "200" | 200 | 5-1000 |
| 180 | config.ini | "CHUAN" | "TextCount" | 0x0b | "200" | 200 | 5-1000 |
| 181 | config.ini | "CHUAN" | "AddendCount" | 0x0b | "3" | 3 | 0-10 |
| 182 | config.ini | "BRENMAROCX" | "IsEnable" | 0x03 | "0" | 0 |  |
| 183 | config.ini | "BRENMAROCX" | "ServerIP" | 0x02 | a server address | 0 |  |
| 184 | config.ini | "BRENMAROCX" | "Port" | 0x03 | "2290" | 2290 |  |
| 185 | config.ini | "CONFIG" | "ArnormalAlarmDelete" | 0x03 | "1" | 1 |  |
| 186 | config.ini | "CONFIG" | "LiChengOffest" | 0x03 | "0" | 0 |  |
| 188 | config.ini | "CONFIG" | "DiskAlarmTime" | 0x0b | "180" | 180 | 0-3600 |
| 189 | config.ini | "CONFIG" | "ChuanDevLostTime" | 0x0b | "72" | 72 | 0-999999999 |
| 190 | config.ini | "CONFIG" | "ChuanValidTime" | 0x0b | "60" | 60 | 0-999999999 |
| 191 | - | - | - | 0x26 | full path of AlarmDealText.ini | 0 |  |
| 192 | AlarmDealText.ini | "CONFIG" | "HistroyCount" | 0x03 | "20" | 20 |  |
| 193 | AlarmDealText.ini | "CONFIG" | "CustomCount" | 0x03 | "100" | 100 |  |
| 195 | AlarmDealText.ini | "CONFIG" | "DealSendTTS" | 0x03 | "0" | 0 |  |
| 196 | config.ini | "CONFIG" | "PollingTime" | 0x0b | "60" | 60 | 10-9999 |
| 197 | config.ini | "CONFIG" | "PollingCloseTime" | 0x0b | "5" | 5 | 0-9999 |
| 198 | config.ini | "CONFIG" | "PollingVehicleCount" | 0x0b | "1" | 1 | 1-4 |
| 199 | config.ini | "CONFIG" | "AlarmAutoPopup" | 0x03 | "1" | 1 |  |
| 200 | config.ini | "CONFIG" | "JUXAIOEnable" | 0x03 | "0" | 0 |  |
| 201 | config.ini | "CONFIG" | "JUXAIOTimeOut" | 0x03 | "72" | 72 |  |
| 202 | - | - | - | 0x26 | full path of Map\map.ini | 0 |  |
| 203 | Map\map.ini | "Geocoder" | "MapType" | 0x03 | "-1" | -1 |  |
| 204 | Map\map.ini | "MAPBAR" | "UID" | 0x02 | empty | 0 |  |
| 205 | config.ini | "CONFIG" | "Inspection" | 0x03 | "0" | 0 |  |
| 206 | config.ini | "CONFIG" | "InspectionTime" | 0x0b | "10" | 10 | 5-999 |
| 207 | config.ini | "CONFIG" | "PreviewZoom" | 0x02 | "100,120,140,170,200,240,290,340,400" | 0 |  |
| 208 | config.ini | "CONFIG" | "MirrorEnable" | 0x03 | "0" | 0 |  |
| 209 | config.ini | "CONFIG" | "IsCheckPostVoice" | 0x03 | "1" | 1 |  |
| 210 | config.ini | "CONFIG" | "CheckPostVoiceFile" | 0x02 | empty | 0 |  |
| 211 | config.ini | "CONFIG" | "CheckPostVoiceTime" | 0x03 | "0" | 0 |  |
| 212 | app.ini | "Alarm" | "ShieldFix" | 0x32 | empty | 0 |  |
| 213 | config.ini | "CONFIG" | "FullScreenWndMove" | 0x03 | "0" | 0 |  |
| 214 | config.ini | "BRENMAROCX" | "Password" | 0x02 | "qoxel" | 0 |  |
| 215 | config.ini | "BRENMAROCX" | "User" | 0x02 | "admin" | 0 |  |
| 216 | config.ini | "DEVUSER" | "DefaultUser" | 0x02 | "admin" | 0 |  |
| 217 | config.ini | "DEVUSER" | "UpgradePwd" | 0x02 | "qoxel" | 0 |  |
)rows";

// Indexed items: the index goes into the section with 0x80, else into the key.
const char* const kIndexedRows = R"rows(
| 121 | config.ini | "TTS" | "tts%d" | 0x00 | empty | 0 |
| 122 | config.ini | "HOTKEY" | "HOTKEY_%d" | 0x00 | empty | 0 |
| 123 | MapType.ini | "MAP_%d" | "Caption_%d" with the language index | 0x80 | empty | 0 |
| 124 | MapType.ini | "MAP_%d" | "VALUE" | 0x81 | empty | 0 |
| 125 | config.ini | "EVENT" | "%d" | 0x00 | empty | 0 |
| 126 | config.ini | "INFO" | "%d" | 0x00 | empty | 0 |
| 129 | TreeInfo.ini | "ADDITIONAL_%d" | "VehiID" | 0x90 | empty | 0 |
| 130 | config.ini | "ADDITIONAL_%d" | "LangID" | 0x80 | empty | 0 |
| 131 | config.ini | "ADDITIONAL_%d" | "Enable" | 0x80 | "1" | 1 |
| 132 | config.ini | "ADDITIONAL_%d" | "MaxCount" | 0x80 | "5000" | 0 |
| 148 | config.ini | "Answer" | "%d" | 0x00 | empty | 0 |
| 187 | config.ini | "AlarmClassify" | "Type%d" | 0x01 | empty | 0 |
| 194 | AlarmDealText.ini | "AlarmDeal" | "text%d" | 0x01 | empty | 0 |
)rows";

// Which registration step registers which ids ("after login": outside Init).
const std::map<EIniInit, const char*> kRegisteredBy = {
    {INI_INIT_CONFIG, "6-7, 11-17, 20-36, 43-53, 56-116, 127, 136, 138-142, 144-147, 149-186, 188-190, 196-201, 205-217"},
    {INI_INIT_MAP_INFO, "8-10, 38-41, 203-204, 128, 192-193, 195"},
    {INI_INIT_OTHER_INFO, "37, 117-120, 42, 133, 135, 137, 0-5, 143, 202"},
    {INI_INIT_EX, "121, 122, 125, 126, 129-132, 148, 123, 124, 187, 194"},
    {INI_INIT_AFTER_LOGIN, "134, 191"},
};

// Translates the file names used in the row blocks into enum values. It serves two columns: the
// file column of ordinary rows and the name after "full path of " in path rows. Lookups are exact,
// including case. The doubled backslash in the last entry is a C++ escape for one backslash, which
// is what the raw string blocks hold, so "Map\map.ini" matches there. A row that names a new file
// needs an entry here first, or ParseRows reports a failure for it.
const std::map<std::string, EIniFile> kFileNames = {
    {"app.ini", INI_FILE_APP},
    {"config.ini", INI_FILE_CONFIG},
    {"ver.ini", INI_FILE_VER},
    {"UIStyle.ini", INI_FILE_UISTYLE},
    {"MapType.ini", INI_FILE_MAPTYPE},
    {"MapMarker.ini", INI_FILE_MAPMARKER},
    {"TreeInfo.ini", INI_FILE_TREEINFO},
    {"Platform.ini", INI_FILE_PLATFORM},
    {"AlarmDealText.ini", INI_FILE_ALARMDEALTEXT},
    {"Map\\map.ini", INI_FILE_MAP},
};

// Strips spaces at both ends and nothing else, so tabs and carriage returns stay in the text.
// Inner spaces survive, which the descriptive cells such as "a server address" depend on.
std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ');
    // For a blank cell both searches return npos, and substr with that start would throw, so the
    // blank case is answered first. This is how the empty range cell of most plain rows becomes an
    // empty string.
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Splits one table line into trimmed cells. The line must start with '|' and must not be empty,
// because substr(1) throws on an empty string; ParseRows skips empty lines before calling. Quotes
// get no special treatment, so a default text containing '|' would be cut in two.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line.substr(1)); // past the first '|'
    // getline yields no extra cell after the closing '|', since nothing is left to read there. A
    // plain row therefore gives 8 cells, the last one empty when there is no range, and an indexed
    // row gives 7.
    while (std::getline(in, cell, '|'))
        cells.push_back(Trim(cell));
    return cells;
}

// The text between the first pair of double quotes; `rest` gets what follows.
std::string Quoted(const std::string& cell, std::string* rest = nullptr)
{
    // When the cell has no quote, open is npos and open + 1 wraps around to 0. The second search
    // then also finds nothing, and the test below returns an empty string. In that case, and when
    // only one quote is present, `rest` is left as the caller passed it.
    const size_t open = cell.find('"');
    const size_t close = cell.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos)
        return std::string();
    if (rest)
        *rest = cell.substr(close + 1);
    // For the cell "30" with its quotes, open is 0 and close is 3, so two characters are taken
    // from position 1 and the result is 30.
    return cell.substr(open + 1, close - open - 1);
}

// Expands a list such as "6-7, 11-17" into single ids, both ends of a range included: 6, 7, 11, 12
// and so on up to 17. The order in the text does not matter, and ids repeated within one list
// merge in the set. Each part must start with a number, because stoi throws on anything else.
std::set<int> IdList(const std::string& text)
{
    std::set<int> ids;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) {
        part = Trim(part);
        const size_t dash = part.find('-');
        // Without a dash, the position is npos and substr(0, npos) gives the whole part, so "127"
        // yields 127 here and the next line reuses it as the end of a one-id range.
        const int first = std::stoi(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        for (int id = first; id <= last; ++id)
            ids.insert(id);
    }
    return ids;
}

// Accepts four groups of one to three digits, each at most 255. The expected rows say only "a
// server address" for such defaults, so the test checks the form of the text and not a particular
// value. Leading zeros are accepted.
bool IsDottedIPv4(const std::wstring& text)
{
    int parts = 0;
    std::wistringstream in(text);
    std::wstring part;
    while (std::getline(in, part, L'.')) {
        // The length limit also protects the stoi below: three digits can reach 999 at most, so
        // the conversion cannot overflow. An empty group, as in "1..2.3", is rejected here before
        // stoi could throw on it.
        if (part.empty() || part.size() > 3)
            return false;
        // Each character is checked before the conversion because stoi would accept a sign or
        // leading white space, as in "+12".
        for (wchar_t c : part)
            if (!std::iswdigit(c))
                return false;
        if (std::stoi(part) > 255)
            return false;
        ++parts;
    }
    // getline reports no empty group after a final dot, so "1.2.3.4." also counts four parts and
    // needs the check on the last character. The count has to be tested first: for empty text it
    // is 0, and back() is then not called on an empty string.
    return parts == 4 && text.back() != L'.';
}

// One documented row after parsing. The section and key stay empty for path rows, and the range
// stays 0 to 0 for rows that give none; the table is expected to hold the same values in those
// cases.
struct ExpectedRow {
    // The unparsed line, kept so that a failed check can show which documented row it belongs to.
    std::string line;
    int id = 0;
    bool indexed = false;
    bool path = false;
    // For a path row this is the file whose full path the item holds, taken from the default cell,
    // since the file column contains only "-".
    EIniFile file = INI_FILE_CONFIG;
    std::wstring section;
    std::wstring key;
    bool languageKey = false;
    int flags = 0;
    // Kept as written, quotes included, because the cell can be either a quoted literal or a
    // description such as "empty" or "a web address". The first test decides how to compare it.
    std::string defaultCell;
    // Read from its own column and not derived from the default text, because the two can differ:
    // id 171 has the text "9015" but the integer 0, while id 166 has "9052" and 9052.
    int nDefault = 0;
    int nMin = 0;
    int nMax = 0;
};

// Turns one block of rows into ExpectedRow values. Format errors are recorded as test failures
// with the offending line and parsing goes on where it can, but a cell that should be a number and
// is not makes stoi throw.
std::vector<ExpectedRow> ParseRows(const char* block, bool indexed)
{
    std::vector<ExpectedRow> rows;
    std::istringstream in(block);
    std::string line;
    while (std::getline(in, line)) {
        // Each raw string starts with a line break right after its opening parenthesis, so the
        // first line read is always empty.
        if (line.empty())
            continue;
        const std::vector<std::string> cells = Cells(line);
        // EXPECT is used because the ASSERT macros return without a value and so cannot be used in
        // a function that returns a vector. The explicit skip below keeps the cell accesses in
        // bounds, and the skipped row also shows up in the count of 214 in the first test.
        EXPECT_GE(cells.size(), 7u) << line;
        if (cells.size() < 7)
            continue;
        ExpectedRow row;
        row.line = line;
        row.indexed = indexed;
        row.id = std::stoi(cells[0]);
        // A "-" in the file column marks an item that stands for the path of a file and not for a
        // value inside one.
        row.path = cells[1] == "-";
        row.defaultCell = cells[5];
        if (row.path) {
            const std::string prefix = "full path of ";
            // rfind with position 0 can only match at the very start, so this is a starts-with
            // test. Cutting the 13 characters of the prefix from "full path of ver.ini" leaves
            // "ver.ini" for the lookup.
            EXPECT_EQ(cells[5].rfind(prefix, 0), 0u) << line;
            const std::string named = cells[5].substr(prefix.size());
            EXPECT_TRUE(kFileNames.count(named)) << line;
            // at() throws for an unknown name, which would end the test at once. Falling back to
            // the config file lets the remaining rows be parsed; the failure is already recorded
            // by the line above.
            row.file = kFileNames.count(named) ? kFileNames.at(named) : INI_FILE_CONFIG;
        } else {
            EXPECT_TRUE(kFileNames.count(cells[1])) << line;
            row.file = kFileNames.count(cells[1]) ? kFileNames.at(cells[1]) : INI_FILE_CONFIG;
            row.section = platform::Utf8ToWide(Quoted(cells[2]));
            std::string rest;
            row.key = platform::Utf8ToWide(Quoted(cells[3], &rest));
            // Only the words after the closing quote are searched. The key cell of id 123 is the
            // one that has them: its quoted part becomes the key Caption_%d and the remainder sets
            // this flag.
            row.languageKey = rest.find("language index") != std::string::npos;
        }
        // With base 16, stoi accepts the 0x prefix, so "0x0b" becomes 11.
        row.flags = std::stoi(cells[4], nullptr, 16);
        row.nDefault = std::stoi(cells[6]);
        // Indexed rows have no range column, and most plain rows leave it blank; both keep 0 and
        // 0. For "10-300" the dash is at position 2, which gives 10 and 300. Since the first dash
        // is the separator, a negative minimum cannot be written in this form.
        if (!indexed && cells.size() > 7 && !cells[7].empty()) {
            const size_t dash = cells[7].find('-');
            row.nMin = std::stoi(cells[7].substr(0, dash));
            row.nMax = std::stoi(cells[7].substr(dash + 1));
        }
        rows.push_back(row);
    }
    return rows;
}

// Joins both blocks, plain rows first. The order carries no meaning, as the tests look rows up by
// id or collect the ids in a set. The text is parsed anew on each call, so a format error is
// reported by both tests that call this.
std::vector<ExpectedRow> AllExpectedRows()
{
    std::vector<ExpectedRow> rows = ParseRows(kPlainRows, false);
    const std::vector<ExpectedRow> indexed = ParseRows(kIndexedRows, true);
    rows.insert(rows.end(), indexed.begin(), indexed.end());
    return rows;
}

// Looks up each documented row by id and compares it field by field with the table. This finds
// missing and altered rows; extra rows in the table show up through the size check here and by id
// in the next test.
TEST(ConfigIniTable, EveryRowMatchesTheExpectedRows)
{
    const std::vector<ExpectedRow> expected = AllExpectedRows();
    // Ids 0 to 217 make 218 numbers, and 18, 19, 54 and 55 are not used, which leaves 214: 201
    // plain rows and 13 indexed ones. Adding or removing a setting means changing this number as
    // well. The check is fatal, so nothing is compared against an incomplete set of expectations.
    ASSERT_EQ(expected.size(), 214u);
    EXPECT_EQ(SettingRows().size(), expected.size());

    // Turns the step-to-ids lists round into an id-to-step map, so that each row can be checked
    // for its registration step. An id listed under two steps is reported, and the step visited
    // later is the one that stays in the map.
    std::map<int, EIniInit> registeredBy;
    for (const auto& [step, ids] : kRegisteredBy)
        for (int id : IdList(ids)) {
            EXPECT_FALSE(registeredBy.count(id)) << "id " << id << " listed twice";
            registeredBy[id] = step;
        }

    for (const ExpectedRow& want : expected) {
        // Adds the documented line to every failure message until the end of this iteration;
        // without it the many plain comparisons below would not tell which row failed.
        SCOPED_TRACE(want.line);
        const SettingRow* row = FindSettingRow(want.id);
        // Fatal because the row is dereferenced from here on. The first missing id therefore ends
        // this test, and the rows after it are not compared in that run.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nId, want.id);
        EXPECT_EQ(row->bIndexed, want.indexed);
        EXPECT_EQ(row->eFile, want.file);
        EXPECT_EQ(row->nFlags, want.flags);
        EXPECT_EQ(row->nDefault, want.nDefault);
        EXPECT_EQ(row->nMin, want.nMin);
        EXPECT_EQ(row->nMax, want.nMax);
        EXPECT_EQ(row->bLanguageKey, want.languageKey);
        // at() on the next line would throw for an id that is in no registration list, so a
        // missing entry is turned into an ordinary test failure first.
        ASSERT_TRUE(registeredBy.count(want.id));
        EXPECT_EQ(row->eInit, registeredBy.at(want.id));
        if (want.path) {
            // Together with the comparison of flags above, this ties the named constant to the
            // 0x26 written in the documented rows.
            EXPECT_EQ(row->nFlags, INI_FLAGS_PATH_ITEM);
            // EXPECT_STREQ tells a null pointer from an empty string, so path rows must hold real
            // empty strings in these three fields. The "full path of" wording is documentation
            // only; the table's own default text is empty.
            EXPECT_STREQ(row->szSection, L"");
            EXPECT_STREQ(row->szKey, L"");
            EXPECT_STREQ(row->szDefault, L"");
            continue;
        }
        EXPECT_EQ(std::wstring(row->szSection), want.section);
        EXPECT_EQ(std::wstring(row->szKey), want.key);
        const std::wstring text = row->szDefault;
        // The fixed phrases are compared by rule and everything else by its quoted text. A new
        // descriptive phrase needs its own branch, because Quoted returns an empty string for a
        // cell without quotes. The last branch converts from UTF-8, which matters for id 177,
        // whose default contains non-ASCII characters.
        if (want.defaultCell == "empty")
            EXPECT_EQ(text, L"");
        else if (want.defaultCell == "a server address")
            EXPECT_TRUE(IsDottedIPv4(text)) << platform::WideToUtf8(text);
        else if (want.defaultCell == "a web address")
            EXPECT_TRUE(text.rfind(L"http://", 0) == 0 || text.rfind(L"https://", 0) == 0);
        else
            EXPECT_EQ(text, platform::Utf8ToWide(Quoted(want.defaultCell)));
        // Indexed patterns hold exactly one %d where the index goes.
        if (want.indexed) {
            // The flag decides where the index goes. Id 123 has 0x80, so its section "MAP_%d" is
            // searched; id 187 has 0x01, so its key "Type%d" is. In id 123 the key holds a %d too,
            // but that one is for the language index.
            const std::wstring& pattern = (want.flags & INI_FLAG_SECTION_INDEX) ? want.section : want.key;
            EXPECT_NE(pattern.find(L"%d"), std::wstring::npos);
        }
    }
}

// Compares the ids in both directions, so an id that exists only in the table fails just as one
// that exists only in the documented rows does.
TEST(ConfigIniTable, IdsAreTheDocumentedOnesAndNoOthers)
{
    std::set<int> expected;
    for (const ExpectedRow& row : AllExpectedRows())
        expected.insert(row.id);
    std::set<int> actual;
    // insert reports false in `second` when the id is already in the set. Duplicates have to be
    // caught here, since the comparison of the two sets below cannot show them.
    for (const SettingRow& row : SettingRows())
        EXPECT_TRUE(actual.insert(row.nId).second) << "id " << row.nId << " twice";
    EXPECT_EQ(actual, expected);
    for (int id = 0; id <= 217; ++id) {
        const bool unregistered = id == 18 || id == 19 || id == 54 || id == 55;
        // Both sides are booleans, so this fails when a used id is not found and also when one of
        // the four gaps unexpectedly is. It tests the lookup function itself, whereas the lines
        // above walk the table directly.
        EXPECT_EQ(FindSettingRow(id) == nullptr, unregistered) << "id " << id;
    }
    // The numbers just outside both ends must give null and not a neighbouring row. A new id 218
    // would require changing the check below and the loop limit above.
    EXPECT_EQ(FindSettingRow(-1), nullptr);
    EXPECT_EQ(FindSettingRow(218), nullptr);
}

// The other two tests work with bare numbers, so this is where these names are tied to them. Each
// number can be checked against the documented rows, for example 107 is DevListDelayTime and 213
// is FullScreenWndMove.
TEST(ConfigIniTable, NamedIdsKeepTheirNumbers)
{
    // A few names callers use, pinned to their numbers.
    EXPECT_EQ(INI_ID_PATH_CONFIG, 0);
    // This is the "POLLING" key with the range 10-300. The similarly named "PollingTime" is a
    // separate row, 196, with its own default and range.
    EXPECT_EQ(INI_ID_POLLING, 21);
    EXPECT_EQ(INI_ID_DOWNPATH, 22);
    EXPECT_EQ(INI_ID_IMGPATH, 23);
    EXPECT_EQ(INI_ID_UI_STYLE, 37);
    EXPECT_EQ(INI_ID_DEV_LIST_DELAY_TIME, 107);
    EXPECT_EQ(INI_ID_ALARM_SHIELD, 118);
    EXPECT_EQ(INI_ID_MAP_TYPE_CAPTION, 123);
    EXPECT_EQ(INI_ID_SHIELD_LOCAL_PRIVILEGE, 128);
    // The path items are not one block of numbers: they are 0 to 5, 134, 143, 191 and 202, so code
    // cannot recognise them by a range of ids. This one and the next are also the two ids
    // registered after login.
    EXPECT_EQ(INI_ID_PATH_TREE_INFO, 134);
    EXPECT_EQ(INI_ID_PATH_ALARM_DEAL_TEXT, 191);
    EXPECT_EQ(INI_ID_ALARM_SHIELD_FIX, 212);
    EXPECT_EQ(INI_ID_FULL_SCREEN_WND_MOVE, 213);
}

} // namespace

} // namespace config_ini_table_test
