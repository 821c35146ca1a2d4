// The control's diagnostic interface: a hidden dispatch interface that the
// control object answers to QueryInterface, for tests and scripts that need
// to see what a container cannot (the editor's state, the stored cells, the
// drawing calls of the control's windows). It is not in the type library; its
// members are called by name through IDispatch:
//   properties (get): Anchor, Caret, TopRow, TextPane, LowNibble, DataLength,
//     Modified, CaretX, CaretY, CaretWidth, CaretHeight, CaretShown, Overwrite
//     (the typing mode: TRUE overwrite, FALSE insert)
//   Cells(from, count): the 16-bit cells from..from+count-1 that exist, as a
//     vector of VT_I4
//   RecordDraws(on): records the drawing calls of the control's windows
//   TakeDraws(): the calls recorded since the last take, a vector of rows,
//     each a vector of VARIANTs in the order of kDiagDrawFields
// Without the editor window every member raises CTL_E_ILLEGALFUNCTIONCALL.
#pragma once
#include "ole/Guid.h"

// {0528175F-CA06-4EE6-8FCD-03202A0A65B5}
inline constexpr IID IID_DTolvarDiag = {0x0528175F, 0xCA06, 0x4EE6, {0x8F, 0xCD, 0x03, 0x20, 0x2A, 0x0A, 0x65, 0xB5}};

// The fields of one row of TakeDraws: window ("control", "editor" or
// "child"), call, the rectangle, the point, text (code page 932 bytes as
// VT_ARRAY | VT_UI1), colours and mode, the font's face (BSTR) and height,
// and the scroll amounts.
enum DiagDrawField {
  kDrawWindow,
  kDrawCall,
  kDrawLeft,
  kDrawTop,
  kDrawRight,
  kDrawBottom,
  kDrawX,
  kDrawY,
  kDrawText,
  kDrawTextColor,
  kDrawBkColor,
  kDrawBkMode,
  kDrawFace,
  kDrawHeight,
  kDrawDx,
  kDrawDy,
  kDiagDrawFields
};
