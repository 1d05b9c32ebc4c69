// A save that fails is told to the player once per run, in a banner.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Provokes a failing save by putting a directory where the save file belongs, then reads the popup
// after an Update(), which is when the warning appears. TearDown() clears the path with remove_all
// because it may be a directory by then.
class SaveWarningTest : public CoreTest {
 protected:
  std::string save_path;
  void SetUp() override {
    CoreTest::SetUp();
    save_path = engine::Files::Join(engine::Files::PersistentDataPath(), "GameSaveData.txt");
  }
  void TearDown() override {
    std::filesystem::remove_all(save_path);
    CoreTest::TearDown();
  }
  std::string Banner() const { return ShownText(*game, UIElementType::MINOR_POPUP); }
};

TEST_F(SaveWarningTest, AFailedSaveShowsProgressNotSavedOnce) {
  game->Update();
  EXPECT_EQ(Banner(), "") << "a run whose saves work shows nothing";
  game->SaveToDevice(false);
  game->Update();
  EXPECT_EQ(Banner(), "");

  std::filesystem::remove_all(save_path);
  std::filesystem::create_directories(save_path);  // the file cannot be replaced now
  game->LocalSetInt("GSES", 7);
  game->SaveToDevice(false);
  game->Update();
  EXPECT_EQ(Banner(), "PROGRESS NOT SAVED");

  // Clears the first banner, so that an empty text after the second failure proves no new one was
  // raised.
  game->ui_front->DestroyAll();
  game->LocalSetInt("GSES", 8);
  game->SaveToDevice(false);
  for (int i = 0; i < 3; i++) game->Update();
  EXPECT_EQ(Banner(), "") << "the banner is shown once per run";
}

}  // namespace
}  // namespace didovi::test
