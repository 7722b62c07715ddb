#pragma once
// The page plug-in list: the page plug-ins of <program folder>plugin/page/,
// loaded once when the main window starts and kept until program end. Each
// has an index (0, 1, 2 ...) in loading order, which follows the order in
// which the file system lists the folders and files, not their names; the
// indices stay the same until Destroy, so the top bar, the menus, the main
// window and the pane keep them.
//
// Reached through static members over one process-wide holder; everything
// runs on the main thread (no lock). Queries before loading or for an
// unknown index answer null, 0 or an empty text.
#include <map>
#include <memory>
#include <string>

class CPluginReportEntity;

class CPagePluginList {
public:
    // Text and path buffers the top bar passes, in characters.
    static constexpr int kTextChars = 260;
    // Listing stops before a further entry once this many are loaded (a
    // folder already begun is finished, so more can load).
    static constexpr int kListingStopCount = 10;

    // Creates the list and loads the plug-ins of <program folder>plugin/page/.
    // A list already loaded is destroyed first.
    static void LoadAll();
    // The same from another root folder (ending with '/'), for tests.
    static void LoadFrom(const std::wstring& root);
    // The root LoadAll reads.
    static std::wstring ProgramRoot();

    // Number of plug-ins; 0 before loading.
    static int GetCount();
    // The plug-in of an index, or null.
    static CPluginReportEntity* GetPlugin(int index);
    // The module's file name, or an empty text.
    static std::wstring GetName(int index);
    // The plug-in's button caption and pictures, cut to size characters with
    // their end; nothing is written for an unknown index (or size <= 0).
    static void GetButtonCaption(int index, char16_t* buffer, int size);
    static void GetButtonNormalImage(int index, char16_t* buffer, int size);
    static void GetButtonOverImage(int index, char16_t* buffer, int size);

    // For every plug-in in index order: CP_UnInitialize, unload, delete; then
    // the list goes. Run at program end; nothing happens without a list.
    static void Destroy();

    CPagePluginList();
    ~CPagePluginList();
    CPagePluginList(const CPagePluginList&) = delete;
    CPagePluginList& operator=(const CPagePluginList&) = delete;

private:
    void LoadRoot(const std::wstring& root, const std::wstring& language);
    void LoadFolder(const std::wstring& folder, const std::wstring& language);

    std::map<int, std::unique_ptr<CPluginReportEntity>> m_plugins;
    std::map<int, std::wstring> m_names;
};
