#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BufferChecks.h"
#include "base/File.h"
#include "base/Paths.h"
#include "testkit/FileFaults.h"
#include "testkit/MessageBoxRecorder.h"
#include "testkit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string AsString(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

// Lowers the file-size limit for the lifetime of the object, so that a write
// past it fails with EFBIG instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit r = m_old;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }

 private:
  rlimit m_old;
  sighandler_t m_oldHandler;
};

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for (auto& e : fs::directory_iterator(folder)) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(ByteBufferFile, LoadEdgeCases) {
  CTempFolder dir;
  WriteNativeFile(dir / "empty", "");
  CByteBuffer b;
  EXPECT_EQ(b.LoadFile((dir / "empty").c_str()), 0);
  EXPECT_EQ(b.m_nBlocks, 1);
  EXPECT_EQ(b.m_blockStart[0], 0);

  std::vector<BYTE> data = Pattern(200000);
  WriteNativeFile(dir / "data", AsString(data));
  EXPECT_EQ(b.LoadFile((dir / "data").c_str()), 200000);
  EXPECT_EQ(Contents(b), data);
  EXPECT_EQ(BlockTableFault(b), "");

  // Missing file, folder, FIFO: -1 at once and the buffer unchanged.
  mkfifo((dir / "fifo").c_str(), 0600);
  for (const std::string& bad : {dir / "missing", dir.Path(), dir / "fifo", std::string("/dev/zero")}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(b.LoadFile(bad.c_str()), -1);
    EXPECT_EQ(Contents(b), data);
  }
}

TEST(ByteBufferFile, LoadPastTheCeilingIsCut) {
  CTempFolder dir;
  std::vector<BYTE> data = Pattern(kMaxDataLength + 1);
  WriteNativeFile(dir / "big", AsString(data));
  // A sparse file of more than 4 GiB must not wrap into a small length.
  {
    int fd = open((dir / "huge").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (1LL << 32) + 10), 0);
    close(fd);
  }
  for (const char* name : {"big", "huge"}) {
    SCOPED_TRACE(name);
    CMessageBoxRecorder boxes;
    CByteBuffer b;
    EXPECT_EQ(b.LoadFile((dir / name).c_str()), kMaxDataLength);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kTruncatedNotice);
    EXPECT_EQ(BlockTableFault(b), "");
    if (std::string(name) == "big") {
      EXPECT_EQ(Contents(b), std::vector<BYTE>(data.begin(), data.begin() + kMaxDataLength));
    }
  }
}

TEST(ByteBufferFile, ReadFailures) {
  CTempFolder dir;
  std::vector<BYTE> data = Pattern(200000);
  WriteNativeFile(dir / "data", AsString(data));
  CByteBuffer b;
  // A failure after the first chunk: -1, the first chunk stays.
  FailFileReadsAfterForTesting(1);
  EXPECT_EQ(b.LoadFile((dir / "data").c_str()), -1);
  EXPECT_EQ(b.GetLength(), kLoadChunk);
  EXPECT_EQ(Contents(b), std::vector<BYTE>(data.begin(), data.begin() + kLoadChunk));
  EXPECT_EQ(BlockTableFault(b), "");
  // The first read is not guarded: its exception reaches the caller.
  FailFileReadsAfterForTesting(0);
  EXPECT_THROW(b.LoadFile((dir / "data").c_str()), CFileException);
  FailFileReadsAfterForTesting(-1);
}

TEST(ByteBufferFile, SaveRoundTripsWithoutFlags) {
  CTempPrefix prefix;
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(2500);
  b.Assign(data.data(), 2500);
  CELL flagged = 0x0A41;
  b.Replace(7, &flagged, 1, 1);
  data[7] = 0x41;
  EXPECT_EQ(b.SaveFile((prefix / "out.bin").c_str()), 2500);
  EXPECT_EQ(ReadNativeFile(prefix / "out.bin"), AsString(data));
  // The same through a Windows-form path on drive C:.
  EXPECT_EQ(b.SaveFile("C:\\saved.bin"), 2500);
  EXPECT_EQ(ReadNativeFile(prefix / "drive_c/saved.bin"), AsString(data));
  CByteBuffer back;
  EXPECT_EQ(back.LoadFile("C:\\saved.bin"), 2500);
  EXPECT_EQ(Contents(back), data);
  // An empty, never-assigned buffer writes an empty file.
  CByteBuffer fresh;
  EXPECT_EQ(fresh.SaveFile((prefix / "empty.bin").c_str()), 0);
  EXPECT_EQ(ReadNativeFile(prefix / "empty.bin"), "");
}

