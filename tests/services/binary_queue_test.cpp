// The binary event queue file: layout vectors, the ring, growth, damaged
// files, and random operation sequences against a std::deque.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/binary_queue_model.h"
#include "engine/engine_fixture.h"
#include "engine/files.h"
#include "services/analytics/binary_queue.h"

using Corvix::BinaryQueue;

namespace {

class BinaryQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = enginetest::MakeTempDir("bq") + "/cvx_analytics_binary_queue"; }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(path_).parent_path()); }

  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<int64_t> FileHeader() const {
    const std::string b = Bytes();
    std::vector<int64_t> h(5);
    for (int i = 0; i < 5; ++i) std::memcpy(&h[i], b.data() + 8 * i, 8);
    return h;
  }
  void Poke(int64_t offset, int64_t value) {
    std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(reinterpret_cast<const char*>(&value), 8);
  }
  std::vector<std::string> Visit(BinaryQueue& q) {
    std::vector<std::string> out;
    q.ForEach([&](std::string_view r) { out.emplace_back(r); });
    return out;
  }
  std::string path_;
};

using H = std::vector<int64_t>;

TEST_F(BinaryQueueTest, NewFileIsHeaderAndZeroedArea) {
  BinaryQueue q(path_);
  EXPECT_FALSE(q.Exists());
  q.Initialize();
  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 8232u);
  EXPECT_EQ(FileHeader(), (H{8192, 40, 40, 40, 0}));
  EXPECT_EQ(b.find_first_not_of('\0', 40), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(BinaryQueueTest, FirstRecordGoesAtTheStartOfTheArea) {
  BinaryQueue q(path_);
  q.Initialize();
  q.Add(std::string(100, 'x'));
  EXPECT_EQ(FileHeader(), (H{8192, 40, 144, 144, 1}));
  const std::string b = Bytes();
  EXPECT_EQ(b.substr(40, 4), std::string("\x64\0\0\0", 4));
  EXPECT_EQ(b.substr(44, 100), std::string(100, 'x'));
}

TEST_F(BinaryQueueTest, ARecordThatWouldFillTheAreaGrowsItFirst) {
  {
    BinaryQueue q(path_);
    q.Initialize();
    q.Add(std::string(8187, 'a'));  // leaves one byte
    EXPECT_EQ(FileHeader(), (H{8192, 40, 8231, 8231, 1}));
    EXPECT_EQ(Bytes().size(), 8232u);
  }
  std::filesystem::remove(path_);
  BinaryQueue q(path_);
  q.Initialize();
  q.Add(std::string(8188, 'b'));
  EXPECT_EQ(FileHeader(), (H{16384, 40, 8232, 8232, 1}));
  EXPECT_EQ(Bytes().size(), 16424u);
}

TEST_F(BinaryQueueTest, WrapsToTheStartAndVisitsInOrderAfterDequeueAndReopen) {
  BinaryQueue q(path_);
  q.Initialize();
  for (int i = 0; i < 7; ++i) q.Add(std::string(1000, static_cast<char>('a' + i)));  // 7 x 1004 bytes
  q.Dequeue(3);                                                                     // head at 40 + 3012
  q.Add(std::string(1500, 'w'));  // tail has 8232 - 7068 = 1164 bytes: goes to 40
  EXPECT_TRUE(q.Ringed());
  EXPECT_EQ(FileHeader(), (H{8192, 3052, 7068, 1544, 5}));
  q.Dequeue(4);  // exactly the run that has not wrapped
  EXPECT_EQ(FileHeader(), (H{8192, 7068, 7068, 1544, 1}));
  BinaryQueue again(path_);
  again.Initialize();
  EXPECT_EQ(Visit(again), (std::vector<std::string>{std::string(1500, 'w')}));
  again.Add("next");
  again.Dequeue(1);
  EXPECT_EQ(FileHeader(), (H{8192, 1544, 1552, 1552, 1}));
  EXPECT_EQ(Visit(again), (std::vector<std::string>{"next"}));
}

// The ring keeps one byte free before the oldest record, so a full ring never
// looks like an empty one.
TEST_F(BinaryQueueTest, ARecordEndingExactlyAtTheHeadGrowsTheArea) {
  for (const bool ringed_first : {false, true}) {
    std::filesystem::remove(path_);
    BinaryQueue q(path_);
    q.Initialize();
    for (int i = 0; i < 7; ++i) q.Add(std::string(1000, static_cast<char>('a' + i)));
    q.Dequeue(3);  // head at 3052
    int64_t free_at = 40;
    if (ringed_first) {
      q.Add(std::string(1496, 'w'));  // wraps: [40, 1540)
      free_at = 1540;
    }
    q.Add(std::string(static_cast<size_t>(3052 - free_at - 4), 'x'));  // would end at 3052
    EXPECT_EQ(q.header().bufferSize, 16384) << ringed_first;
    EXPECT_EQ(Visit(q).size(), ringed_first ? 6u : 5u);
    BinaryQueue again(path_);
    again.Initialize();
    EXPECT_EQ(Visit(again), Visit(q));
  }
}

TEST_F(BinaryQueueTest, GrowingARingedQueueKeepsTheOrder) {
  BinaryQueue q(path_);
  q.Initialize();
  std::vector<std::string> want;
  for (int i = 0; i < 7; ++i) q.Add(std::string(1000, static_cast<char>('a' + i)));
  q.Dequeue(3);
  for (int i = 3; i < 7; ++i) want.push_back(std::string(1000, static_cast<char>('a' + i)));
  for (char c : {'w', 'x'}) {
    q.Add(std::string(1400, c));
    want.push_back(std::string(1400, c));
  }
  ASSERT_TRUE(q.Ringed());
  // Wrapped run [40, 2848); 3052 - 2848 leaves no room for 5000 bytes: grow.
  q.Add(std::string(5000, 'z'));
  want.push_back(std::string(5000, 'z'));
  EXPECT_FALSE(q.Ringed());
  EXPECT_EQ(q.header().bufferSize, 16384);
  EXPECT_EQ(Visit(q), want);
  BinaryQueue again(path_);
  again.Initialize();
  EXPECT_EQ(Visit(again), want);
}

TEST_F(BinaryQueueTest, GrowsUntilALargeRecordFitsAndNeverSplitsIt) {
  BinaryQueue q(path_);
  q.Initialize();
  for (int i = 0; i < 7; ++i) q.Add(std::string(1000, static_cast<char>('a' + i)));
  q.Dequeue(3);
  q.Add(std::string(3000, 'w'));  // wraps: ringed, wrapped run [40, 3044)
  ASSERT_TRUE(q.Ringed());
  // One doubling moves the wrapped run behind the first, ending at 10072;
  // 6404 more bytes would pass 16424, the end of the doubled area: double again.
  q.Add(std::string(6400, 'b'));
  EXPECT_EQ(q.header().bufferSize, 32768);
  EXPECT_EQ(q.header().lastElementEnd, 10072 + 6404);
  q.Add(std::string(100000, 'h'));  // two doublings at once
  EXPECT_EQ(q.header().bufferSize, 131072);
  const std::vector<std::string> got = Visit(q);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[4], std::string(3000, 'w'));
  EXPECT_EQ(got[5], std::string(6400, 'b'));
  EXPECT_EQ(got[6], std::string(100000, 'h'));
}

