// ui_interim.h - what the menus' interim stand-ins (tests/support/interim/
// ui_interim.cpp) record, so the menu tests can see a cue or an ad request.
#pragma once

namespace didovi::test {

struct UiCalls {
  int select_cues = 0, back_cues = 0, cycle_cues = 0, hover_cues = 0, ads = 0;
};
extern UiCalls ui_calls;

}  // namespace didovi::test
