// What the desktop and a distribution read of an installed package: the
// host's menu entry, its icons and its AppStream file, checked by the
// desktop's own validators where they are installed, the entry's command run
// from a moved prefix, every program's manual page rendered by man, and the
// licence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EmbedRun.h"

namespace fs = std::filesystem;

namespace {

const char kEntry[] = "/share/applications/org.tolvar.Host.desktop";

// The value of a key of the entry's main group ("" when absent).
std::string EntryValue(const std::string& entry, const std::string& key) {
  size_t at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return entry.substr(at, entry.find('\n', at) - at);
}

// A PNG's width and height, from its header.
std::pair<int, int> PngSize(const std::string& path) {
  std::string b = ReadNativeFile(path);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
  };
  return {be32(16), be32(20)};
}

bool Have(const char* tool) { return Sh(std::string("command -v ") + tool).code == 0; }

TEST(DesktopFiles, TheMenuEntryNamesTheHostByNameInEnglishAndJapanese) {
  CTempFolder dir;
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::string entry = ReadNativeFile(prefix + kEntry);
  struct {
    const char* key;
    std::string value;
  } cases[] = {
      {"Exec", "tolvar-host %f"},  // by name: a moved prefix leaves no dead path behind
      {"TryExec", "tolvar-host"},
      {"Icon", "org.tolvar.Host"},
      {"Categories", "Utility;Development;"},
      {"Name", "Tolvar Host"},
      {"Name[ja]", U8(u8"Tolvar ホスト")},
      {"GenericName[ja]", U8(u8"バイナリ エディター")},
      {"Comment[ja]", U8(u8"ファイルのバイトを 16 進と Shift-JIS で編集します")},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryValue(entry, c.key), c.value) << c.key;
  for (const char* word : {"hex;", "binary;"}) EXPECT_NE(EntryValue(entry, "Keywords").find(word), std::string::npos);
  for (const std::string& word : {std::string("hex;"), std::string("binary;"), U8(u8"バイナリ;"), U8(u8"16進;")})
    EXPECT_NE(EntryValue(entry, "Keywords[ja]").find(word), std::string::npos) << word;

  // What a desktop runs: the command with the moved prefix's programs on PATH
  // (and a configuration folder of the test's own: the host keeps its recent
  // files and its window's place there).
  std::string data = dir / "data.bin";
  WriteNativeFile(data, "abc");
  std::string exec = EntryValue(entry, "Exec");
  exec.replace(exec.find("%f"), 2, Quoted(data) + " --quit-after 300");
  Ran run = Sh("PATH=" + Quoted(prefix + "/bin") + ":\"$PATH\" TOLVAR_PREFIX=" + Quoted(dir / "p") +
               " XDG_CONFIG_HOME=" + Quoted(dir / "config") + " " + exec);
  EXPECT_EQ(run.code, 0) << run.err;

  if (!Have("desktop-file-validate"))
    GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed: the entry is not validated";
  Ran valid = Sh("desktop-file-validate " + Quoted(prefix + kEntry));
  EXPECT_EQ(valid.code, 0) << valid.out << valid.err;
  // Only the hint that two main categories are named, as asked.
  EXPECT_EQ(valid.out.find("error:"), std::string::npos) << valid.out;
  EXPECT_EQ(valid.out.find("warning:"), std::string::npos) << valid.out;
}

TEST(DesktopFiles, TheIconIsInstalledScalableSymbolicAndAtEverySize) {
  CTempFolder dir;
  std::string prefix = Install(dir, false);
  ASSERT_FALSE(prefix.empty());
  std::string theme = prefix + "/share/icons/hicolor";
  EXPECT_TRUE(fs::is_regular_file(theme + "/scalable/apps/org.tolvar.Host.svg"));
  EXPECT_TRUE(fs::is_regular_file(theme + "/symbolic/apps/org.tolvar.Host-symbolic.svg"));
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    std::string png = theme + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/org.tolvar.Host.png";
    EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png;
  }
}

TEST(DesktopFiles, TheAppStreamFileValidatesAndNamesTheEntryTheLicenceAndThePictures) {
  CTempFolder dir;
  std::string prefix = Install(dir, false);
  ASSERT_FALSE(prefix.empty());
  std::string file = prefix + "/share/metainfo/org.tolvar.Host.metainfo.xml";
  std::string xml = ReadNativeFile(file);
  for (const std::string& part :
       {std::string("<id>org.tolvar.Host</id>"), std::string("<project_license>MIT</project_license>"),
        std::string("<launchable type=\"desktop-id\">org.tolvar.Host.desktop</launchable>"),
        std::string("<content_rating type=\"oars-1.1\"/>"), std::string("<release version=\"" TOLVAR_VERSION "\""),
        U8(u8"<name xml:lang=\"ja\">Tolvar ホスト</name>"), std::string("<summary xml:lang=\"ja\">")})
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  EXPECT_TRUE(fs::is_regular_file(prefix + kEntry));
  // Each picture is one of docs/, under the project's address.
  size_t at = 0;
  int pictures = 0;
  while ((at = xml.find("<image>", at)) != std::string::npos) {
    at += 7;
    std::string url = xml.substr(at, xml.find("</image>", at) - at);
    size_t docs = url.find("/docs/");
    ASSERT_NE(docs, std::string::npos) << url;
    EXPECT_TRUE(fs::is_regular_file(TOLVAR_TEST_SOURCE_DIR + url.substr(docs))) << url;
    ++pictures;
  }
  EXPECT_GE(pictures, 1);

  if (!Have("appstreamcli")) GTEST_SKIP() << "appstreamcli (appstream) is not installed: the file is not validated";
  Ran valid = Sh("appstreamcli validate --no-net --no-color " + Quoted(file));
  EXPECT_EQ(valid.code, 0) << valid.out << valid.err;
  // Errors (E:) and warnings (W:) fail; infos and pedantic notes do not.
  EXPECT_EQ(valid.out.find("E: "), std::string::npos) << valid.out;
  EXPECT_EQ(valid.out.find("W: "), std::string::npos) << valid.out;
}

TEST(DesktopFiles, EveryInstalledProgramHasAManualPageThatManRenders) {
  CTempFolder dir;
  std::string prefix = Install(dir, false);
  ASSERT_FALSE(prefix.empty());
  EXPECT_EQ(ReadNativeFile(prefix + "/share/doc/tolvar/LICENSE"), ReadNativeFile(TOLVAR_TEST_SOURCE_DIR "/LICENSE"));
  EXPECT_NE(ReadNativeFile(prefix + "/share/doc/tolvar/LICENSE").find("The Tolvar developers"), std::string::npos);
  bool haveMan = Have("man");
  int programs = 0;
  for (const auto& e : fs::directory_iterator(prefix + "/bin")) {
    std::string name = e.path().filename().string();
    std::string page = prefix + "/share/man/man1/" + name + ".1";
    ++programs;
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    if (!haveMan) continue;
    Ran shown = Sh("MANWIDTH=80 MANPAGER=cat LC_ALL=C.UTF-8 man --warnings -l " + Quoted(page));
    EXPECT_EQ(shown.code, 0) << name << ": " << shown.err;
    EXPECT_EQ(shown.err, "") << name;
    for (const std::string& part : {name + "(1)", std::string("NAME"), std::string("SYNOPSIS"),
                                    std::string("EXIT STATUS"), std::string("--version")})
      EXPECT_NE(shown.out.find(part), std::string::npos) << name << ": " << part;
  }
  EXPECT_EQ(programs, 7);
  if (!haveMan) GTEST_SKIP() << "man (man-db) is not installed: the pages are not rendered";
}

}  // namespace
