/*
 * Ties each multi-byte code page of the text pane to a constant table of functions, so that
 * callers need not know the encoding. The tables are static: callers may keep the pointer and must
 * not free it.
 */
#include "view/CellClassifier.h"

#include "view/MbcsClass.h"
#include "view/SjisClass.h"
#include "view/TextCodePage.h"

namespace {

// Fixes the encoding argument, for which the table's function pointer has no parameter.
void ShiftJisForward(CByteBuffer& buffer, int& nFrom, int nUpTo) { ClassifyForward(buffer, nFrom, nUpTo, ENCODE_SJIS); }

const CCellClassifier kShiftJis = {CODEPAGE_SJIS, ShiftJisForward, ClassifyRestartPoint, SjisCharStartAtOrBefore,
                                   SjisCharLength};
const CCellClassifier kEucJp = {CODEPAGE_EUCJP, EucJpClassifyForward, EucJpRestartPoint, EucJpCharStartAtOrBefore,
                                EucJpCharLengthAt};
const CCellClassifier kUtf8 = {CODEPAGE_UTF8, Utf8ClassifyForward, Utf8RestartPoint, Utf8CharStartAtOrBefore,
                               Utf8CharLengthAt};

}  // namespace

const CCellClassifier* CellClassifierFor(UINT nCodePage) {
  switch (nCodePage) {
    case CODEPAGE_SJIS: return &kShiftJis;
    case CODEPAGE_EUCJP: return &kEucJp;
    case CODEPAGE_UTF8: return &kUtf8;
    default: return nullptr;
  }
}
