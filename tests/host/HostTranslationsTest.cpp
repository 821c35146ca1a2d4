// The host's Qt Linguist files stay whole: every text the sources mark for
// translation is in each language's file with a finished translation that
// keeps the text's placeholders, and no file holds texts the sources no
// longer have. lupdate itself reads the sources, as a translator's update does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <filesystem>
#include <set>

#include "HostRun.h"

namespace {

struct Message {
  std::string context, source, translation, type;
};

std::vector<Message> ReadTs(const std::string& path) {
  std::vector<Message> v;
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return v;
  QXmlStreamReader x(&f);
  std::string context;
  Message m;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == u"name") context = x.readElementText().toStdString();
    else if (x.name() == u"message") m = Message{context, "", "", ""};
    else if (x.name() == u"source") m.source = x.readElementText().toStdString();
    else if (x.name() == u"translation") {
      m.type = x.attributes().value(QStringLiteral("type")).toString().toStdString();
      m.translation = x.readElementText().toStdString();
      v.push_back(m);
    }
  }
  return v;
}

std::multiset<std::string> Placeholders(const std::string& s) {
  std::multiset<std::string> r;
  static const QRegularExpression re(QStringLiteral("%[0-9]+"));
  for (const auto& m : re.globalMatch(QString::fromStdString(s))) r.insert(m.captured().toStdString());
  return r;
}

TEST(HostTranslations, EveryLanguageHasEveryTextOfTheSourcesTranslated) {
  CTempFolder dir;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(TOLVAR_HOST_SOURCE_DIR "/translations"))
    if (e.path().extension() == ".ts") files.push_back(e.path());
  ASSERT_FALSE(files.empty());
  for (const std::string& ts : files) {
    SCOPED_TRACE(ts);
    // lupdate on a copy: what a translator's update would change.
    std::string copy = dir / std::filesystem::path(ts).filename().string();
    std::filesystem::copy_file(ts, copy, std::filesystem::copy_options::overwrite_existing);
    std::string cmd = Quoted(TOLVAR_LUPDATE) + " -silent -locations none -no-obsolete -tr-function-alias translate+=HostTr " +
                      Quoted(TOLVAR_HOST_SOURCE_DIR) + " -extensions cpp,h -ts " + Quoted(copy) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<Message> before = ReadTs(ts), after = ReadTs(copy);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(before.size(), after.size()) << "texts were added to or removed from the sources: run the "
                                              "update_translations target and translate";
    for (const Message& m : after) {
      SCOPED_TRACE(m.context + ": " + m.source);
      EXPECT_EQ(m.type, "") << "not translated";
      EXPECT_FALSE(m.translation.empty());
      EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source));
    }
  }
}

}  // namespace
