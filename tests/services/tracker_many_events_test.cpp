// The statistics tracker's JSON queue reports itself when a save finds more
// than 1000 records in it: a queue of 1000 is not reported, one of 1001 is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/storage/json_queue_file.h"
#include "tracker_rig.h"

namespace {

using trackertest::CorvixAnalyticsTracker;
using trackertest::TrackerRig;

TEST(TrackerManyEvents, AJsonQueueOfMoreThanAThousandRecordsIsReported) {
  struct Case {
    int stored;   // records queued by earlier launches
    int reports;  // after one more is logged
  };
  const Case cases[] = {{999, 0}, {1000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string dir = trackertest::MakeTempDir("trackermany");
    {
      TrackerRig rig(dir);
      rig.Start();
      std::filesystem::create_directories(dir + "/SimpleStorage/CVXAnalytics");
      Corvix::JsonQueueFile file;
      file.Begin();
      Corvix::Network::Stat stat;
      stat.Message = "Earlier";
      stat.CreatedAt = "2026-12-17T18:22:24.1234567Z";
      stat.AppVersion = "1.0";
      for (int i = 0; i < c.stored; ++i) file.Append(stat);
      file.Finish(engine::Time::NowUtc());
      file.Save();

      CorvixAnalyticsTracker::Settings s;
      s.ServerUrl = "http://127.0.0.1:9";  // down: nothing leaves the queue
      s.AppId = "didovi-test";
      s.UseBinaryQueue = false;
      CorvixAnalyticsTracker* t = rig.AddTracker(s);
      ASSERT_TRUE(rig.RunUntil([&] { return t->events().size() == static_cast<size_t>(c.stored); }, 5));
      t->LogEvent("Event", std::nullopt);
      int reports = 0;
      for (const auto& e : t->events()) reports += e.stat.Message == "Analytics_SaveQueue_TooMuchEvents";
      EXPECT_EQ(reports, c.reports);
      rig.Stop();
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