TEST_F(BinaryQueueTest, DequeueZeroOnlyRewritesTheHeaderAndTooManyChangesNothing) {
  BinaryQueue q(path_);
  q.Initialize();
  q.Add("abc");
  const std::string before = Bytes();
  q.Dequeue(0);
  EXPECT_EQ(Bytes(), before);
  EXPECT_THROW(q.Dequeue(2), BinaryQueue::Error);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(q.Count(), 1);
}

TEST_F(BinaryQueueTest, DeleteClosesAndStartsOverWithANewFile) {
  BinaryQueue q(path_);
  q.Initialize();
  q.Add("one");
  q.Add("two");
  q.Delete();
  EXPECT_FALSE(q.Exists());
  EXPECT_FALSE(q.initialized());
  EXPECT_EQ(q.header().elementCount, 0);
  EXPECT_EQ(q.GetDebugData(),
            "bufferSize: 8192 firstElementStart: 40 lastUnringedElementEnd: 40 lastElementEnd: 40 "
            "elementCount: 0 file.Position: closed");
  EXPECT_THROW(q.Add("lost?"), BinaryQueue::Error);  // not silently written to the deleted file
  q.Initialize();
  q.Add("three");
  BinaryQueue again(path_);
  again.Initialize();
  EXPECT_EQ(Visit(again), (std::vector<std::string>{"three"}));
  EXPECT_EQ(FileHeader(), (H{8192, 40, 49, 49, 1}));
}

