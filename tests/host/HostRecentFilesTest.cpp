// The host's recent files as its settings keep them: newest first, each once,
// at most eight, in the user's configuration folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <cstdlib>
#include <filesystem>

#include "HostRun.h"
#include "RecentFiles.h"

namespace {

TEST(HostRecentFiles, NewestFirstEachOnceAtMostEightUnderTheConfigHome) {
  CTempFolder dir;
  // Before Qt looks for the folder for the first time in this process.
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ASSERT_TRUE(CRecentFiles::Files().isEmpty());
  for (int i = 1; i <= 10; ++i) CRecentFiles::Add(QString::fromStdString(dir / ("f" + std::to_string(i))));
  QStringList want;
  for (int i = 10; i >= 3; --i) want << QString::fromStdString(dir / ("f" + std::to_string(i)));
  EXPECT_EQ(CRecentFiles::Files(), want);
  // Again: to the front, not twice.
  CRecentFiles::Add(QString::fromStdString(dir / "f5"));
  want.removeAll(QString::fromStdString(dir / "f5"));
  want.prepend(QString::fromStdString(dir / "f5"));
  EXPECT_EQ(CRecentFiles::Files(), want);
  // A relative name is kept as the absolute one.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  CRecentFiles::Add(QStringLiteral("f6"));
  EXPECT_EQ(CRecentFiles::Files().front(), QString::fromStdString(dir / "f6"));
  EXPECT_EQ(CRecentFiles::Files().count(QString::fromStdString(dir / "f6")), 1);
  CRecentFiles::Remove(QString::fromStdString(dir / "f6"));
  EXPECT_FALSE(CRecentFiles::Files().contains(QString::fromStdString(dir / "f6")));
  EXPECT_EQ(CRecentFiles::Files().size(), 7);
  EXPECT_TRUE(std::filesystem::exists(dir / "config/tolvar/tolvar-host.conf"));
}

}  // namespace
