/*
 * Turns the control's selected byte range into text that other programs can paste. Update compares
 * the range with the one last offered and, when needed, hands the clipboard a data object that
 * holds only the two offsets and a weak token. The bytes are read later: a paste calls
 * retrieveData, which fetches the current control and lets DumpText format it.
 */
#include "PrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <memory>
#include <vector>

#include "DispCall.h"
#include "ole/OleVariant.h"
#include "ole/SafeArray.h"

namespace {

LONG GetLong(IDispatch* d, const char* name) {
  // -1 stands for a failed read, so callers need only test for a negative number.
  LONG n = -1;
  return GetLongByName(d, name, &n) ? n : -1;
}

// The text is made when a program asks for it, from the bytes then at the
// selected addresses: a selection of 16 MB costs nothing until pasted.
class CDumpMimeData : public QMimeData {
 public:
  CDumpMimeData(std::function<IDispatch*()> pfnControl, std::weak_ptr<bool> alive, long nStart, long nEnd)
      : m_pfnControl(std::move(pfnControl)), m_alive(std::move(alive)), m_nStart(nStart), m_nEnd(nEnd) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mimeType) const override { return mimeType == u"text/plain"; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    // The token is tested before m_pfnControl is called: the clipboard can keep this object longer
    // than the host lives.
    if (mimeType != u"text/plain" || m_alive.expired()) return QVariant();
    return CPrimarySelection::DumpText(m_pfnControl(), m_nStart, m_nEnd);
  }

 private:
  std::function<IDispatch*()> m_pfnControl;
  std::weak_ptr<bool> m_alive;
  long m_nStart, m_nEnd;
};

}  // namespace

CPrimarySelection::CPrimarySelection(std::function<IDispatch*()> pfnControl)
    : m_pfnControl(std::move(pfnControl)), m_pAlive(std::make_shared<bool>(true)) {}

CPrimarySelection::~CPrimarySelection() = default;

void CPrimarySelection::Update() {
  QClipboard* clip = QGuiApplication::clipboard();
  if (!clip || !clip->supportsSelection()) return;
  IDispatch* d = m_pfnControl();
  LONG a = d ? GetLong(d, "SelStart") : -1, b = d ? GetLong(d, "SelEnd") : -1;
  if (a < 0 || b < 0 || a == b) return;
  // The two ends may come in either order: SelStart 9 and SelEnd 4 give 4 to 9.
  long start = std::min(a, b), end = std::max(a, b);
  // An unchanged range is offered again once another program has taken the selection over.
  if (start == m_nStart && end == m_nEnd && clip->ownsSelection()) return;
  m_nStart = start;
  m_nEnd = end;
  clip->setMimeData(new CDumpMimeData(m_pfnControl, m_pAlive, start, end), QClipboard::Selection);
}

QByteArray CPrimarySelection::DumpText(IDispatch* pControl, long nStart, long nEnd) {
  LONG n = pControl ? GetLong(pControl, "DataLength") : -1;
  // A failed length read gives -1 here, which the next line turns into empty text.
  nEnd = std::min<long>(nEnd, n);
  if (nStart < 0 || nEnd <= nStart) return QByteArray();
  // GetData gives the data from its start.
  COleVariant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(nEnd));
  if (!bytes.parray) return QByteArray();
  std::vector<VARIANT> args = {bytes, COleVariant(static_cast<LONG>(nEnd))};
  DispAnswer a;
  InvokeByName(pControl, "GetData", DispKind::Method, args, &a);
  COleVariant got;
  if (FAILED(a.hr) || FAILED(got.ChangeType(VT_I4, &a.result)) || got.lVal < nEnd) return QByteArray();
  static const char kDigits[] = "0123456789ABCDEF";
  const BYTE* p = static_cast<const BYTE*>(bytes.parray->pvData);
  // Two characters per byte: bytes 4 to 9 make 10, and 0x4F becomes "4F".
  QByteArray text(static_cast<qsizetype>(2 * (nEnd - nStart)), Qt::Uninitialized);
  char* out = text.data();
  for (long i = nStart; i < nEnd; ++i) {
    *out++ = kDigits[p[i] >> 4];
    *out++ = kDigits[p[i] & 15];
  }
  return text;
}
