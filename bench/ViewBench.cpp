// Speed of the editor's view: classifying 16 MiB (also in each code page of
// the multi-byte mode, next to a plain decoding loop), a full repaint of 40
// rows in each encoding and code page (headless), and loading 16 MiB end to end through
// IDispatch, each next to a baseline doing the least the same work needs.
// The repaint's baseline is what a plain Qt widget does: the same rows as
// whole-row strings through one QPainter, in the same font on a surface of
// the same size.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchData.h"
#include "BenchMain.h"
#include "HostedView.h"
#include "base/CodePage.h"
#include "ole/ControlSite.h"
#include "ole/SafeArray.h"
#include "shell/TolvarCtrl.h"
#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Internal_p.h"
#include "ui/Ui.h"
#include "view/HexEditWnd.h"

namespace {

constexpr int kMiB16 = kMaxDataLength;

std::vector<BYTE> RandomData() {
  std::vector<BYTE> v(kMiB16);
  std::mt19937 rng(1);
  for (auto& b : v) b = static_cast<BYTE>(rng());
  return v;
}

const std::vector<BYTE>& Random16() {
  static const std::vector<BYTE> s = RandomData();
  return s;
}
const std::vector<BYTE>& Japanese16() {
  static const std::vector<BYTE> s = JapaneseText(kMiB16);
  return s;
}

// ---- classification ----

void ClassifyAll(benchmark::State& state, const std::vector<BYTE>& data) {
  HostedView& h = HostedView::Get();
  h.ctrl->m_nTextEncode = ENCODE_SJIS;
  h.ctrl->m_buffer.Assign(data.data(), kMiB16);
  for (auto _ : state) {
    h.ctrl->m_pEdit->ClassifyAll();
    benchmark::DoNotOptimize(h.ctrl->m_pEdit->Typing().ClassifyFrom());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMiB16);
}

// The same pairing over a plain array of cells.
void ClassifyVector(benchmark::State& state, const std::vector<BYTE>& data) {
  std::vector<CELL> cells(data.begin(), data.end());
  const int n = static_cast<int>(cells.size());
  for (auto _ : state) {
    for (int d = 0; d < n;) {
      BYTE b = static_cast<BYTE>(cells[d]);
      if (SjisIsFirstByte(b) && d + 1 < n && SjisIsSecondByte(static_cast<BYTE>(cells[d + 1]))) {
        cells[d] = static_cast<CELL>(b | kCellFirstByte);
        cells[d + 1] = static_cast<CELL>(static_cast<BYTE>(cells[d + 1]) | kCellSecondByte);
        d += 2;
      } else {
        cells[d] = static_cast<CELL>(SjisIsPrintable(b) ? b : (b | kCellNotPrintable));
        ++d;
      }
    }
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void ClassifyAll_Random(benchmark::State& s) { ClassifyAll(s, Random16()); }
void ClassifyAll_Japanese(benchmark::State& s) { ClassifyAll(s, Japanese16()); }
void ClassifyVector_Random(benchmark::State& s) { ClassifyVector(s, Random16()); }
void ClassifyVector_Japanese(benchmark::State& s) { ClassifyVector(s, Japanese16()); }

// ---- a full repaint of 40 rows ----

// The timed repaints of the 40 rows from row 1000, with a selection across
// them, of the data h holds, classified first.
void PaintRow1000(benchmark::State& state, HostedView& h) {
  h.ctrl->m_pEdit->ClassifyAll();
  h.ctrl->m_pEdit->ScrollTo(1000);
  h.ctrl->m_pEdit->SetSel(1000 * 16 + 5, 1000 * 16 + 300, FALSE);
  CDC* pDC = h.ctrl->m_pEdit->GetDC();
  for (auto _ : state) h.ctrl->m_pEdit->OnPaint(pDC);
  h.ctrl->m_pEdit->ReleaseDC(pDC);
}

void OnPaint40(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  if (h.ctrl->m_nVisibleRows != 40) state.SkipWithError("the view is not 40 rows high");
  h.ctrl->m_nTextEncode = ENCODE_SJIS;
  h.SetBytes(Japanese16());
  h.ctrl->m_nTextEncode = static_cast<LONG>(state.range(0));
  PaintRow1000(state, h);
}

// The rows a plain Qt widget would draw for the same view: per row the
// hexadecimal pane as one string and the text pane as one string decoded from
// the row's bytes (a character that starts in the row is drawn whole there).
struct PlainRows {
  std::vector<QString> hex, text;
};

PlainRows RowsOf(const std::vector<BYTE>& data, int topRow, LONG enc) {
  PlainRows rows;
  const int end = (topRow + 40) * 16;
  // Where the characters start, walking from the beginning of the data.
  std::vector<bool> starts(static_cast<size_t>(end) + 2, false);
  for (int i = 0; i <= end;) {
    starts[static_cast<size_t>(i)] = true;
    i += IsCp932LeadByte(data[static_cast<size_t>(i)]) && IsCp932TrailByte(data[static_cast<size_t>(i) + 1]) ? 2 : 1;
  }
  for (int r = 0; r < 40; ++r) {
    const int d = (topRow + r) * 16;
    char hex[49];
    for (int k = 0; k < 16; ++k) std::snprintf(hex + 3 * k, 4, "%02X ", data[static_cast<size_t>(d + k)]);
    rows.hex.push_back(QString::fromLatin1(hex, 48));
    if (enc < 0) continue;
    std::string bytes;
    for (int i = d; i < d + 16; ++i) {
      BYTE b = data[static_cast<size_t>(i)];
      if (enc == ENCODE_ANSI)
        bytes += (b >= 0x20 && b < 0x7F) || (b >= 0xA1 && b <= 0xDF) ? static_cast<char>(b) : '.';
      else if (!starts[static_cast<size_t>(i)])
        bytes += i == d ? " " : "";  // the second byte of a character drawn above, or of this one
      else
        bytes += static_cast<char>(b);
      if (enc == ENCODE_SJIS && starts[static_cast<size_t>(i)] && !starts[static_cast<size_t>(i) + 1])
        bytes += static_cast<char>(data[static_cast<size_t>(i) + 1]);
    }
    rows.text.push_back(QString::fromStdU16String(Cp932ToUtf16(bytes)));
  }
  return rows;
}

void QtPaint40(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  const LONG enc = static_cast<LONG>(state.range(0));
  const int lineH = h.ctrl->m_nLineHeight, w = h.ctrl->m_nCharWidth;
  const PlainRows rows = RowsOf(Japanese16(), 1000, enc);
  const QFont font = ui::QtFontFor(h.ctrl->m_dispFont.GetFontHandle());
  const int ascent = QFontMetrics(font).ascent();
  SIZE sz{};
  UiGetSurfaceSize(h.ctrl->m_pEdit->GetSafeHwnd(), &sz);
  QImage surface(sz.cx, sz.cy, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&surface);
    p.fillRect(surface.rect(), Qt::white);
    p.setFont(font);
    p.setPen(Qt::black);
    if (enc >= 0) p.drawLine(48 * w, 0, 48 * w, sz.cy);
    for (int r = 0; r < 40; ++r) {
      p.drawText(QPoint(0, r * lineH + ascent), rows.hex[static_cast<size_t>(r)]);
      if (enc >= 0) p.drawText(QPoint(48 * w + 1, r * lineH + ascent), rows.text[static_cast<size_t>(r)]);
    }
  }
  benchmark::DoNotOptimize(surface.constBits());
}

// The least a repaint of 40 rows draws: one fill and one text of each pane per row.
void Paint40_Baseline(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  CDC* pDC = h.ctrl->m_pEdit->GetDC();
  HGDIOBJ old = pDC->SelectObject(reinterpret_cast<HGDIOBJ>(h.ctrl->m_dispFont.GetFontHandle()));
  std::string hex, text;
  for (int k = 0; k < 16; ++k) hex += "4A ";
  text.assign(reinterpret_cast<const char*>(Japanese16().data()), 16);
  for (auto _ : state) {
    pDC->FillSolidRect(CRect(0, 0, 720, 600), 0xFFFFFF);
    for (int r = 0; r < 40; ++r) {
      pDC->TextOut(0, r * 15, hex.data(), 48);
      pDC->TextOut(48 * 8 + 1, r * 15, text.data(), 16);
    }
  }
  pDC->SelectObject(old);
  h.ctrl->m_pEdit->ReleaseDC(pDC);
}

// ---- the code pages of the multi-byte mode ----

const std::vector<BYTE>& ProseIn(unsigned cp) {
  static const std::vector<BYTE> sjis = JapaneseTextIn(CODEPAGE_SJIS, kMiB16),
                                 euc = JapaneseTextIn(CODEPAGE_EUCJP, kMiB16),
                                 utf8 = JapaneseTextIn(CODEPAGE_UTF8, kMiB16);
  return cp == CODEPAGE_UTF8 ? utf8 : cp == CODEPAGE_EUCJP ? euc : sjis;
}

// The editor's classification of the same prose in each code page.
void ClassifyAll_CodePage(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  const auto cp = static_cast<LONG>(state.range(0));
  h.ctrl->m_nTextEncode = ENCODE_SJIS;
  h.ctrl->m_nTextCodePage = cp;
  h.ctrl->m_buffer.Assign(ProseIn(static_cast<unsigned>(cp)).data(), kMiB16);
  for (auto _ : state) {
    h.ctrl->m_pEdit->ClassifyAll();
    benchmark::DoNotOptimize(h.ctrl->m_pEdit->Typing().ClassifyFrom());
  }
  h.ctrl->m_nTextCodePage = CODEPAGE_SJIS;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMiB16);
}

// The length of the character at p in a plain decoding, 1 for a byte that
// starts none: the encodings' rules written out, nothing of the editor's.
int PlainCharLength(unsigned cp, const CELL* p, int left) {
  auto at = [&](int i) { return i < left ? static_cast<BYTE>(p[i]) : 0; };
  auto in = [](BYTE b, BYTE lo, BYTE hi) { return b >= lo && b <= hi; };
  const BYTE b = at(0);
  if (cp == CODEPAGE_SJIS) return IsCp932LeadByte(b) && IsCp932TrailByte(at(1)) && left > 1 ? 2 : 1;
  if (cp == CODEPAGE_EUCJP) {
    if (b == 0x8E) return in(at(1), 0xA1, 0xDF) ? 2 : 1;
    if (b == 0x8F) return in(at(1), 0xA1, 0xFE) && in(at(2), 0xA1, 0xFE) ? 3 : 1;
    return in(b, 0xA1, 0xFE) && in(at(1), 0xA1, 0xFE) ? 2 : 1;
  }
  if (in(b, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 1;
  if (in(b, 0xE0, 0xEF)) {
    const BYTE lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 1;
  }
  if (in(b, 0xF0, 0xF4)) {
    const BYTE lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 1;
  }
  return 1;
}

// The baseline: a plain decoding loop setting the same flags over an array of cells.
void ClassifyPlain_CodePage(benchmark::State& state) {
  const auto cp = static_cast<unsigned>(state.range(0));
  const std::vector<BYTE>& data = ProseIn(cp);
  std::vector<CELL> cells(data.begin(), data.end());
  const int n = static_cast<int>(cells.size());
  for (auto _ : state) {
    for (int d = 0; d < n;) {
      const int len = PlainCharLength(cp, cells.data() + d, n - d);
      const auto b = static_cast<BYTE>(cells[d]);
      if (len > 1) {
        cells[d] = static_cast<CELL>(b | kCellFirstByte);
        for (int k = 1; k < len; ++k) cells[d + k] = static_cast<CELL>(static_cast<BYTE>(cells[d + k]) | kCellSecondByte);
      } else {
        const bool printable = cp == CODEPAGE_SJIS ? SjisIsPrintable(b) : b >= 0x20 && b < 0x7F;
        cells[d] = static_cast<CELL>(printable ? b : (b | kCellNotPrintable));
      }
      d += len;
    }
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// A full repaint of 40 rows of the same prose in each code page, as OnPaint40.
void OnPaint40_CodePage(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  if (h.ctrl->m_nVisibleRows != 40) state.SkipWithError("the view is not 40 rows high");
  const auto cp = static_cast<LONG>(state.range(0));
  h.ctrl->m_nTextEncode = ENCODE_SJIS;
  h.ctrl->m_nTextCodePage = cp;
  h.SetBytes(ProseIn(static_cast<unsigned>(cp)));
  PaintRow1000(state, h);
  h.ctrl->m_nTextCodePage = CODEPAGE_SJIS;
}

// ---- LoadFrom of 16 MiB ----

std::string DataFile() {
  static const std::string path = [] {
    std::string p = HostedView::Get().prefix.Path() + "/16mib.bin";
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(Japanese16().data()), kMiB16);
    return p;
  }();
  return path;
}

void LoadFrom_16MiB(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  h.ctrl->m_nTextEncode = ENCODE_SJIS;
  std::string path = DataFile();
  IDispatch* p = h.site.GetDispatch();
  DISPID id;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"LoadFrom")};
  p->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  for (auto _ : state) {
    VARIANT arg, result;
    VariantInit(&arg);
    VariantInit(&result);
    arg.vt = VT_BSTR;
    arg.bstrVal = AnsiToBstr(path.c_str());
    DISPPARAMS dp = {&arg, nullptr, 1, 0};
    HRESULT hr = p->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
    if (FAILED(hr) || result.lVal != kMiB16) state.SkipWithError("LoadFrom failed");
    VariantClear(&arg);
    PumpMessages();  // the repaint that follows
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMiB16);
}

void ReadFile_Vector(benchmark::State& state) {
  std::string path = DataFile();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> v(kMiB16);
    in.read(v.data(), kMiB16);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMiB16);
}

}  // namespace

