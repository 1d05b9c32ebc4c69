// The camera set-up from the screen's aspect, and its placement by the shake.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "host/engine_camera.h"
#include "host_fixture.h"

namespace didovi {
namespace {

// Builds a camera object, feeds it a screen ratio or a shake offset, and compares the size and
// position that result. The half sizes and the tall flag are statics of EngineCamera, so they
// carry over between cameras until reset. Init has to run before UpdateCamera, since it sets the
// resting place that the shake is added to.
class CameraTest : public HostEngineTest {
 protected:
  EngineCamera* MakeCamera() {
    engine::SceneObject* obj = engine::Scene::CreateObject("Main Camera");
    obj->AddComponent<engine::Camera>();
    return obj->AddComponent<EngineCamera>();
  }
};

// The half width is the half height times the ratio: 690.2 x 0.5625 = 388.2375 for 1080 x 1920,
// and 735.875 x 0.5 = 367.9375 for the tall 1080 x 2160.
TEST_F(CameraTest, HalfSizesAndOffsetFollowTheScreenAspect) {
  const struct {
    int w, h;
    bool tall;
    float height, offset, width;
  } rows[] = {
      {1080, 1920, false, 690.2f, 50, 388.2375f},
      {1080, 2160, true, 735.875f, 75, 367.9375f},
      {1920, 1080, false, 690.2f, 50, 388.2375f},  // landscape: the host's ratio is shorter over longer
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.w * 10000 + r.h);
    engine::Scene::Clear();
    // Without this a row could pass on values left by the row before it.
    EngineCamera::ResetStatics();
    engine::Screen::Set(r.w, r.h);
    EngineCamera* cam = MakeCamera();
    const float ratio = static_cast<float>(std::min(r.w, r.h)) / static_cast<float>(std::max(r.w, r.h));
    cam->Init(ratio);
    EXPECT_EQ(EngineCamera::TALL, r.tall);
    EXPECT_TRUE(EngineCamera::SMALL_SCREEN);
    EXPECT_NEAR(EngineCamera::HEIGHT, r.height, 1e-3f);
    EXPECT_NEAR(EngineCamera::WIDTH, r.width, 1e-3f);
    EXPECT_FLOAT_EQ(cam->cam_offset_y, r.offset);
    EXPECT_FLOAT_EQ(cam->the_camera->orthographicSize, EngineCamera::HEIGHT);
    EXPECT_EQ(cam->object()->position, engine::Vec3(0, r.offset, -250));
  }
}

// The offsets add to the resting place (0, 50): 3 across and 50 - 2 = 48 up. A zero shake must
// give exactly (0, 50) again, which shows that offsets do not build up from call to call.
TEST_F(CameraTest, ShakeMovesTheCameraAroundItsRestingPlace) {
  engine::Screen::Set(1080, 1920);
  EngineCamera* cam = MakeCamera();
  cam->Init(0.5625f);
  cam->UpdateCamera(3, -2);
  EXPECT_EQ(cam->cam_position, engine::Vec3(3, 48, -250));
  EXPECT_EQ(cam->object()->position, cam->cam_position);
  cam->UpdateCamera(0, 0);
  EXPECT_EQ(cam->object()->position, engine::Vec3(0, 50, -250));
}

}  // namespace
}  // namespace didovi
