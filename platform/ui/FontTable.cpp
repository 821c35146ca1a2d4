/*
 * Maps face names of the original platform to the families drawn in their place, and says which of
 * them sit on a fixed pitch. FindSubstitute scans a constant table from the top with SameFace and
 * hands out a pointer into it, so the result stays valid and is not to be freed.
 */
#include "ui/FontTable.h"

namespace ui {
namespace {

// Built-in defaults of the substitution table.
const Substitute kSubstitutes[] = {
    {"ＭＳ 明朝", "IPAMincho", true},
    {"ＭＳ ゴシック", "IPAGothic", true},
    {"ＭＳ Ｐ明朝", "IPAPMincho", false},
    {"ＭＳ Ｐゴシック", "IPAPGothic", false},
    {"ＭＳ ＵＩ ゴシック", "IPAPGothic", false},
    {"MS Mincho", "IPAMincho", true},
    {"MS Gothic", "IPAGothic", true},
    {"MS PMincho", "IPAPMincho", false},
    {"MS PGothic", "IPAPGothic", false},
    {"MS UI Gothic", "IPAPGothic", false},
    {"MS Sans Serif", "IPAPGothic", false},
    {"MS Shell Dlg", "IPAPGothic", false},
    {"System", "IPAPGothic", false},
    {"FixedSys", "IPAGothic", true},
    {"Terminal", "IPAGothic", true},
    {"Courier", "IPAGothic", true},
    {"Courier New", "IPAGothic", true},
};

// Folds only a to z, byte by byte. The last test is true only when both names end together, so a
// mere prefix does not match.
bool SameFace(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

const char* const kDefaultFamily = "IPAPGothic";
const char* const kStockFace = "ＭＳ Ｐゴシック";
const char* const kFixedStockFace = "ＭＳ ゴシック";

const Substitute* FindSubstitute(const char* face) {
  for (const Substitute& s : kSubstitutes)
    if (SameFace(s.face, face)) return &s;
  return nullptr;
}

}  // namespace ui
