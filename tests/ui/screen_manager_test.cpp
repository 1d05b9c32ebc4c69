// screen_manager_test.cpp - the screen watcher: announcements of width and
// orientation changes, automatic rotation and the size queries.
#include <gtest/gtest.h>

#include "engine/screen.h"
#include "ui/screen_manager.h"

namespace didovi {
namespace {

// Runs a ScreenManager by hand: a test changes the fake screen or this variable, calls an update,
// and reads the two counters that the fixture's listeners raise. The orientation query is a static
// hook which returns this variable, so no device is asked. Hook, events and screen size are static
// and outlive a single fixture, which is why they are set up and reset around the test body.
UIOrientation g_orientation = UIOrientation::Portrait;

class ScreenManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenManager::ResetStatics();
    ScreenManager::current_orientation = [] { return g_orientation; };
    g_orientation = UIOrientation::Portrait;
    engine::Screen::Set(1080, 1920, 400);
    sm.OnCreated();
    // Added after OnCreated, so nothing raised during creation is counted. The lambdas capture
    // this and must not outlive the fixture.
    ScreenManager::ResolutionChanged.Add([this] { resolution++; });
    ScreenManager::OrientationChanged.Add([this] { orientation++; });
  }
  void TearDown() override {
    ScreenManager::ResetStatics();
    engine::Screen::Set(1080, 1920, 0);
  }
  ScreenManager sm;
  int resolution = 0, orientation = 0;
};

TEST_F(ScreenManagerTest, AnnouncesAWidthChangeOnce) {
  sm.UpdateOrientationAndResolution();
  EXPECT_EQ(resolution, 0);
  engine::Screen::Set(1920, 1080, 400);
  sm.UpdateOrientationAndResolution();
  sm.UpdateOrientationAndResolution();
  EXPECT_EQ(resolution, 1);
  EXPECT_FLOAT_EQ(sm.previousWidth, 1920);
  EXPECT_TRUE(ScreenManager::Approximately(1080.0f, 1080.0001f));
}

TEST_F(ScreenManagerTest, UnknownOrientationRaisesNothingAndKeepsTheLastOne) {
  g_orientation = UIOrientation::Unknown;
  sm.UpdateOrientationAndResolution();
  EXPECT_EQ(orientation, 0);
  EXPECT_EQ(sm.previousOrientation, UIOrientation::Portrait);
  g_orientation = UIOrientation::LandscapeLeft;
  sm.UpdateOrientationAndResolution();
  sm.UpdateOrientationAndResolution();
  EXPECT_EQ(orientation, 1);
  EXPECT_TRUE(sm.IsLandscapeOrientation());
}

TEST_F(ScreenManagerTest, DefaultThresholdsMakeNoDeviceWide) {
  EXPECT_FALSE(sm.IsWidescreen());
  EXPECT_FALSE(sm.IsWideForBigBanner());
  sm.OnActivate();
  EXPECT_EQ(sm.orientation_setting, UIOrientation::Portrait);
  sm.minWidescreenDiagonalInInches = 5;  // 2203 px / 400 dpi = 5.5 in
  EXPECT_TRUE(sm.IsWidescreen());
}

TEST_F(ScreenManagerTest, AutoRotationAllowsUpsideDownOnlyWithoutANotch) {
  // The rectangle starts at y 0 and is 1850 high on a 1920 screen, so the missing 70 px lie at the
  // high end: y grows upwards here.
  engine::Screen::safeArea = {0, 0, 1080, 1850};  // a top inset of 70 px
  EXPECT_TRUE(sm.HasTopSafeArea());
  sm.EnableAutoRotation();
  EXPECT_EQ(sm.orientation_setting, UIOrientation::AutoRotation);
  EXPECT_TRUE(sm.autorotate_landscape_left && sm.autorotate_landscape_right && sm.autorotate_portrait);
  EXPECT_FALSE(sm.autorotate_portrait_upside_down);
  engine::Screen::safeArea = {0, 0, 1080, 1920};
  sm.EnableAutoRotation();
  EXPECT_TRUE(sm.autorotate_portrait_upside_down);
}

TEST_F(ScreenManagerTest, RectScaleKeepsTheCentre) {
  // The centre is (10 + 50, 20 + 25) = (60, 45). The new size is 200 x 25, so x = 60 - 100 = -40
  // and y = 45 - 12.5 = 32.5.
  const engine::Rect r = RectExtensions::Scale({10, 20, 100, 50}, 2, 0.5f);
  EXPECT_FLOAT_EQ(r.x, -40);
  EXPECT_FLOAT_EQ(r.y, 32.5f);
  EXPECT_FLOAT_EQ(r.width, 200);
  EXPECT_FLOAT_EQ(r.height, 25);
}

}  // namespace
}  // namespace didovi
