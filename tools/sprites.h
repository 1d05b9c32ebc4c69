// sprites.h - the pictures of the atlas sprites.
//
// Each sprite is drawn as white coverage into a picture the size of its
// rectangle less the one-pixel inset on every side; the atlas generator puts
// it in place and repeats its edge pixels into the inset. How each sprite is
// used decides its shape:
//   BOX_SOLID0   square, opaque up to a thin anti-aliased edge (particles, veils, bars)
//   BOX_SOLID1   square with rounded corners (board cells, boxes)
//   BOX_SOLID2   rounded square with a soft edge: its centre column is the
//                cross-section of block outline bands, its corners round panels
//   BOX_OUTLINE1..3  rounded frames of growing line width near the outer edge,
//                    for nine-slice frames and bars
//   GRADIENT_*   opaque on the named side (LEFT, RIGHT, UP), or along the
//                centre line fading toward both named sides (LR, UD)
//   CIRCLE1, ROUNDED3, ROUNDED4  a disc and two rounded squares (button caps)
//   ICON_*       white pictograms on transparent ground
//   ICON_HAND2 / ICON_HAND1  the pointing hand with its rim / the fill inside the rim
//   DIDOVI_LOGO1 the title in bold capitals over a row of blocks
#pragma once

#include <string>

#include "image_io.h"

namespace didovi::tools {

// Draws sprite `entry` (atlas order) into a w x h picture. `bold_font_path`
// is the typeface of the logo. False for the glyph sheets (drawn elsewhere).
bool paint_sprite(int entry, int w, int h, const std::string& bold_font_path, AlphaImage& out);

}  // namespace didovi::tools
