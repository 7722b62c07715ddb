/*
 * Ties a temporary folder to the life of an object, with an empty m_dir marking that creation
 * failed.
 */
#include "controls/gallery/gallery_scratch_folder.h"

#include <cstdlib>
#include <filesystem>

#include <wx/image.h>
#include <wx/string.h>

CGalleryScratchFolder::CGalleryScratchFolder(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()))
        m_dir = pattern;
}

CGalleryScratchFolder::~CGalleryScratchFolder()
{
    if (!m_dir.empty()) {
        std::error_code ignored;
        // The overload with an error code reports failures there instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(m_dir, ignored);
    }
}

std::string CGalleryScratchFolder::File(const char* name) const
{
    return m_dir.empty() ? std::string() : m_dir + "/" + name;
}

wxString CGalleryScratchFolder::SavePng(const char* name, const wxImage& image) const
{
    if (m_dir.empty())
        return wxString();
    const wxString path = wxString::FromUTF8(File(name));
    return image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}