// A header whose values do not match the file is refused before anything is
// read or grown by it.
TEST_F(BinaryQueueTest, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    int64_t offset, value;
  };
  const Case cases[] = {
      {"area larger than the file", 0, 1 << 30},
      {"area of gigabytes", 0, int64_t{1} << 40},
      {"negative area", 0, -8192},
      {"zero area", 0, 0},
      {"head inside the header", 8, 39},
      {"head past the area", 8, 9000},
      {"next write past the area", 24, 9000},
      {"unwrapped end differs from the next write", 16, 200},
      {"negative count", 32, -1},
      {"more records than bytes", 32, 100},
      {"records in an empty queue", 32, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path_);
    {
      BinaryQueue q(path_);
      q.Initialize();
      q.Add(std::string(100, 'r'));
      q.Add(std::string(100, 's'));
    }
    Poke(c.offset, c.value);
    BinaryQueue q(path_);
    EXPECT_THROW(q.Initialize(), BinaryQueue::Damaged) << c.what;
    EXPECT_FALSE(q.initialized()) << c.what;
    EXPECT_EQ(Bytes().size(), 8232u) << c.what;
  }
  // An empty queue whose area is 0 bytes (it could never grow).
  std::filesystem::remove(path_);
  BinaryQueue(path_).Initialize();
  Poke(0, 0);
  EXPECT_THROW(BinaryQueue(path_).Initialize(), BinaryQueue::Damaged);
  // A file shorter than a header.
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << "short";
  BinaryQueue q(path_);
  EXPECT_THROW(q.Initialize(), BinaryQueue::Damaged);
}

// Loading a damaged file: every field of the header off in turn, the file
// cut at several lengths, a record's length or bytes damaged. What the other
// fields agree on finds the records; each damage costs only the records it
// hits, the report counts them, and the damaged file is kept beside while a
// new one holds what was read.
TEST_F(BinaryQueueTest, DamageCostsOnlyTheRecordsItHits) {
  // Five records of 100 bytes at 40, 144, 248, 352 and 456; the next write at
  // 560. Ringed: '3' to '6' of 1000 bytes from 3052 to 7068, then 'w' at 40.
  const auto make = [&](bool ringed) {
    std::filesystem::remove(path_);
    BinaryQueue q(path_);
    q.Initialize();
    if (!ringed) {
      for (char c = '0'; c < '5'; ++c) q.Add(std::string(100, c));
      return;
    }
    for (char c = '0'; c < '7'; ++c) q.Add(std::string(1000, c));
    q.Dequeue(3);
    q.Add(std::string(1500, 'w'));
    ASSERT_EQ(FileHeader(), (H{8192, 3052, 7068, 1544, 5}));
  };
  struct Case {
    const char* what;
    int64_t offset, value;  // 8 bytes poked (4 at a record's length), or the file cut at `value` when offset < 0
    std::string kept;       // the first byte of each record kept
    int64_t lost;
    bool ringed = false;
  };
  constexpr int64_t kCut = -1;
  const Case cases[] = {
      {"area larger than the file", 0, 1 << 20, "01234", 0},
      {"area beyond what the queue holds", 0, int64_t{1} << 40, "01234", 0},
      {"negative area", 0, -8192, "01234", 0},
      {"area smaller than the records", 0, 100, "01234", 0},
      {"head inside the header", 8, 39, "01234", 0},
      {"head past the area", 8, 9000, "01234", 0},
      {"head inside a record", 8, 100, "01234", 0},
      {"unwrapped end off", 16, 200, "01234", 0},
      {"end past the area", 24, 9000, "01234", 0},
      {"end inside a record", 24, 300, "01234", 0},
      {"end before the head", 24, 41, "01234", 0},
      {"count of none", 32, 0, "01234", 0},
      {"count too high", 32, 100, "01234", 0},
      {"negative count", 32, -1, "01234", 0},
      {"cut inside the area", kCut, 8000, "01234", 0},
      {"cut just past the records", kCut, 560, "01234", 0},
      {"cut inside the fourth record", kCut, 400, "012", 2},
      {"cut between records", kCut, 352, "012", 2},
      {"cut inside the first record", kCut, 100, "", 5},
      {"cut inside the header", kCut, 20, "", 0},
      {"a length of 1 GB", 248, 1 << 30, "01", 3},
      {"a negative length", 248, -5, "01", 3},
      // The count finds the records, but a header whose runs do not end where
      // it says is not kept.
      {"ringed: unwrapped end inside the first run", 16, 5000, "3456w", 0, true},
      {"ringed: unwrapped end past the first run", 16, 8000, "3456w", 0, true},
  };
  for (const Case& c : cases) {
    make(c.ringed);
    const std::string before = Bytes();
    if (c.offset == kCut) {
      std::filesystem::resize_file(path_, static_cast<uintmax_t>(c.value));
    } else if (c.offset == 248) {
      std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(c.offset);
      const int32_t v = static_cast<int32_t>(c.value);
      f.write(reinterpret_cast<const char*>(&v), 4);
    } else {
      Poke(c.offset, c.value);
    }
    const std::string damaged = Bytes();
    BinaryQueue q(path_);
    std::string kept;
    std::vector<std::string> records;
    const BinaryQueue::LoadReport r = q.Load([&](std::string_view rec) {
      kept += rec[0];
      records.emplace_back(rec);
      return true;
    });
    EXPECT_TRUE(r.damaged) << c.what;
    EXPECT_FALSE(q.initialized()) << c.what;
    EXPECT_EQ(kept, c.kept) << c.what;
    EXPECT_EQ(r.lost, c.lost) << c.what;
    EXPECT_EQ(Bytes(), damaged) << c.what << ": loading changes nothing";

    q.ReplaceDamaged(records);
    std::ifstream kept_beside(path_ + BinaryQueue::DamagedSuffix, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept_beside), {}), damaged) << c.what;
    BinaryQueue again(path_);
    again.Initialize();
    EXPECT_EQ(Visit(again), records) << c.what;
    again.Add("after");
    EXPECT_EQ(Visit(again).back(), "after") << c.what;
  }

  // A record the caller cannot use costs only itself.
  make(false);
  BinaryQueue q(path_);
  std::string kept;
  const BinaryQueue::LoadReport r = q.Load([&](std::string_view rec) {
    if (rec[0] == '2') return false;
    kept += rec[0];
    return true;
  });
  EXPECT_TRUE(r.damaged);
  EXPECT_EQ(kept, "0134");
  EXPECT_EQ(r.lost, 1);
  EXPECT_EQ(r.kept, 4);
}

