#pragma once
// Which map the viewer shows: the one named by "mapname" in the settings, or the one picked in
// the "Select Map" dialog; and how a newly built map becomes the current one.

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// The map keys the last ChooseMap listed, in key order; a key's position is its dialog position.
extern std::vector<std::string> g_mapNames;

// Loads the map named by "mapname" of section "Game"; runs ChooseMap when the name finds no
// entry. Throws `error` when no map can be loaded.
void LoadMapFromConfig();
// Lists every map of the archives in the "Select Map" dialog and loads the one chosen; on
// Cancel keeps the current map, or throws "cannot load map" when there is none.
void ChooseMap();

// True when `name` ends in ".odm": byte for byte, or with the letters A to Z in any case.
bool IsOutdoorMapName(const std::string& name, bool ignoreCase);

// Puts `map` into `holder`, then deletes the map the holder held before, then empties `other`
// and deletes its map: the new map is whole before anything old goes.
template <typename Map, typename Other>
void InstallMap(std::unique_ptr<Map>& holder, std::unique_ptr<Map> map, std::unique_ptr<Other>& other)
{
    holder = std::move(map);  // stores the new pointer, then deletes the old one
    other.reset();
}

// The rules of the "Select Map" dialog procedure; the platform's list dialog runs them.
namespace SelectMapDlgProc {
// The position selected when the dialog opens: that of the name equal to the current map's
// (the indoor map's, then the outdoor map's; nullptr for a holder that is empty), else 0.
int InitialSelection(const std::vector<std::string>& names, const std::string* indoorName,
                     const std::string* outdoorName);
// The dialog's outer corner on the screen: centred, but at a quarter of the free width when it
// would stand more than twice as far from the sides as from the top; never off the top left.
ScreenPoint Place(int screenWidth, int screenHeight, int width, int height);
// What the dialog returns: OK, Enter or a double-click give the selected position; Cancel,
// Escape, the close box or a failed dialog give -1, and so does a selection outside the
// `count` names.
int Result(const ListDialogOutcome& outcome, int count);
}  // namespace SelectMapDlgProc

// Runs the "Select Map" dialog over g_mapNames; the chosen position or -1.
int RunSelectMapDialog();
