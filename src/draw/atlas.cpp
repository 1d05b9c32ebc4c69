// atlas.cpp - the layout of atlas 0 and the texture coordinates derived from it.
#include "draw/atlas.h"

#include <cctype>

namespace didovi {

// Pixels of the 2048 x 1024 layout: left, top, width, height.
const std::array<AtlasCoord, NUM_ATLAS_INDEX0> kAtlas0Coords = {{
    {553, 1, 550, 550},     // GAMEFONT1_0
    {1, 1, 550, 550},       // GAMEFONT2_0
    {1398, 564, 163, 163},  // BOX_OUTLINE1
    {1231, 712, 163, 163},  // BOX_OUTLINE2
    {1635, 562, 163, 163},  // BOX_OUTLINE3
    {1800, 562, 163, 163},  // BOX_SOLID0
    {1563, 727, 163, 163},  // BOX_SOLID1
    {1728, 727, 163, 163},  // BOX_SOLID2
    {1525, 1, 196, 196},    // GRADIENT_LEFT
    {1723, 199, 194, 194},  // GRADIENT_LR
    {1525, 199, 196, 196},  // GRADIENT_RIGHT
    {1105, 211, 194, 194},  // GRADIENT_UD
    {1723, 1, 196, 196},    // GRADIENT_UP
    {1231, 545, 165, 165},  // ICON_SFX1
    {1301, 211, 165, 165},  // ICON_MUSIC1
    {1468, 397, 165, 165},  // ICON_WATCH1
    {1893, 727, 147, 147},  // ICON_RESTORE1
    {1723, 395, 165, 165},  // ICON_DROP1
    {1396, 729, 147, 147},  // ICON_PAUSE1
    {1105, 407, 132, 132},  // CIRCLE1
    {1105, 1, 208, 208},    // ICON_HAND2
    {1315, 1, 208, 208},    // ICON_HAND1
    {1893, 876, 147, 147},  // ICON_BACK2
    {1890, 395, 147, 147},  // ICON_HINT2
    {1362, 878, 129, 129},  // ROUNDED4
    {1231, 877, 129, 129},  // ROUNDED3
    {1, 553, 1228, 469},    // DIDOVI_LOGO1
    {1301, 378, 165, 165},  // ICON_PLAY1
}};

// Must follow the order of AtlasIndex0, as kAtlas0Coords does, since one index reads both. A
// missing name would leave a null pointer at the end, which the comparison in AtlasIndex0FromName
// cannot take.
static const char* const kAtlasIndex0Names[NUM_ATLAS_INDEX0] = {
    "GAMEFONT1_0",   "GAMEFONT2_0",   "BOX_OUTLINE1", "BOX_OUTLINE2",   "BOX_OUTLINE3", "BOX_SOLID0",
    "BOX_SOLID1",    "BOX_SOLID2",    "GRADIENT_LEFT", "GRADIENT_LR",   "GRADIENT_RIGHT", "GRADIENT_UD",
    "GRADIENT_UP",   "ICON_SFX1",     "ICON_MUSIC1",  "ICON_WATCH1",    "ICON_RESTORE1", "ICON_DROP1",
    "ICON_PAUSE1",   "CIRCLE1",       "ICON_HAND2",   "ICON_HAND1",     "ICON_BACK2",   "ICON_HINT2",
    "ROUNDED4",      "ROUNDED3",      "DIDOVI_LOGO1", "ICON_PLAY1",
};

const char* AtlasIndex0Name(int index) {
  if (index < 0 || index >= NUM_ATLAS_INDEX0) return "";
  return kAtlasIndex0Names[index];
}

// Compares case-sensitively with the upper-case names, so a lower-case name taken from
// GameAtlas::names is not found here; GetAtlasIndexFromName is the search for those.
int AtlasIndex0FromName(std::string_view name) {
  for (int i = 0; i < NUM_ATLAS_INDEX0; ++i)
    if (name == kAtlasIndex0Names[i]) return i;
  return -1;
}

// Needs width, height and coordinates set beforehand. It can be run again after they change, but
// it also blanks the names, so they have to be filled in again afterwards.
void GameAtlas::InitAtlasInfo() {
  num_entries = static_cast<int>(coordinates.size());
  left_top.assign(num_entries, {});
  right_bottom.assign(num_entries, {});
  sprite_size.assign(num_entries, {});
  names.assign(num_entries, {});
  // A zero-sized texture would turn every coordinate into a division by zero.
  const float w = width > 0 ? static_cast<float>(width) : 1.0f;
  const float h = height > 0 ? static_cast<float>(height) : 1.0f;
  for (int i = 0; i < num_entries; ++i) {
    const AtlasCoord& r = coordinates[i];
    // Entry 0 keeps its full rectangle; the others give up one pixel at each edge.
    const float b = i == 0 ? 0.0f : SPRITE_BUFFER;
    const float L = static_cast<float>(r.left), T = static_cast<float>(r.top);
    left_top[i] = {(L + b) / w, 1.0f - (T + b) / h};
    // Takes off the inset once, and the next line relies on that: left + size is then the right
    // edge less one pixel. BOX_OUTLINE1 (left 1398, width 163) gets size 162 and runs from u =
    // 1399 / 2048 to 1560 / 2048, so its corners lie 161 pixels apart, one less than sprite_size
    // says.
    sprite_size[i] = {static_cast<float>(r.width) - b, static_cast<float>(r.height) - b};
    right_bottom[i] = {(L + sprite_size[i].x) / w, 1.0f - (T + sprite_size[i].y) / h};
  }
}

// Until the names are filled in, the entries made by InitAtlasInfo are empty strings, and a search
// for a sprite name returns -1.
int GameAtlas::GetAtlasIndexFromName(std::string_view s) const {
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    if (names[i] == s) return i;
  return -1;
}

void FillAtlas0(GameAtlas& atlas) {
  atlas.width = ATLAS0_WIDTH;
  atlas.height = ATLAS0_HEIGHT;
  atlas.coordinates.assign(kAtlas0Coords.begin(), kAtlas0Coords.end());
}

void FillAtlas0Names(GameAtlas& atlas) {
  // Relies on num_entries, so InitAtlasInfo must have run; before that a new atlas has 0 entries
  // and would get no names.
  atlas.names.resize(atlas.num_entries);
  for (int i = 0; i < atlas.num_entries; ++i) {
    std::string name = AtlasIndex0Name(i);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and plain char may be signed.
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    atlas.names[i] = std::move(name);
  }
}

// The order matters: the derived values come from the rectangles, and InitAtlasInfo clears the
// names, so names written before it would be lost.
void BuildAtlas0(GameAtlas& atlas) {
  FillAtlas0(atlas);
  atlas.InitAtlasInfo();
  FillAtlas0Names(atlas);
}

std::string Atlas0SizeProblem(int width, int height, bool high_resolution) {
  // Half the size works with the same table because the texture coordinates are fractions of the
  // layout: pixel 1024 of 2048 and pixel 512 of 1024 both give u = 0.5.
  const int w = high_resolution ? ATLAS0_WIDTH : ATLAS0_WIDTH / 2;
  const int h = high_resolution ? ATLAS0_HEIGHT : ATLAS0_HEIGHT / 2;
  if (width == w && height == h) return "";
  return "is " + std::to_string(width) + " x " + std::to_string(height) + ", not " + std::to_string(w) + " x " +
         std::to_string(h);
}

}  // namespace didovi
