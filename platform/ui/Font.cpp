// CFont: creating a font.
#include "ui/Font.h"

BOOL CFont::CreateFontIndirect(const LOGFONTA* lf) { return Attach(reinterpret_cast<HGDIOBJ>(::CreateFontIndirectA(lf))); }

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR face, CDC*) {
  LOGFONTA lf{};
  // 90 tenths give 90 * 96 / 720 = 12, stored as -12: a negative height means character height.
  lf.lfHeight = -(nPointSize * 96 / 720);
  lf.lfCharSet = DEFAULT_CHARSET;
  if (face) {
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  }
  return CreateFontIndirect(&lf);
}