BENCHMARK(ClassifyAll_Random)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassifyVector_Random)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassifyAll_Japanese)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassifyVector_Japanese)->Unit(benchmark::kMillisecond);
BENCHMARK(OnPaint40)->Arg(ENCODE_SJIS)->Arg(ENCODE_ANSI)->Arg(ENCODE_NONE)->Unit(benchmark::kMicrosecond);
BENCHMARK(QtPaint40)->Arg(ENCODE_SJIS)->Arg(ENCODE_ANSI)->Arg(ENCODE_NONE)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint40_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClassifyAll_CodePage)->Arg(CODEPAGE_SJIS)->Arg(CODEPAGE_EUCJP)->Arg(CODEPAGE_UTF8)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassifyPlain_CodePage)->Arg(CODEPAGE_SJIS)->Arg(CODEPAGE_EUCJP)->Arg(CODEPAGE_UTF8)->Unit(benchmark::kMillisecond);
BENCHMARK(OnPaint40_CodePage)->Arg(CODEPAGE_SJIS)->Arg(CODEPAGE_EUCJP)->Arg(CODEPAGE_UTF8)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadFrom_16MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFile_Vector)->Unit(benchmark::kMillisecond);

namespace {

// Each of ours against its baselines: classification against the plain
// loop, each encoding's and code page's repaint against a plain Qt widget's and against the
// least drawing a repaint needs, loading against reading the file.
class PaintRatios : public CTimingReporter {
 public:
  void PrintRatios() const override {
    std::vector<std::pair<std::string, std::string>> pairs = PairsBy("ClassifyAll_", "ClassifyVector_");
    for (const auto& p : PairsBy("OnPaint40/", "QtPaint40/")) pairs.push_back(p);
    for (const std::string& name : Names())
      if (name.rfind("OnPaint40/", 0) == 0) pairs.emplace_back(name, "Paint40_Baseline");
    pairs.emplace_back("LoadFrom_16MiB", "ReadFile_Vector");
    PrintTable("work", pairs);
    // Each code page's classification against a plain decoding loop, and
    // EUC-JP's and UTF-8's repaint against Shift-JIS's of the same prose.
    PrintTable("code page", PairsBy("ClassifyAll_CodePage/", "ClassifyPlain_CodePage/"));
    PrintTable("repaint against Shift-JIS", {{"OnPaint40_CodePage/51932", "OnPaint40_CodePage/932"},
                                              {"OnPaint40_CodePage/65001", "OnPaint40_CodePage/932"}});
  }
};

}  // namespace

int main(int argc, char** argv) {
  PaintRatios reporter;
  return RunBenchmarks(argc, argv, &reporter);
}
