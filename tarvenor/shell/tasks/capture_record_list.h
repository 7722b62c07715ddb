#pragma once
// The media list lives with the video area's recordings.
#include "tarvenor/video/recording/capture_record_list.h"
