#pragma once
// Shared set-up of the region tests: a tiny region data set in a private
// folder, a tree that records what it was given, UTF-16LE file bytes.
#include "libdeskbase/model/regions/admin_region.h"
#include "platform/code_page.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace region_test {

namespace fs = std::filesystem;

inline std::string Utf16Bytes(const std::u16string& text)
{
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Province 110000 with city 1101 and its district 901; province 120000 with
// cities 7 and 5 (in that order in the file); province 130000 with city 8.
inline const char16_t kTinyRegions[] = u"#110000,Hill Province,0,Hill Province\r\n"
                                       u"#1101,Stone City,110000,Stone City, Hill Province\r\n"
                                       u"#901,Quarry District,1101,Quarry District, Stone City\r\n"
                                       u"#120000,Lake Province,0,Lake Province\r\n"
                                       u"#7,Reed City,120000,Reed City, Lake Province\r\n"
                                       u"#5,Marsh City,120000,Marsh City, Lake Province\r\n"
                                       u"#130000,Plain Province,0,Plain Province\r\n"
                                       u"#8,Wheat City,130000,Wheat City, Plain Province\r\n";

// Outlines of every region but district 901.
inline const char kTinyOutlines[] = "#110000|1,2,2,1|1,1,2,2\r\n"
                                    "#1101|1,2,2|1,1,2\r\n"
                                    "#120000|3,4,4|3,3,4\r\n"
                                    "#7|3.5,4,4|3,3,3.5\r\n"
                                    "#5|3,3.5,3.5|3,3,3.5\r\n"
                                    "#130000|5,6,6|5,5,6\r\n"
                                    "#8|5,6,6|5,5,6\r\n";

// A private data folder, removed with the object.
class RegionFolder {
public:
    RegionFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "region-test.XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~RegionFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    RegionFolder(const RegionFolder&) = delete;
    RegionFolder& operator=(const RegionFolder&) = delete;

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const { return fs::exists(m_path / name); }
    const fs::path& Path() const { return m_path; }

    // Sources for a language ("chinese" by default) in this folder, the
    // user's selection in its sub-folder user/ (made when first written);
    // the regions handed to the map store are collected in *stored.
    CAdministrativeRegion::Sources Sources(const std::wstring& language = L"chinese",
                                           std::vector<_tagAdministrativeRegions>* stored = nullptr) const
    {
        CAdministrativeRegion::Sources from;
        from.folder = platform::Utf8ToWide(m_path.string()) + L"/";
        from.selectionFolder = platform::Utf8ToWide((m_path / "user").string()) + L"/";
        from.language = language;
        if (stored)
            from.mapStore = [stored](const _tagAdministrativeRegions& r) { stored->push_back(r); };
        return from;
    }

    // The tiny data set under the region file name "chinese".
    void WriteTinySet() const
    {
        Write("chinese", Utf16Bytes(kTinyRegions));
        Write("LatitudeAndLongitude", kTinyOutlines);
    }

private:
    fs::path m_path;
};

// A tree that records its items: text, parent (index, -1 for the top level),
// item data, state image (0 = none set) and whether it was expanded.
class RecordingTree : public IRegionTreeView {
public:
    struct Node {
        std::wstring text;
        int parent = -1;
        intptr_t data = 0;
        int state = 0;
        bool expanded = false;
    };

    Item InsertItem(const std::wstring& text, Item parent, intptr_t data) override
    {
        nodes.push_back(Node{text, static_cast<int>(parent) - 1, data, 0, false});
        return nodes.size(); // index + 1, so 0 stays the top level
    }
    void SetStateImage(Item item, int image) override { nodes.at(item - 1).state = image; }
    void Expand(Item item) override { nodes.at(item - 1).expanded = true; }

    // State image of the item with that data.
    int StateOf(intptr_t data) const
    {
        for (const Node& n : nodes)
            if (n.data == data)
                return n.state;
        return -1;
    }

    std::vector<Node> nodes;
};

inline std::wstring Name(const _tagAdministrativeRegions* r)
{
    return r ? platform::Utf16ToWide(r->szName) : L"(null)";
}

} // namespace region_test
