/*
 * Loads picture files and keeps the decoded ones of the active style folder in a store ordered by
 * last use. LoadPictureFile first turns away loads that must not touch the store, then empties it
 * if the folder changed, reads the file, and either shares the kept image or decodes and keeps a
 * new one. The list owns the pictures and the map only points into it, so the two must change
 * together, with the used total.
 */
#include "controls/skin/picture_cache.h"

#include "controls/skin/theme_source.h"
#include "platform/ini/atomic_file.h"

#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/thread.h>

namespace {

struct KeptPicture {
    std::string path;
    std::string bytes; // the file as it was decoded
    wxImage image;
    size_t cost = 0;
};

// Most recently used first; main thread only (wx reference counts are not
// atomic, so shared copies never cross threads).
struct PictureStore {
    std::string folder;
    std::list<KeptPicture> order;
    std::unordered_map<std::string, std::list<KeptPicture>::iterator> byPath;
    size_t used = 0;

    void Clear()
    {
        // The map goes first, as its iterators point into the list.
        byPath.clear();
        order.clear();
        used = 0;
    }

    void Drop(std::list<KeptPicture>::iterator at)
    {
        used -= at->cost;
        byPath.erase(at->path);
        // The list entry is erased last because its cost and path are read above.
        order.erase(at);
    }
};

PictureStore& Store()
{
    static PictureStore store;
    return store;
}

wxImage Decode(const std::string& bytes)
{
    wxImage image;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    return image;
}

wxImage DecodeFile(const wxString& path)
{
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_ANY);
    return image;
}

size_t CostOf(const std::string& bytes, const wxImage& image)
{
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    // A 1000 x 500 picture with alpha from a file of 100,000 bytes costs 2,000,000 + 100,000 =
    // 2,100,000.
    return bytes.size() + pixels * (image.HasAlpha() ? 4 : 3);
}

} // namespace

wxImage LoadPictureFile(const wxString& path)
{
    wxLogNull quiet; // the caller reports a picture that did not load
    if (!wxThread::IsMain()) // the theme is the main thread's
        return wxFileExists(path) ? DecodeFile(path) : wxImage();
    const std::string file = path.utf8_string();
    const std::string folder = GetSkinImageFolder();
    // The folder ends in '/', so a sibling such as Default2 does not match Default. The comparison
    // is by text: another spelling of the same path is decoded without being kept.
    if (folder.empty() || file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0)
        return wxFileExists(path) ? DecodeFile(path) : wxImage();

    PictureStore& store = Store();
    if (store.folder != folder) {
        store.Clear();
        store.folder = folder;
    }
    std::string bytes;
    const platform::ini::ReadStatus read = platform::ini::ReadWholeFile(file, bytes);
    if (read == platform::ini::ReadStatus::Missing)
        return wxImage();
    if (read != platform::ini::ReadStatus::Ok)
        return wxFileExists(path) ? DecodeFile(path) : wxImage(); // too big or unreadable: as before

    const auto found = store.byPath.find(file);
    if (found != store.byPath.end()) {
        if (found->second->bytes == bytes) {
            // splice moves the entry to the front without invalidating the iterator held in the
            // map.
            store.order.splice(store.order.begin(), store.order, found->second);
            return found->second->image;
        }
        // The stale entry must leave first, since emplace below would not replace an existing key.
        store.Drop(found->second);
    }
    wxImage image = Decode(bytes);
    const size_t cost = CostOf(bytes, image);
    if (!image.IsOk() || cost > kPictureCacheBudget)
        return image; // a broken file is read again next time, so a mended one shows
    // The least recently used go first: with 45 MiB used and 5 MiB to add, pictures leave until at
    // most 43 MiB remain.
    while (!store.order.empty() && store.used + cost > kPictureCacheBudget)
        store.Drop(std::prev(store.order.end()));
    store.order.push_front(KeptPicture{file, std::move(bytes), image, cost});
    store.byPath.emplace(file, store.order.begin());
    store.used += cost;
    return image;
}
