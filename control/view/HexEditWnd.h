// CHexEditWnd: the editor child window of the control. It holds the view's
// state (caret, selection, top row, panes, classification point, mouse
// tracking), the edit history and the search state, and paints the rows.
// One behaviour per source file: HexEditWnd.cpp (state, creation, reset,
// routing), HexEditPaint.cpp (painting), SjisClassify.cpp (classification).
#pragma once
#include "base/StringList.h"
#include "store/EditHistory.h"
#include "ui/DC.h"
#include "ui/Wnd.h"
#include "view/SjisClass.h"
#include "view/ViewLayout.h"

class CTolvarCtrl;

constexpr UINT kHexEditId = 10001;
constexpr DWORD kHexEditStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;  // 0x50210000
constexpr int kSearchDataMax = 256;

class CHexEditWnd : public CWnd {
 public:
  explicit CHexEditWnd(CTolvarCtrl* pCtrl);
  ~CHexEditWnd() override;

  // The module's editor window class (own device context, I-beam cursor, no
  // brush, no icon), registered on first use and kept.
  static LPCSTR GetClassName();
  BOOL CreateEditor(CWnd* pParent);

  void SetUndoLimits(int nMax, int nBufSize);
  void ResetView();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

  // The control hands key-down and character messages here first.
  BOOL TranslateKey(UINT nChar, LPARAM lParam);
  BOOL TranslateChar(UINT nChar, LPARAM lParam);

  // Shift-JIS classification (SjisClassify.cpp).
  void ClassifyAll();
  void ClassifyRange(int& nFrom, int& nTo);
  int RestartPoint(int s) const;

  // Painting (HexEditPaint.cpp); nFrom and nTo inclusive for DrawRange,
  // half-open for InvertSelRange.
  void DrawRange(CDC* pDC, int nFrom, int nTo, BOOL bMarks);
  void InvertSelRange(CDC* pDC, int nFrom, int nTo);
  void InvertCaretMark(CDC* pDC, BOOL bTextPane, BOOL bOnlyIfFocused);
  void OnPaint(CDC* pDC);

  // The caret and the selection (HexEditCaret.cpp). SetSel is the one way
  // the selection changes; it repaints only what differs.
  void SetSel(CDC* pDC, int nAnchor, int nCaret, BOOL bShowCaret);
  void SetSel(int nAnchor, int nCaret, BOOL bShowCaret);
  void HideEditCaret();
  void ShowEditCaret();
  CPoint PlaceCaret();
  CPoint UpdateCaret();
  SIZE CaretShape() const;
  void CreateEditCaret();
  void UpdateInsertMode();
  void SetInputPane(BOOL bTextPane);
  void SetImePosition(int x, int y);
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;

  // Keyboard navigation and the commands that move (HexEditNav.cpp).
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void MoveCaret(int n);
  void SwitchPane();
  int GoToOffset(int nOffset);
  int SelectRange(int nStart, int nEnd);

  // Scrolling (HexEditScroll.cpp).
  void ScrollRows(CDC* pDC, int n, BOOL bCaret);
  void ScrollRows(int n, BOOL bCaret);
  void ScrollToSelStart(CDC* pDC);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  // The visible rows repainted with the top row as it now is.
  void RedrawView(CDC* pDC);
  // The last visible row is cut off and is the row of offset p.
  bool IsOnPartialLastRow(int p) const;

  // Layout numbers of the control this view belongs to.
  ViewMetrics Metrics() const;
  int VisibleRows() const;
  int DataLength() const;
  int SelStart() const { return m_nAnchor < m_nCaret ? m_nAnchor : m_nCaret; }
  int SelEnd() const { return m_nAnchor < m_nCaret ? m_nCaret : m_nAnchor; }

  CTolvarCtrl* const m_pCtrl;
  int m_nTopRow = 0;
  int m_nMaxTopRow = 0;
  int m_nAnchor = 0;
  int m_nCaret = 0;
  BOOL m_bTextPane = FALSE;
  BOOL m_bMarkPane = FALSE;
  BOOL m_bLowNibble = FALSE;
  BOOL m_bImeOpen = FALSE;
  BOOL m_bCaretHidden = FALSE;
  int m_nClassifyFrom = 0;
  int m_nAutoScroll = 0;
  int m_nAutoScrollCol = 0;
  BOOL m_bTracking = FALSE;
  int m_nLastMouseX = 0;
  int m_nLastMouseY = 0;
  CEditHistory m_history;
  CStringList m_histSearchText{10};
  CStringList m_histSearchBinary{10};
  CStringList m_histReplaceText{10};
  CStringList m_histReplaceBinary{10};
  // Search state; a text search keeps a zero byte behind its last byte.
  BYTE m_searchData[kSearchDataMax + 1] = {};
  int m_nSearchLen = 0;
  BOOL m_bSearchBinary = FALSE;
  BYTE m_replaceData[kSearchDataMax] = {};
  int m_nReplaceLen = 0;
  int m_nSearchDir = 0;
};
