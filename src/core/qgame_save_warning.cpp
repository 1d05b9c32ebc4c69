// qgame_save_warning.cpp - telling the player that progress is not being kept.
//
// When the data folder cannot be used, or a save or the preference file
// could not be written, the game keeps running, but what the player does is
// lost when it ends. The player is told once per run with a banner; the
// program also ends the run with exit status 1 when a write failed (main.cpp).
#include "core/qgame.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "platform/save_writer.h"

namespace didovi {

void QGame::WarnIfProgressNotSaved() {
  if (progress_warning_shown) return;
  if (engine::Files::PersistentDataUsable() && !platform::SaveWriter::Shared().failed() &&
      !engine::Prefs::WriteFailed())
    return;
  progress_warning_shown = true;
  CreatePopup("PROGRESS NOT SAVED", "SAVING ERROR", 7.0f, POPUP_OFFSET, false);
}

}  // namespace didovi
