// tutorial_boards.cpp - the tutorial's layouts as data.
#include "core/tutorial_boards.h"

namespace didovi {

namespace {

using S = ShapeType;
using C = BlockColor;
using T = BlockType;

// The settled pieces occupy rows 0 to 4 and the waiting ones start in row 14. The piece at column
// 4, row 2 is the one this layout marks, so moving it here also means changing mark_col and
// mark_row in kBoards.
constexpr TutorialPiece kBoard0[] = {
    {1, 0, S::_3x1, C::RED, T::NORMAL, false},   {3, 0, S::_2x1, C::RED, T::NORMAL, false},
    {7, 0, S::_L3_TL, C::BLUE, T::NORMAL, false}, {1, 1, S::_3x1, C::RED, T::NORMAL, false},
    {4, 1, S::_3x1, C::BLUE, T::NORMAL, false},  {7, 2, S::_1x2, C::RED, T::NORMAL, false},
    {0, 2, S::_1x2, C::RED, T::NORMAL, false},   {1, 2, S::_2x1, C::BLUE, T::NORMAL, false},
    {2, 3, S::_3x1, C::BLUE, T::NORMAL, false},  {4, 2, S::_1x2, C::RED, T::NORMAL, false},
    {7, 4, S::_1x1, C::RED, T::NORMAL, false},   {1, 14, S::_2x1, C::RED, T::NORMAL, true},
    {6, 14, S::_1x1, C::RED, T::NORMAL, true},   {7, 14, S::_1x1, C::BLUE, T::BREAKER, true},
    {3, 14, S::_2x1, C::BLUE, T::NORMAL, true},
};

constexpr TutorialPiece kBoard1[] = {
    {0, 14, S::_2x1, C::RED, T::NORMAL, true},
    {6, 14, S::_3x1, C::BLUE, T::NORMAL, true},
    {6, 13, S::_2x1, C::RED, T::NORMAL, true},
};

// Its marked position, column 7, row 3, is not among these pieces: the block has to be there
// already from the layouts before, so a change to layout 0 or 1 can break this step.
constexpr TutorialPiece kBoard2[] = {
    {0, 13, S::_L4_TR, C::RED, T::NORMAL, true},
    {4, 14, S::_3x1, C::RED, T::NORMAL, true},
    {7, 14, S::_1x1, C::BLUE, T::NORMAL, true},
};

constexpr TutorialPiece kBoard3[] = {
    {1, 13, S::_1x2, C::BLUE, T::NORMAL, true},
    {2, 13, S::_2x1, C::RED, T::NORMAL, true},
    {4, 14, S::_3x1, C::BLUE, T::NORMAL, true},
    {6, 14, S::_2x1, C::BLUE, T::NORMAL, true},
};

constexpr TutorialPiece kBoard4[] = {
    {0, 14, S::_2x1, C::BLUE, T::NORMAL, true},
    {5, 13, S::_1x1, C::RED, T::BREAKER, true},
    {4, 14, S::_3x1, C::BLUE, T::NORMAL, true},
    {7, 14, S::_L1_BL, C::RED, T::NORMAL, true},
};

// The second value is the length of the piece array, written by hand because the pointer does not
// carry it; adding a piece without raising it leaves the piece out, and too large a number reads
// past the array. Where `marked` is false the four zeros carry no position. Layout 4 has null box
// lines, not empty strings, so a reader must test the pointer first.
constexpr TutorialBoard kBoards[kTutorialBoards] = {
    {kBoard0, 15, true, 4, 2, 6, 2, {"", "COMPLETE A LINE BY SLIDING", "DIDOVI LEFT OR RIGHT"}},
    {kBoard1, 3, true, 2, 2, 4, 2, {"", "YOU CAN MOVE SOLID DIDOVI", "COLOR DOESN'T MATTER"}},
    {kBoard2, 3, true, 7, 3, 5, 3,
     {"SOME DIDOVI HAVE POWERS", "WHEN CLEARED - THIS ONE ", "SEPARATES ALL THE RED DIDOVI"}},
    {kBoard3, 4, false, 0, 0, 0, 0, {"IF YOU GET STUCK", "A HINT CAN SHOW YOU", "HOW TO COMPLETE A LINE"}},
    {kBoard4, 4, false, 0, 0, 0, 0, {nullptr, nullptr, nullptr}},
};

}  // namespace

// The result points into constant data that lives as long as the program, so the caller may keep
// it and must not free it.
const TutorialBoard* GetTutorialBoard(int layout) {
  if (layout < 0 || layout >= kTutorialBoards) return nullptr;
  return &kBoards[layout];
}

}  // namespace didovi
