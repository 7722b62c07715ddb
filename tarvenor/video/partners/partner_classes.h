#pragma once
// The partner players' control classes and their files below the program folder.
#include "tarvenor/shell/export/system_helpers.h"

namespace partner_classes {

// {A7C417D0-1B9F-4E7E-A0F9-09D6DE11D6BF}
inline constexpr ComClassId kVarnokClass = {0xA7C417D0, 0x1B9F, 0x4E7E,
                                            {0xA0, 0xF9, 0x09, 0xD6, 0xDE, 0x11, 0xD6, 0xBF}};
// {6A4D7CA5-03B1-4A5B-97C2-A24AE5A87EA9}
inline constexpr ComClassId kQuilletClass = {0x6A4D7CA5, 0x03B1, 0x4A5B,
                                             {0x97, 0xC2, 0xA2, 0x4A, 0xE5, 0xA8, 0x7E, 0xA9}};
// {B2D559CC-D5F0-4F40-A23E-014B5D19A936}
inline constexpr ComClassId kBrenmarClass = {0xB2D559CC, 0xD5F0, 0x4F40,
                                             {0xA2, 0x3E, 0x01, 0x4B, 0x5D, 0x19, 0xA9, 0x36}};

inline constexpr char kVarnokFile[] = "plugin/video/varnokocx/ViewControl.ocx";
inline constexpr char kQuilletFolder[] = "plugin/video/selvaneocx/";
// The Quillet component files, registered in this order; the control last.
inline constexpr const char* kQuilletFiles[] = {"DVRNetSource.ax", "MpaDecFilter.ax", "LAVVideo.ax",
                                                "DVRNetSpliterFilter.ax", "dump.ax", "QuilletOcx.ocx"};
inline constexpr char kBrenmarFile[] = "plugin/video/BrenmarPlayer/BrenmarPlayer.ocx";

} // namespace partner_classes
