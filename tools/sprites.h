// sprites.h - the pictures of the atlas sprites.
//
// Each sprite is drawn as white coverage into a picture the size of its
// rectangle less the one-pixel inset on every side; the atlas generator puts
// it in place and repeats its edge pixels into the inset. Only the title logo
// also has colours of its own: it is drawn untinted (white) over the pale
// veil of the main menu, so its art must carry the contrast itself. How each
// sprite is used decides its shape:
//   BOX_SOLID0   square, opaque up to a thin anti-aliased edge (particles, veils, bars)
//   BOX_SOLID1   square with rounded corners (board cells, boxes)
//   BOX_SOLID2   rounded square, opaque up to a thin anti-aliased edge: its
//                centre column is the cross-section of block outline bands
//                (opaque across, so a block's body band fills the shape as one
//                solid piece), its corners round panels
//   BOX_OUTLINE1..3  rounded frames of growing line width near the outer edge,
//                    for nine-slice frames and bars
//   GRADIENT_*   opaque on the named side (LEFT, RIGHT, UP), or along the
//                centre line fading toward both named sides (LR, UD)
//   CIRCLE1, ROUNDED3, ROUNDED4  a disc and two rounded squares (button caps)
//   ICON_*       white pictograms on transparent ground
//   ICON_HAND2 / ICON_HAND1  the pointing hand with its rim / the fill inside the rim
//   DIDOVI_LOGO1 the title in bold dark capitals over a row of coloured blocks
#pragma once

#include <string>

#include "image_io.h"

namespace didovi::tools {

// Draws sprite `entry` (atlas order) into a w x h picture. `bold_font_path`
// is the typeface of the logo. False for the glyph sheets (drawn elsewhere).
bool paint_sprite(int entry, int w, int h, const std::string& bold_font_path, AlphaImage& out);

// The colour planes of sprite `entry` at the same size, for the sprites that
// have colours of their own; false (and nothing drawn) for the white ones.
bool paint_sprite_color(int entry, int w, int h, const std::string& bold_font_path, AlphaImage& r, AlphaImage& g,
                        AlphaImage& b);

}  // namespace didovi::tools
