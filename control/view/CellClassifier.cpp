#include "view/CellClassifier.h"

#include "view/SjisClass.h"

namespace {

void ShiftJisForward(CByteBuffer& buffer, int& nFrom, int nUpTo) { ClassifyForward(buffer, nFrom, nUpTo, ENCODE_SJIS); }

const CCellClassifier kShiftJis = {kCodePageShiftJis, ShiftJisForward, ClassifyRestartPoint, SjisCharStartAtOrBefore};

}  // namespace

const CCellClassifier* CellClassifierFor(UINT nCodePage) {
  return nCodePage == kCodePageShiftJis ? &kShiftJis : nullptr;
}