TEST(ByteBufferFile, SaveOfBlocksShiftedByEditsWritesTheBytesOnly) {
  // Edits leave the blocks off their nominal lengths, so the writes' runs
  // cross block borders at uneven places; every cell carries flags.
  CTempFolder dir;
  std::vector<BYTE> model = Pattern(3 * kBlockCells + 777);
  CByteBuffer b;
  b.Assign(model.data(), static_cast<int>(model.size()));
  std::vector<CELL> ins(100, 0x0A5A);
  for (int at : {1000, kBlockCells - 5, 2 * kBlockCells + 300}) {
    ASSERT_EQ(b.Replace(at, ins.data(), 0, 100), 100);
    model.insert(model.begin() + at, 100, 0x5A);
  }
  ASSERT_EQ(b.Replace(3 * kBlockCells, nullptr, 150, 0), 0);
  model.erase(model.begin() + 3 * kBlockCells, model.begin() + 3 * kBlockCells + 150);
  ASSERT_EQ(b.m_blockStart[1], kBlockCells + 200);  // done in place, not repacked
  for (int i = 0; i < b.GetLength(); ++i) b.SetCell(i, static_cast<CELL>(b.GetCell(i) | (i % 3 + 1) << 9));
  EXPECT_EQ(b.SaveFile((dir / "out.bin").c_str()), static_cast<int>(model.size()));
  EXPECT_EQ(ReadNativeFile(dir / "out.bin"), AsString(model));
}

TEST(ByteBufferFile, FailedSaveLeavesThePreviousFile) {
  CTempFolder dir;
  std::string target = dir / "keep.bin";
  std::string previous = AsString(Pattern(3000, 9));
  WriteNativeFile(target, previous);
  chmod(target.c_str(), 0640);
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(100000);
  b.Assign(data.data(), static_cast<int>(data.size()));
  {
    FileSizeLimit limit(5000);  // the write fails part-way
    EXPECT_EQ(b.SaveFile(target.c_str()), -1);
  }
  EXPECT_EQ(ReadNativeFile(target), previous);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file left behind
  struct stat st;
  // A successful save afterwards keeps the file's permissions.
  EXPECT_EQ(b.SaveFile(target.c_str()), 100000);
  EXPECT_EQ(ReadNativeFile(target), AsString(data));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ByteBufferFile, SaveRefusals) {
  CTempFolder dir;
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(10);
  b.Assign(data.data(), 10);
  WriteNativeFile(dir / "ro.bin", "old");
  chmod((dir / "ro.bin").c_str(), 0444);
  EXPECT_EQ(b.SaveFile((dir / "missing/x.bin").c_str()), -1);
  EXPECT_EQ(b.SaveFile(dir.Path().c_str()), -1);
  EXPECT_EQ(b.SaveFile((dir / "ro.bin").c_str()), -1);
  EXPECT_EQ(ReadNativeFile(dir / "ro.bin"), "old");
  EXPECT_EQ(b.SaveFile("Q:\\nowhere.bin"), -1);  // unmapped drive
}

TEST(ByteBufferFile, SaveThroughSymbolicLinkWritesItsTarget) {
  CTempFolder dir;
  fs::create_directory(dir / "real");
  WriteNativeFile(dir / "real/data.bin", "old");
  fs::create_symlink("real/data.bin", dir / "link.bin");
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(1500);
  b.Assign(data.data(), 1500);
  EXPECT_EQ(b.SaveFile((dir / "link.bin").c_str()), 1500);
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_EQ(ReadNativeFile(dir / "real/data.bin"), AsString(data));
}

}  // namespace
