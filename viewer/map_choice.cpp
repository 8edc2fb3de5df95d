/*
 * Chooses and loads the map to show. LoadMapFromConfig takes the name from the settings and hands
 * over to ChooseMap when no entry is found. ChooseMap lists the matching archive keys into
 * g_mapNames, runs the list dialog and loads the chosen entry. Both paths end in installFromEntry,
 * which uses the ".odm" ending to pick the map kind and lets InstallMap empty the other holder.
 * The SelectMapDlgProc functions hold the dialog's rules for the initial row, the placement and
 * the result, so they work apart from the platform dialog.
 */
#include "viewer/map_choice.h"

#include <boost/regex.hpp>

#include "resources/archive_set.h"
#include "shell/camera.h"
#include "shell/entry_point.h"
#include "shell/error.h"
#include "viewer/blv_map.h"
#include "viewer/odm_map.h"
#include "viewer/viewer.h"

namespace {

// The settings text is read into a buffer of this size, terminator included.
constexpr size_t kMapNameBuffer = 4096;

// Only A to Z are changed; every other byte passes through, so the result does not depend on the
// locale.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Builds the map of the name's kind from the entry and makes it the current map.
void installFromEntry(const uint8_t* entry, int32_t size, const std::string& name, bool outdoor)
{
    // The new map is built before InstallMap is called, so a constructor that throws leaves both
    // holders as they were.
    if (outdoor)
        InstallMap(g_odmMap, std::make_unique<OdmMap>(entry, size, name.c_str()), g_blvMap);
    else
        InstallMap(g_blvMap, std::make_unique<BlvMap>(entry, size, name.c_str()), g_odmMap);
}

}  // namespace

bool IsOutdoorMapName(const std::string& name, bool ignoreCase)
{
    static const char kEnding[] = ".odm";
    // sizeof counts the terminator, so the length is 4; names shorter than that cannot match.
    constexpr size_t kLength = sizeof kEnding - 1;
    if (name.size() < kLength)
        return false;
    const size_t start = name.size() - kLength;
    for (size_t i = 0; i < kLength; ++i) {
        // Only the name is lowered because the ending is already lower case: "A.ODM" matches with
        // ignoreCase and fails without it.
        const char c = ignoreCase ? lowerAscii(name[start + i]) : name[start + i];
        if (c != kEnding[i])
            return false;
    }
    return true;
}

void LoadMapFromConfig()
{
    std::string name = ThePlatform().ReadProfileString("Game", "mapname", "");
    // Cut to 4095 characters so the name fits the buffer with its terminator.
    if (name.size() > kMapNameBuffer - 1)
        name.resize(kMapNameBuffer - 1);

    int32_t size = 0;
    const std::unique_ptr<uint8_t[]> entry = g_lods.LoadFile(name, size);
    if (!entry) {
        ChooseMap();
        return;
    }
    // The map keeps the name as typed; the entry goes when this returns or throws.
    installFromEntry(entry.get(), size, name, IsOutdoorMapName(name, true));
}

void ChooseMap()
{
    // Built once, on the first call.
    static const boost::regex pattern("maps/.+\\.(blv|odm)");

    // Swapping with an empty temporary clears the list and also frees its storage before the new
    // listing.
    std::vector<std::string>().swap(g_mapNames);
    g_lods.FindFiles(pattern, g_mapNames);
    if (g_mapNames.empty())
        throw error("map files not found");

    const int chosen = RunSelectMapDialog();
    // Result folds Cancel, a failed dialog and an out-of-range selection into -1.
    if (chosen == -1) {
        if (g_blvMap || g_odmMap)
            return;
        throw error("cannot load map");
    }

    // Result has already checked chosen against the size of g_mapNames, so the index is in range.
    const std::string key = g_mapNames[static_cast<size_t>(chosen)];
    int32_t size = 0;
    const std::unique_ptr<uint8_t[]> entry = g_lods.LoadFile(key, size);
    if (!entry)
        throw error("cannot load map");

    // Before the map is built: an outdoor map may move the camera again.
    g_camera.origin = Vector3{0.0f, 0.0f, 100.0f};
    installFromEntry(entry.get(), size, key, IsOutdoorMapName(key, false));
}

int SelectMapDlgProc::InitialSelection(const std::vector<std::string>& names, const std::string* indoorName,
                                       const std::string* outdoorName)
{
    int selection = 0;
    // A later match overwrites an earlier one, so the last matching position wins. For example,
    // with names {a, b}, indoor b and outdoor a, the result is 1.
    for (size_t i = 0; i < names.size(); ++i) {
        if (indoorName && *indoorName == names[i])
            selection = static_cast<int>(i);
        if (outdoorName && *outdoorName == names[i])
            selection = static_cast<int>(i);
    }
    return selection;
}

ScreenPoint SelectMapDlgProc::Place(int screenWidth, int screenHeight, int width, int height)
{
    // The differences are taken in 64 bits so that extreme int sizes cannot overflow.
    const int64_t freeWidth = int64_t{screenWidth} - width;
    const int64_t freeHeight = int64_t{screenHeight} - height;
    int64_t x = freeWidth / 2;  // truncated toward zero
    int64_t y = freeHeight / 2;
    // With a 2560x1080 screen and a 400x600 dialog, the free space is 2160 by 480, so x is 1080
    // and y is 240; since 1080 > 480, x becomes 540.
    if (x > 2 * y)
        x = freeWidth >= 0 ? freeWidth / 4 : -((-freeWidth + 3) / 4);  // rounded down
    ScreenPoint corner;
    corner.x = x < 0 ? 0 : static_cast<int>(x);
    corner.y = y < 0 ? 0 : static_cast<int>(y);
    return corner;
}

int SelectMapDlgProc::Result(const ListDialogOutcome& outcome, int count)
{
    switch (outcome.end) {
    case ListDialogEnd::Ok:
    case ListDialogEnd::DoubleClick:
        // A selection of -1, meaning nothing selected, also falls outside the range and gives -1.
        return outcome.selected >= 0 && outcome.selected < count ? outcome.selected : -1;
    case ListDialogEnd::Cancel:
    case ListDialogEnd::Failed:
        break;
    }
    // Also reached for any end value not listed in the switch.
    return -1;
}

int RunSelectMapDialog()
{
    // Names of the held maps, or nullptr for an empty holder, so the dialog opens on the current
    // map.
    const std::string* indoorName = g_blvMap ? &g_blvMap->name : nullptr;
    const std::string* outdoorName = g_odmMap ? &g_odmMap->name : nullptr;
    const int selection = SelectMapDlgProc::InitialSelection(g_mapNames, indoorName, outdoorName);
    const ListDialogOutcome outcome =
        ThePlatform().RunListDialog(g_hInstance, "Select Map", g_mapNames, selection, &SelectMapDlgProc::Place);
    return SelectMapDlgProc::Result(outcome, static_cast<int>(g_mapNames.size()));
}
