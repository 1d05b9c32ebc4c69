// atlas_layout.h - where every sprite lies in the atlas texture.
//
// One texture of 2048 x 1024 pixels holds all sprites, the two glyph sheets
// included. Each entry is a pixel rectangle measured from the texture's
// upper-left corner (the first row of the PNG), listed in the order of the
// sprite enumeration. The low-resolution atlas (1024 x 512) is the same
// picture at half size, so the same table serves both.
//
// Drawing insets every sprite but the first by one pixel on each side, so the
// generator keeps the art inside that inset and repeats its edge pixels into
// the one-pixel ring; the two-pixel gaps between rectangles stay transparent.
#pragma once

namespace didovi::tools {

struct AtlasRect {
  const char* name;  // enumeration name of the sprite
  int left, top, width, height;
};

constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;
constexpr int kAtlasSpriteCount = 28;

constexpr AtlasRect kAtlasLayout[kAtlasSpriteCount] = {
    {"GAMEFONT1_0", 553, 1, 550, 550},
    {"GAMEFONT2_0", 1, 1, 550, 550},
    {"BOX_OUTLINE1", 1398, 564, 163, 163},
    {"BOX_OUTLINE2", 1231, 712, 163, 163},
    {"BOX_OUTLINE3", 1635, 562, 163, 163},
    {"BOX_SOLID0", 1800, 562, 163, 163},
    {"BOX_SOLID1", 1563, 727, 163, 163},
    {"BOX_SOLID2", 1728, 727, 163, 163},
    {"GRADIENT_LEFT", 1525, 1, 196, 196},
    {"GRADIENT_LR", 1723, 199, 194, 194},
    {"GRADIENT_RIGHT", 1525, 199, 196, 196},
    {"GRADIENT_UD", 1105, 211, 194, 194},
    {"GRADIENT_UP", 1723, 1, 196, 196},
    {"ICON_SFX1", 1231, 545, 165, 165},
    {"ICON_MUSIC1", 1301, 211, 165, 165},
    {"ICON_WATCH1", 1468, 397, 165, 165},
    {"ICON_RESTORE1", 1893, 727, 147, 147},
    {"ICON_DROP1", 1723, 395, 165, 165},
    {"ICON_PAUSE1", 1396, 729, 147, 147},
    {"CIRCLE1", 1105, 407, 132, 132},
    {"ICON_HAND2", 1105, 1, 208, 208},
    {"ICON_HAND1", 1315, 1, 208, 208},
    {"ICON_BACK2", 1893, 876, 147, 147},
    {"ICON_HINT2", 1890, 395, 147, 147},
    {"ROUNDED4", 1362, 878, 129, 129},
    {"ROUNDED3", 1231, 877, 129, 129},
    {"DIDOVI_LOGO1", 1, 553, 1228, 469},
    {"ICON_PLAY1", 1301, 378, 165, 165},
};

// Enumeration values of the entries the generator draws specially.
enum AtlasEntry {
  kGameFont1 = 0,
  kGameFont2 = 1,
  kBoxOutline1 = 2,
  kBoxOutline2 = 3,
  kBoxOutline3 = 4,
  kBoxSolid0 = 5,
  kBoxSolid1 = 6,
  kBoxSolid2 = 7,
  kGradientLeft = 8,
  kGradientLR = 9,
  kGradientRight = 10,
  kGradientUD = 11,
  kGradientUp = 12,
  kIconSfx = 13,
  kIconMusic = 14,
  kIconWatch = 15,
  kIconRestore = 16,
  kIconDrop = 17,
  kIconPause = 18,
  kCircle = 19,
  kIconHand2 = 20,
  kIconHand1 = 21,
  kIconBack = 22,
  kIconHint = 23,
  kRounded4 = 24,
  kRounded3 = 25,
  kLogo = 26,
  kIconPlay = 27,
};

}  // namespace didovi::tools
