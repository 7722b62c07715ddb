// Names from servers and devices as one part of a local file name.
#include "base/file_name_part.h"

#include <gtest/gtest.h>

TEST(FileNamePart, NoSeparatorsControlsOrDotFolders)
{
    const std::pair<const char*, std::string> cases[] = {
        {"ch1-0050.264", "ch1-0050.264"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "__"},
        {".", "_"},
        {"...", "..."},
        {"a\nb\x7f", "a_b_"},
        {nullptr, ""},
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(FileNamePart(text), safe) << (text ? text : "(null)");
}
