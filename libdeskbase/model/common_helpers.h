#pragma once
// The plain exported helpers of the model: keys, lists, names, files,
// colours, the HTML status lines and the record conversion.
#include "libdeskbase/model/helpers/dev_names.h"
#include "libdeskbase/model/helpers/devinfo_convert.h"
#include "libdeskbase/model/helpers/file_helpers.h"
#include "libdeskbase/model/helpers/html_status.h"
#include "libdeskbase/model/helpers/text_helpers.h"
