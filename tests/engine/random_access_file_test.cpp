// The random-access file layer: reads and writes at offsets, short reads, renames.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.h"
#include "engine_fixture.h"

using engine::Files;
using engine::RandomAccessFile;

namespace {

// Works on real files in a folder made anew for each test, through the offset-based
// RandomAccessFile and the whole-file helpers of Files. Calls that fail return false, and a
// RandomAccessFile keeps the reason in error(), which is read before the next call.
class RandomAccessFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = enginetest::MakeTempDir("raf"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(RandomAccessFileTest, WritesAndReadsAtOffsets) {
  const std::string path = dir_ + "/f";
  RandomAccessFile f;
  ASSERT_TRUE(f.Open(path, RandomAccessFile::Mode::Create));
  ASSERT_TRUE(f.WriteAt(10, "abc", 3));  // a hole of zeros before it
  // The position follows the write: 10 + 3 = 13, where the zeros then begin.
  EXPECT_EQ(f.position(), 13);
  ASSERT_TRUE(f.WriteZeros(13, 100000));
  EXPECT_EQ(f.Size(), 100013);
  ASSERT_TRUE(f.WriteAt(0, "Z", 1));
  EXPECT_TRUE(f.Sync());
  char buf[4] = {};
  ASSERT_TRUE(f.ReadAt(9, buf, 4));
  // Byte 9 is the last of the hole; the length is given because the text starts with a zero byte.
  EXPECT_EQ(std::string(buf, 4), std::string("\0abc", 4));
  // Reading past the end is a failure with the place named, not a short read.
  EXPECT_FALSE(f.ReadAt(100010, buf, 4));
  EXPECT_NE(f.error().find("at 100013: end of file"), std::string::npos) << f.error();
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.WriteAt(0, "x", 1));
  EXPECT_EQ(Files::Size(path), 100013);
}

TEST_F(RandomAccessFileTest, ReadWriteOpensOnlyExistingFilesAndCreateEmpties) {
  RandomAccessFile f;
  EXPECT_FALSE(f.Open(dir_ + "/missing", RandomAccessFile::Mode::ReadWrite));
  EXPECT_NE(f.error().find("No such file"), std::string::npos) << f.error();
  ASSERT_TRUE(Files::WriteAtomic(dir_ + "/old", "0123456789"));
  ASSERT_TRUE(f.Open(dir_ + "/old", RandomAccessFile::Mode::ReadWrite));
  EXPECT_EQ(f.Size(), 10);
  // The file is still open here: opening again needs no Close first.
  ASSERT_TRUE(f.Open(dir_ + "/old", RandomAccessFile::Mode::Create));
  EXPECT_EQ(f.Size(), 0);
}

TEST_F(RandomAccessFileTest, RenameReplacesTheTarget) {
  ASSERT_TRUE(Files::WriteAtomic(dir_ + "/a", "new"));
  ASSERT_TRUE(Files::WriteAtomic(dir_ + "/b", "old contents"));
  ASSERT_TRUE(Files::Rename(dir_ + "/a", dir_ + "/b"));
  std::string text;
  ASSERT_TRUE(Files::ReadAll(dir_ + "/b", text));
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(Files::Exists(dir_ + "/a"));
  // The first rename took the source away, so there is nothing left to move.
  EXPECT_FALSE(Files::Rename(dir_ + "/a", dir_ + "/c"));
  EXPECT_EQ(Files::Size(dir_ + "/a"), -1);
}

}  // namespace