// A whole file loads in place: nothing is rewritten or kept beside.
TEST_F(BinaryQueueTest, AWholeFileLoadsInPlace) {
  {
    BinaryQueue q(path_);
    q.Initialize();
    for (int i = 0; i < 3; ++i) q.Add(std::string(10, static_cast<char>('a' + i)));
    q.Dequeue(1);
  }
  const std::string before = Bytes();
  BinaryQueue q(path_);
  std::vector<std::string> got;
  const BinaryQueue::LoadReport r = q.Load([&](std::string_view rec) {
    got.emplace_back(rec);
    return true;
  });
  EXPECT_FALSE(r.damaged);
  EXPECT_EQ(r.lost, 0);
  EXPECT_TRUE(q.initialized());
  EXPECT_EQ(got, (std::vector<std::string>{std::string(10, 'b'), std::string(10, 'c')}));
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(std::filesystem::exists(path_ + BinaryQueue::DamagedSuffix));
}

// A sparse file of 1 GiB whose header agrees with it (one record of nearly
// all of it): the area is beyond what the queue grows to and the record
// longer than any it takes, so neither is read; the file counts as damaged.
TEST_F(BinaryQueueTest, AnAreaBeyondWhatTheQueueHoldsIsRefusedUnread) {
  constexpr int64_t kArea = int64_t{1} << 30;
  constexpr int32_t kLen = static_cast<int32_t>(kArea - 104);
  std::ofstream(path_, std::ios::binary).put('\0');
  std::filesystem::resize_file(path_, static_cast<uintmax_t>(BinaryQueue::HeaderSize + kArea));
  Poke(0, kArea);
  Poke(8, BinaryQueue::HeaderSize);
  Poke(16, BinaryQueue::HeaderSize + 4 + kLen);
  Poke(24, BinaryQueue::HeaderSize + 4 + kLen);
  Poke(32, 1);
  {
    std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(BinaryQueue::HeaderSize);
    f.write(reinterpret_cast<const char*>(&kLen), 4);
  }
  BinaryQueue q(path_);
  int handed = 0;
  const BinaryQueue::LoadReport r = q.Load([&](std::string_view) { return ++handed, true; });
  EXPECT_TRUE(r.damaged);
  EXPECT_EQ(handed, 0);
  EXPECT_EQ(r.lost, 1);
  EXPECT_THROW(BinaryQueue(path_).Initialize(), BinaryQueue::Damaged);
}

TEST_F(BinaryQueueTest, AFolderThatCannotBeMadeIsAnError) {
  std::ofstream(path_ + "-file") << "a file where the folder should be";
  BinaryQueue q(path_ + "-file/sub/queue");
  EXPECT_THROW(q.Initialize(), BinaryQueue::Error);
  EXPECT_FALSE(q.initialized());
}

// Random operation sequences, with reopening between them, behave like a deque.
TEST_F(BinaryQueueTest, RandomSequencesMatchADeque) {
  queuemodel::Runner runner(path_);
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> ops(600);
    for (auto& b : ops) b = static_cast<uint8_t>(rng());
    EXPECT_EQ(runner.Run(ops.data(), ops.size(), false), "") << "seed " << seed;
  }
}

TEST_F(BinaryQueueTest, RandomDamageLeavesAWorkingQueue) {
  queuemodel::Runner runner(path_);
  for (uint32_t seed = 100; seed < 112; ++seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> ops(400);
    for (auto& b : ops) b = static_cast<uint8_t>(rng());
    EXPECT_EQ(runner.Run(ops.data(), ops.size(), true), "") << "seed " << seed;
  }
}

}  // namespace
