#pragma once
// The items of a whole device tree as plain data, read from the model on any
// thread: the root, the groups, the vehicles and their channels, each with
// its text, image and item data, in an order in which every parent comes
// before its children and the children of an item come in the order of the
// level (tree_compare.h). The window that shows them inserts them in that
// order, each last under its parent (tree_load_apply.h), so no level needs
// sorting afterwards.
#include "platform/win_types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace devtree {

enum class TreeItemKind : uint8_t { Root, Group, Vehicle, Channel };

struct TreeLoadItem {
    std::wstring text;
    LPARAM data = 0;     // group or vehicle handle; a channel's index
    int32_t parent = -1; // index of the parent item in the load; -1: top level
    int32_t id = 0;      // group or vehicle id, the key of the tree's item maps
    int16_t image = 0;   // image and selected image
    TreeItemKind kind = TreeItemKind::Root;
    bool expand = false; // expanded once inserted
};

struct TreeLoadOptions {
    std::wstring rootText;
    // Without a root item the top-level groups and vehicles have parent -1
    // (the item the caller inserts them under).
    bool withRoot = true;
    // "%s(%d/%d)" labels with the vehicle counts on the root and the groups
    // (the tree loader); plain texts otherwise.
    bool countLabels = false;
    bool withChannels = true;
    bool withVehicles = true;
    // Parent id of the top-level groups: 0, or -1 in one edition.
    int topKey = 0;
    bool serverIsV6 = true;
    std::wstring loginUser;
    // Setting 96: group items (and the root) open.
    bool expandGroups = false;
    // The root opens whatever setting 96 says.
    bool expandRoot = false;
    // The cost filter of the vehicles of a group (-1: none).
    int costFilter = -1;

    // The settings, edition, server generation and user of this session.
    static TreeLoadOptions ForSession(const std::wstring& rootText);
};

// Builds the items and hands them over in portions of at most portionSize
// items as they are made. stop (may be null) is tested at every group and
// vehicle: a set value ends the build early. onStep, when given, is called
// after every vehicle (the loader's pause).
class CTreeLoadBuilder {
public:
    using Sink = std::function<void(std::vector<TreeLoadItem>&& portion)>;

    CTreeLoadBuilder(TreeLoadOptions options, Sink sink, const std::atomic<int32_t>* stop = nullptr,
                     std::function<void()> onStep = {});

    // False when stopped early (what was made is handed over all the same).
    bool Build();

    void SetPortionSize(size_t items) { m_portionSize = items ? items : 1; }
    size_t GetItemCount() const { return m_made; }

private:
    struct Node;
    bool Stopped() const;
    int32_t Emit(TreeLoadItem&& item);
    void Flush();
    bool AddVehicles(const std::vector<int>& keys, int32_t parent);

    TreeLoadOptions m_options;
    Sink m_sink;
    const std::atomic<int32_t>* m_stop;
    std::function<void()> m_onStep;
    std::vector<TreeLoadItem> m_portion;
    size_t m_portionSize = 4096;
    size_t m_made = 0;
};

// All items of a build in one vector (the direct fill).
std::vector<TreeLoadItem> BuildTreeLoadItems(const TreeLoadOptions& options);

} // namespace devtree
