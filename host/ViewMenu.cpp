#include "ViewMenu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <cstdio>
#include <vector>

#include "DispCall.h"
#include "HostText.h"
#include "ole/OleVariant.h"

namespace {

// The control's two properties for each encoding: the code page is set only
// for the multi-byte ones, and first, so that the text is classified once.
struct EncodingProps {
  HostEncoding e;
  LONG textEncode;
  LONG codePage;  // 0: left as it is
};
constexpr EncodingProps kProps[] = {{HostEncoding::ShiftJis, 0, 932},  {HostEncoding::EucJp, 0, 51932},
                                    {HostEncoding::Utf8, 0, 65001},    {HostEncoding::SingleByte, 1, 0},
                                    {HostEncoding::None, -1, 0}};

BOOL Put(IDispatch* d, const char* name, const COleVariant& value, std::string* pError) {
  if (!d) {
    *pError = HostTr("ViewMenu", "There is no control.").toStdString();
    return FALSE;
  }
  std::vector<VARIANT> args = {value};
  DispAnswer a;
  InvokeByName(d, name, DispKind::Put, args, &a);
  if (SUCCEEDED(a.hr)) return TRUE;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(a.scode));
  *pError = std::string(name) + ": " + a.description + " (" + code + ")";
  return FALSE;
}

}  // namespace

const char* EncodingScriptName(HostEncoding e) {
  switch (e) {
    case HostEncoding::ShiftJis: return "Shift-JIS";
    case HostEncoding::EucJp: return "EUC-JP";
    case HostEncoding::Utf8: return "UTF-8";
    case HostEncoding::SingleByte: return "single-byte";
    case HostEncoding::None: return "none";
  }
  return "";
}

QString EncodingLabel(HostEncoding e) {
  switch (e) {
    case HostEncoding::ShiftJis: return QStringLiteral("Shift-JIS");
    case HostEncoding::EucJp: return QStringLiteral("EUC-JP");
    case HostEncoding::Utf8: return QStringLiteral("UTF-8");
    case HostEncoding::SingleByte: return HostTr("ViewMenu", "Single-byte");
    case HostEncoding::None: return HostTr("ViewMenu", "No text pane");
  }
  return {};
}

BOOL GetHostEncoding(IDispatch* pControl, HostEncoding* pEncoding) {
  LONG encode = 0, codePage = 932;
  if (!GetLongByName(pControl, "TextEncode", &encode)) return FALSE;
  // A control without code pages shows Shift-JIS in its multi-byte mode.
  GetLongByName(pControl, "TextCodePage", &codePage);
  // As the control reads TextEncode: only zero and the sign count.
  if (encode > 0) *pEncoding = HostEncoding::SingleByte;
  else if (encode < 0) *pEncoding = HostEncoding::None;
  else *pEncoding = codePage == 65001 ? HostEncoding::Utf8 : codePage == 51932 ? HostEncoding::EucJp : HostEncoding::ShiftJis;
  return TRUE;
}

BOOL SetHostEncoding(IDispatch* pControl, HostEncoding e, std::string* pError) {
  for (const EncodingProps& p : kProps) {
    if (p.e != e) continue;
    if (p.codePage && !Put(pControl, "TextCodePage", COleVariant(p.codePage), pError)) return FALSE;
    return Put(pControl, "TextEncode", COleVariant(p.textEncode), pError);
  }
  return FALSE;
}

BOOL GetWholeCharSearch(IDispatch* pControl, BOOL* pOn) {
  LONG v = 0;
  if (!GetLongByName(pControl, "SearchWholeChars", &v)) return FALSE;
  *pOn = v != 0;
  return TRUE;
}

BOOL SetWholeCharSearch(IDispatch* pControl, BOOL bOn, std::string* pError) {
  return Put(pControl, "SearchWholeChars", COleVariant(static_cast<LONG>(bOn ? -1 : 0), VT_BOOL), pError);
}

void BuildViewMenu(QMenu* menu, std::function<IDispatch*()> control, QAction* valuePanel,
                   std::function<void(const std::string&)> fail, std::function<void()> changed) {
  QMenu* encodings = menu->addMenu(HostTr("ViewMenu", "Text &Encoding"));
  auto* group = new QActionGroup(menu);
  std::vector<std::pair<HostEncoding, QAction*>> actions;
  const char* const keys[] = {"&Shift-JIS", "&EUC-JP", "&UTF-8", QT_TRANSLATE_NOOP("ViewMenu", "Single-&byte"),
                              QT_TRANSLATE_NOOP("ViewMenu", "&No text pane")};
  int i = 0;
  for (HostEncoding e : kHostEncodings) {
    // The names of encodings are not translated; the other two are.
    QString text = i < 3 ? QString::fromLatin1(keys[i]) : HostTr("ViewMenu", keys[i]);
    ++i;
    QAction* a = encodings->addAction(text);
    a->setCheckable(true);
    group->addAction(a);
    actions.emplace_back(e, a);
    QObject::connect(a, &QAction::triggered, menu, [control, e, fail, changed] {
      std::string err;
      if (!SetHostEncoding(control(), e, &err)) fail(err);
      changed();
    });
  }
  QAction* whole = menu->addAction(HostTr("ViewMenu", "&Whole-Character Search"));
  whole->setCheckable(true);
  QObject::connect(whole, &QAction::triggered, menu, [control, fail, changed](bool on) {
    std::string err;
    if (!SetWholeCharSearch(control(), on, &err)) fail(err);
    changed();
  });
  menu->addSeparator();
  menu->addAction(valuePanel);
  // As the control has them when the menu opens: a form loaded, a script or
  // the property dialog may have changed them.
  auto update = [control, actions, whole, encodings] {
    HostEncoding now;
    const bool known = GetHostEncoding(control(), &now);
    for (const auto& [e, a] : actions) a->setChecked(known && e == now);
    encodings->setEnabled(known);
    BOOL on = FALSE;
    whole->setEnabled(GetWholeCharSearch(control(), &on));
    whole->setChecked(on);
  };
  QObject::connect(menu, &QMenu::aboutToShow, menu, update);
  QObject::connect(encodings, &QMenu::aboutToShow, menu, update);
}
