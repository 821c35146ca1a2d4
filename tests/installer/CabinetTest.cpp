// SetupIterateCabinetA on cabinets made with gcab: the notifications in
// cabinet order, the target the callback names, skipping, errors carried
// back, and damaged cabinets (cut short, a bad checksum, a name with a path)
// that leave nothing behind, least of all outside the target folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Paths.h"
#include "base/SetupApi.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Each test has gcab pack small files into a cabinet, runs SetupIterateCabinetA over it with
// Callback, then checks the return value, GetLastError and what lies on disk. The Handler passed
// as context carries the test's wishes into Callback (target folder, file to skip, answer to give)
// and brings the recorded Events back out. Its file count and events run on from call to call, so
// a fresh Handler is needed wherever a test counts from the first file.
struct Event {
  UINT notification;
  std::string name;  // the file's name, or the target of an extracted file
  UINT error;
};

// With skip left at 0 no file is skipped, since the count is already 1 when the first file is
// compared with it.
struct Handler {
  explicit Handler(std::string folder) : targetFolder(std::move(folder)) {}
  std::string targetFolder;  // native or Windows form
  std::vector<Event> events;
  UINT skip = 0;              // 1-based index of the file to skip
  UINT extractedAnswer = 0;   // answer to FILEEXTRACTED of the first file
  std::string nameOverride;   // a target of the callback's own
  int nFile = 0;
};

// Every handled notification is recorded before it is answered, so a skipped file still leaves its
// FILEINCABINET event, but no FILEEXTRACTED one.
UINT Callback(LPVOID context, UINT notification, UINT_PTR p1, UINT_PTR) {
  auto* h = static_cast<Handler*>(context);
  switch (notification) {
    case SPFILENOTIFY_CABINETINFO:
      h->events.push_back({notification, "", 0});
      return NO_ERROR;
    case SPFILENOTIFY_FILEINCABINET: {
      auto* in = reinterpret_cast<FILE_IN_CABINET_INFO_A*>(p1);
      h->events.push_back({notification, in->NameInCabinet, 0});
      if (++h->nFile == static_cast<int>(h->skip)) return FILEOP_SKIP;
      std::string target = h->nameOverride.empty() ? h->targetFolder + "/" + in->NameInCabinet : h->nameOverride;
      // The target goes back to the iteration through this buffer of MAX_PATH characters; a longer
      // path would be cut.
      snprintf(in->FullTargetName, MAX_PATH, "%s", target.c_str());
      return FILEOP_DOIT;
    }
    case SPFILENOTIFY_FILEEXTRACTED: {
      auto* paths = reinterpret_cast<FILEPATHS_A*>(p1);
      h->events.push_back({notification, paths->Target, paths->Win32Error});
      // A failed extraction is answered with its own error, ahead of extractedAnswer, so that the
      // iteration ends with that code.
      if (paths->Win32Error) return paths->Win32Error;
      // The count is still 1 here only while the second file has not been announced; if the first
      // file is skipped, extractedAnswer is never used.
      return h->nFile == 1 ? h->extractedAnswer : 0;
    }
  }
  return ERROR_INVALID_FUNCTION;
}

class CabinetTest : public ::testing::Test {
 protected:
  // Must stay the first member: src and out are built from it, and members are initialized in the
  // order of declaration.
  CTempFolder work;
  std::string src = work / "src";
  std::string out = work / "out";

  void SetUp() override {
    if (!fs::exists(GCAB_PATH)) GTEST_SKIP() << "gcab is not installed (scripts/packages.txt)";
    fs::create_directories(src);
    fs::create_directories(out);
  }

  // A cabinet of the files, in this order, MSZIP.
  std::string MakeCabinet(const std::vector<std::pair<std::string, std::string>>& files) {
    // Running gcab inside src lets the files be named without a folder. Names stand in single
    // quotes, so they may not contain one.
    std::string cmd = "cd '" + src + "' && '" GCAB_PATH "' -cz '" + work / "t.cab" + "'";
    for (auto& [name, data] : files) {
      WriteNativeFile(src + "/" + name, data);
      cmd += " '" + name + "'";
    }
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return work / "t.cab";
  }

