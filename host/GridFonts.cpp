#include "GridFonts.h"

#include <QFontDatabase>
#include <algorithm>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QListView>
#include <QStringListModel>

namespace {

// The dialog's list of families: QFontDialog keeps it in a list view over a
// string list; of its three such lists it is the one that holds families.
QListView* FamilyList(QFontDialog* dlg) {
  const QStringList all = QFontDatabase::families();
  for (QListView* v : dlg->findChildren<QListView*>()) {
    auto* m = qobject_cast<QStringListModel*>(v->model());
    if (!m || m->stringList().isEmpty()) continue;
    const QStringList l = m->stringList();
    if (std::all_of(l.begin(), l.end(), [&](const QString& f) { return all.contains(f); })) return v;
  }
  return nullptr;
}

}  // namespace

bool KeepsTheGrid(const QString& family) {
  if (QFontDatabase::isFixedPitch(family)) return true;
  QFont f(family);
  f.setPixelSize(16);
  // A font without the family would answer for a fallback.
  if (QFontInfo(f).family() != family) return false;
  QFontMetricsF m(f);
  const qreal cell = m.horizontalAdvance(u'0');
  for (QChar c : QStringLiteral("iWm.M_ l1"))
    if (qAbs(m.horizontalAdvance(c) - cell) > 0.01) return false;
  return cell > 0;
}

void OfferGridFonts(QFontDialog* dlg) {
  QListView* v = FamilyList(dlg);
  if (!v) return;  // a Qt laid out otherwise: all of them, as it offers
  auto* m = static_cast<QStringListModel*>(v->model());
  const QString current = dlg->currentFont().family();
  QStringList keep;
  for (const QString& f : m->stringList())
    if (f == current || KeepsTheGrid(f)) keep << f;
  m->setStringList(keep);
  // The list's choice went with its old rows (setCurrentFont would list
  // every family again).
  if (qsizetype row = keep.indexOf(current); row >= 0) v->setCurrentIndex(m->index(static_cast<int>(row)));
}

QStringList OfferedFamilies(QFontDialog* dlg) {
  QListView* v = FamilyList(dlg);
  return v ? static_cast<QStringListModel*>(v->model())->stringList() : QFontDatabase::families();
}
