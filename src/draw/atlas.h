// atlas.h - the sprite atlas: where every sprite lies in the one texture.
//
// All sprites of the game, the two glyph sheets of the fonts included, lie in
// one 2048 x 1024 texture. `AtlasIndex0` names them; `kAtlas0Coords` gives each
// sprite's pixel rectangle (origin at the texture's upper-left corner). At
// start-up `GameAtlas::InitAtlasInfo` turns the rectangles into texture
// coordinates once, so a primitive only reads two precomputed corners:
//
//   left_top      (u of the left edge, v of the top edge)
//   right_bottom  (u of the right edge, v of the bottom edge)
//   sprite_size   width and height in pixels less the inset taken once
//
// u = pixel x / width, v = 1 - pixel y / height: v grows upward, so a sprite's
// top edge has the larger v. Every sprite but entry 0 is inset by
// SPRITE_BUFFER pixels on each side, so the outermost pixel ring never bleeds
// into a neighbour when the texture is filtered. The same table serves the
// high- and the low-resolution texture.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace didovi {

enum AtlasIndex0 : int {
  GAMEFONT1_0 = 0,
  GAMEFONT2_0,
  BOX_OUTLINE1,
  BOX_OUTLINE2,
  BOX_OUTLINE3,
  BOX_SOLID0,
  BOX_SOLID1,
  BOX_SOLID2,
  GRADIENT_LEFT,
  GRADIENT_LR,
  GRADIENT_RIGHT,
  GRADIENT_UD,
  GRADIENT_UP,
  ICON_SFX1,
  ICON_MUSIC1,
  ICON_WATCH1,
  ICON_RESTORE1,
  ICON_DROP1,
  ICON_PAUSE1,
  CIRCLE1,
  ICON_HAND2,
  ICON_HAND1,
  ICON_BACK2,
  ICON_HINT2,
  ROUNDED4,
  ROUNDED3,
  DIDOVI_LOGO1,
  ICON_PLAY1,
  NUM_ATLAS_INDEX0  // 28
};

// Pixel rectangle of one sprite, origin at the texture's upper-left corner.
struct AtlasCoord {
  int32_t left = 0, top = 0, width = 0, height = 0;
};

constexpr float SPRITE_BUFFER = 1.0f;  // inset in pixels on every side of a sprite
constexpr int NUM_ATLASES = 1;
constexpr int ATLAS0_WIDTH = 2048;
constexpr int ATLAS0_HEIGHT = 1024;

// The layout of atlas 0, in `AtlasIndex0` order.
extern const std::array<AtlasCoord, NUM_ATLAS_INDEX0> kAtlas0Coords;

// The enumeration name of an `AtlasIndex0` value ("BOX_OUTLINE1"), or "" out of range.
const char* AtlasIndex0Name(int index);

// The `AtlasIndex0` value whose enumeration name is exactly `name`, or -1.
int AtlasIndex0FromName(std::string_view name);

struct GameAtlas {
  int width = 0, height = 0;
  std::vector<AtlasCoord> coordinates;
  int num_entries = 0;
  std::vector<engine::Vec2> left_top;
  std::vector<engine::Vec2> right_bottom;
  std::vector<engine::Vec2> sprite_size;
  std::vector<std::string> names;  // lower-case enumeration names

  // Derives num_entries, left_top, right_bottom and sprite_size from
  // `coordinates` (entry 0 without inset, every other entry inset by
  // SPRITE_BUFFER). `names` is sized here and filled by the caller.
  void InitAtlasInfo();

  // Index of the first sprite whose `names` entry equals s exactly, or -1.
  int GetAtlasIndexFromName(std::string_view s) const;

  // Whether tex_index names a sprite of this atlas.
  bool Has(int tex_index) const { return static_cast<unsigned>(tex_index) < static_cast<unsigned>(num_entries); }
};

// Fills an atlas with the 2048 x 1024 layout of atlas 0 (rectangles only).
void FillAtlas0(GameAtlas& atlas);

// names[i] = the lower-case enumeration name of AtlasIndex0 value i.
void FillAtlas0Names(GameAtlas& atlas);

// Builds atlas 0 whole: the layout, the derived coordinates and the names.
void BuildAtlas0(GameAtlas& atlas);

// Whether a texture of width x height pixels can be atlas 0: the high
// resolution is the layout's own 2048 x 1024, the low one exactly half of it
// (1024 x 512). A picture of any other size would put every sprite and glyph
// in the wrong place. "" when it fits, else the reason ("is 2048 x 512, not
// 2048 x 1024").
std::string Atlas0SizeProblem(int width, int height, bool high_resolution);

}  // namespace didovi