  // Paths are relative to work, not to the folder listed, hence "out/a.txt". Directory order is
  // unspecified, so the names are sorted; "_" (0x5F) comes before "a" (0x61).
  std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(folder)) names.push_back(e.path().lexically_relative(work.Path()));
    std::sort(names.begin(), names.end());
    return names;
  }
};

// 40004 bytes, more than the 32768 a cabinet data block can unpack to, so the file has to be put
// together from two blocks or more.
std::string Big(char c) { return std::string(40000, c) + "tail"; }

TEST_F(CabinetTest, NotifiesInCabinetOrderAndUnpacksToTheNamedTargets) {
  std::string cab = MakeCabinet({{"b.ocx", Big('b')}, {"a.txt", "alpha"}, {"_U.exe", "#!/bin/sh\n"}});
  Handler h(out);
  ASSERT_TRUE(SetupIterateCabinetA(cab.c_str(), 0, &Callback, &h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  std::vector<std::pair<UINT, std::string>> seen;
  for (auto& e : h.events) seen.push_back({e.notification, e.name});
  std::vector<std::pair<UINT, std::string>> expected = {
      {SPFILENOTIFY_CABINETINFO, ""},
      {SPFILENOTIFY_FILEINCABINET, "b.ocx"},  {SPFILENOTIFY_FILEEXTRACTED, out + "/b.ocx"},
      {SPFILENOTIFY_FILEINCABINET, "a.txt"},  {SPFILENOTIFY_FILEEXTRACTED, out + "/a.txt"},
      {SPFILENOTIFY_FILEINCABINET, "_U.exe"}, {SPFILENOTIFY_FILEEXTRACTED, out + "/_U.exe"}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ReadNativeFile(out + "/b.ocx"), Big('b'));
  EXPECT_EQ(ReadNativeFile(out + "/a.txt"), "alpha");
  EXPECT_TRUE((fs::status(out + "/_U.exe").permissions() & fs::perms::owner_exec) != fs::perms::none);
  // The counterpart to the check above: the execute bit must not simply be given to every file.
  EXPECT_FALSE((fs::status(out + "/a.txt").permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_EQ(Listing(out), (std::vector<std::string>{"out/_U.exe", "out/a.txt", "out/b.ocx"}));
}

TEST_F(CabinetTest, WindowsFormTargetsAndSkippedFiles) {
  CTempPrefix prefix;
  std::string cab = MakeCabinet({{"one", "1"}, {"two", "2"}});
  fs::create_directories(PathToNative("C:\\Dest"));
  Handler h("C:\\Dest");
  h.skip = 1;
  h.targetFolder = "C:\\Dest";
  // The callback joins with "/", which a Windows-form path takes as well.
  ASSERT_TRUE(SetupIterateCabinetA(PathToWindows(cab).c_str(), 0, &Callback, &h));
  EXPECT_FALSE(fs::exists(PathToNative("C:\\Dest\\one")));
  EXPECT_EQ(ReadNativeFile(PathToNative("C:\\Dest\\two")), "2");
}

TEST_F(CabinetTest, AnErrorFromTheCallbackEndsTheIterationWithIt) {
  std::string cab = MakeCabinet({{"one", "1"}, {"two", "2"}});
  Handler h(out);
  // The answer comes when "one" is already written, so that file stays, while "two" is never
  // begun.
  h.extractedAnswer = ERROR_DISK_FULL;
  EXPECT_FALSE(SetupIterateCabinetA(cab.c_str(), 0, &Callback, &h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_TRUE(fs::exists(out + "/one"));
  EXPECT_FALSE(fs::exists(out + "/two"));
}

TEST_F(CabinetTest, AnUnpackingErrorReachesTheCallbackAndBecomesTheResult) {
  std::string cab = MakeCabinet({{"one", "1"}});
  Handler h(out);
  h.nameOverride = work / "missing/one";  // its folder does not exist
  EXPECT_FALSE(SetupIterateCabinetA(cab.c_str(), 0, &Callback, &h));
  // Cabinet info, file in cabinet, file extracted: the failure is still reported as an extraction.
  // The ASSERT guards the index 2 below.
  ASSERT_EQ(h.events.size(), 3u);
  EXPECT_NE(h.events[2].error, 0u);
  EXPECT_EQ(GetLastError(), h.events[2].error);
}

TEST_F(CabinetTest, MissingOrForeignCabinetsFail) {
  Handler h(out);
  EXPECT_FALSE(SetupIterateCabinetA((work / "none.cab").c_str(), 0, &Callback, &h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  WriteNativeFile(work / "text.cab", "not a cabinet at all, only text");
  EXPECT_FALSE(SetupIterateCabinetA((work / "text.cab").c_str(), 0, &Callback, &h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  // One Handler serves both calls, so this shows that neither got as far as a first notification.
  EXPECT_TRUE(h.events.empty());
}

// Damage done to a sound cabinet of two files; none may leave a file behind
// under a real name, and nothing may appear outside the target folder.
struct Damage {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*apply)(std::string& cab);
  DWORD error;
};

// Changes the first match only. The replacements used here are all 10 characters, like
// "zzevil.txt", so the offsets stored in the cabinet stay right and the name is the only damage. A
// failed ASSERT leaves this function, not the test that called it.
void Replace(std::string& cab, const std::string& from, const std::string& to) {
  size_t at = cab.find(from);
  ASSERT_NE(at, std::string::npos);
  cab.replace(at, from.size(), to);
}

const Damage kDamages[] = {
    {"cut short in the data", [](std::string& cab) { cab.resize(cab.size() - 40); }, ERROR_INVALID_DATA},
    {"a bad checksum", [](std::string& cab) { cab[cab.size() - 30] ^= 0x55; }, ERROR_CRC},
    {"a parent-folder name", [](std::string& cab) { Replace(cab, "zzevil.txt", "..\\vil.txt"); },
     ERROR_INVALID_NAME},
    {"a slash in the name", [](std::string& cab) { Replace(cab, "zzevil.txt", "../evi.txt"); }, ERROR_INVALID_NAME},
    {"an absolute name", [](std::string& cab) { Replace(cab, "zzevil.txt", "/tmp/e.txt"); }, ERROR_INVALID_NAME},
};

TEST_F(CabinetTest, DamagedCabinetsWriteNothingOutsideTheTarget) {
  std::string sound = ReadNativeFile(MakeCabinet({{"zzevil.txt", Big('e')}, {"last", Big('l')}}));
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    std::string cab = sound;
    d.apply(cab);
    // Emptied for each damage, so that a file left by one round is not blamed on the next.
    fs::remove_all(out);
    fs::create_directories(out);
    WriteNativeFile(work / "bad.cab", cab);
    Handler h(out);
    EXPECT_FALSE(SetupIterateCabinetA((work / "bad.cab").c_str(), 0, &Callback, &h));
    EXPECT_EQ(GetLastError(), d.error);
    // Lists all of work, not just out, so a name that climbs one folder up would show as "vil.txt"
    // or "evi.txt".
    std::vector<std::string> left = Listing(work.Path());
    std::erase_if(left, [](const std::string& n) { return n.rfind("src", 0) == 0 || n == "out" || n.find(".cab") != std::string::npos; });
    // A damaged second file may follow a sound first; nothing else is left.
    for (auto& n : left) EXPECT_EQ(n, "out/zzevil.txt") << "left behind";
    // The content is compared too, so an unrelated file of that name on the machine does not fail
    // the test.
    EXPECT_FALSE(fs::exists("/tmp/e.txt") && ReadNativeFile("/tmp/e.txt") == Big('e'));
  }
}

}  // namespace

TEST_F(CabinetTest, UnpackedFilesTakeTheUmaskWhichStaysAsItWas) {
  std::string cab = MakeCabinet({{"a.txt", "alpha"}, {"_U.exe", "#!/bin/sh\n"}});
  // Set only after the cabinet is made, so gcab runs under the usual mask. The umask belongs to
  // the whole process.
  mode_t old = umask(027);
  Handler h(out);
  BOOL ok = SetupIterateCabinetA(cab.c_str(), 0, &Callback, &h);
  // umask returns the mask it replaces, so one call both reads what the iteration left and
  // restores the old one, before an ASSERT can end the test.
  mode_t after = umask(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(after, static_cast<mode_t>(027));
  // 0666 without the bits of 027 is 0640; for the executable below, 0777 becomes 0750.
  EXPECT_EQ(fs::status(out + "/a.txt").permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(fs::status(out + "/_U.exe").permissions(), static_cast<fs::perms>(0750));
}
