// CHexEditWnd: the editor child window of the control. Its state is held in
// named private parts, each keeping its own rules: the view (CViewState: top
// row, selection, panes, digit), the typing state (CTypingState: the input
// method's remembered state, the classification point), the mouse tracking
// (CMouseTracking), the search state with its recent lists (CSearchState) and
// the history (CEditHistory); everything outside reads them through View(),
// Typing(), Mouse(), Search() and History() and changes them through the
// editor's operations. One behaviour per source file: HexEditWnd.cpp
// (creation, reset, routing), HexEditPaint.cpp (painting), HexEditCaret.cpp
// (caret and selection), HexEditNav.cpp (keys and caret moves),
// HexEditScroll.cpp (scrolling), HexEditMouse.cpp (mouse and auto-scroll),
// HexEditTyping.cpp (typing, deleting, the input method), HexEditEdit.cpp
// (the edit primitive), SjisClassify.cpp (classification),
// HexEditAccessible.cpp (what a screen reader is told); the commands in
// ../commands, read from its command table (CommandTable.h), and the search
// in ../search. The pure arithmetic is in ViewLayout.h and CaretStep.h, what
// a row shows in RowText.h.
#pragma once
#include <vector>

#include "base/StringList.h"
#include "search/Matcher.h"
#include "search/SearchData.h"
#include "search/SearchState.h"
#include "store/EditHistory.h"
#include "ui/Controls.h"
#include "ui/DC.h"
#include "ui/Wnd.h"
#include "view/GlyphFit.h"
#include "view/MouseTracking.h"
#include "view/SjisClass.h"
#include "view/TypingState.h"
#include "view/ViewLayout.h"
#include "view/ViewState.h"

class CTolvarCtrl;
class CHexEditAccessible;

constexpr UINT kHexEditId = 10001;
constexpr DWORD kHexEditStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;  // 0x50210000
constexpr UINT_PTR kAutoScrollTimer = 10001;
constexpr UINT kAutoScrollInterval = 30;  // ms

// Shown when an edit would make the data longer than the ceiling.
extern const char kEditCeilingText[];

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

  // The context menu and the commands it routes (../commands/ContextMenu.cpp),
  // both from the command table (../commands/CommandTable.h). Whether the
  // command nId can run now: the menu greys it, its key does nothing, and
  // the container's commands show it greyed.
  BOOL IsCommandEnabled(UINT nId);
  void ShowContextMenu(int x, int y);
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnContextMenu(CWnd* pWnd, CPoint pos) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The multi-byte text's classification (SjisClassify.cpp): the text
  // pane's code page's classifier; ClassifyAll classifies everything at
  // once, ClassifyAgainAll leaves it to be done as the cells are needed.
  const CCellClassifier& Classifier() const;
  void ClassifyAll();
  void ClassifyAgainAll() { m_typing.ClassifyAgainAll(); }
  void ClassifyRange(int& nFrom, int& nTo);
  int RestartPoint(int s) const;
  // The cells from r on changed: they are classified again when next needed.
  void ClassifyAgainFrom(int r) { m_typing.ClassifyAgainFrom(r); }
  // The input method's remembered state and the classification point.
  const CTypingState& Typing() const { return m_typing; }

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
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;

  // Keyboard navigation (HexEditNav.cpp).
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void MoveCaret(int n);
  void SwitchPane();
  // The cell at p is a later byte of a character of two or more bytes
  // (classified up to p first); only in the multi-byte mode and only inside
  // the data.
  bool IsSecondByteAt(int p);
  // The start of the character that holds p, and the first character start
  // from p on (the data's length at most).
  int CharStartAt(int p);
  int CharEndFrom(int p);
  // A selection moved onto whole characters: a collapsed one onto the start
  // of its character, the lower end back to a start, the higher end on to one.
  void AlignToCharacters(int* pAnchor, int* pCaret);
  // After the text's code page changed: a caret in the text pane onto whole
  // characters of the new one.
  void KeepToCharacters();

  // The commands that move and that walk the history (../commands).
  int GoToOffset(int nOffset);
  int SelectRange(int nStart, int nEnd);
  void Undo();
  void Redo();
  int CanUndo() const;
  int CanRedo() const;
  // The undo and redo records.
  const CEditHistory& History() const { return m_history; }

  // The find and replace engine on the search state (../commands/FindEngine.cpp).
  // With SearchWholeChars in the multi-byte text mode, a match that begins
  // or ends inside a character of the text pane does not count.
  MatchFilter WholeCharFilter();
  int FindMatch();
  int FindNext(BOOL bShowCaret, BOOL bMessage);
  BOOL ReplaceOne(BOOL bShowCaret, BOOL bMessage);
  int ReplaceAll(BOOL bInSelection, BOOL bMessage);
  CString GetSearchDataText() const;
  // A replace-all's matches (offsets in the data before it) replaced in one
  // change, recorded as one edit each (../commands/ReplaceAllBulk.cpp).
  BOOL ReplaceMatches(const std::vector<int>& matches);
  void SearchMessage(LPCSTR pszFormat, UINT nIcon, int nCount = -1);
  // The search state the dialogs leave and the engine and F3 use, with the
  // recent lists of the search boxes.
  CSearchState& Search() { return m_search; }
  const CSearchState& Search() const { return m_search; }
  // The search boxes (../search/SearchHistory.cpp): a box's text as data
  // (1 to 256 bytes, 0 for none, -1 refused after telling the user), and the
  // recent lists behind their drop-downs.
  int ParseSearchData(CComboBox* pBox, BOOL bText, BYTE* pOut);
  // The code page that text data is searched in.
  UINT SearchCodePage() const;
  void AddSearchHistory(CComboBox* pBox, const BYTE* pData, BOOL bHex, BOOL bSearch, int nLength);
  void FillSearchHistory(CComboBox* pBox, BOOL bHex, BOOL bSearch);
  // Keeps the n bytes a box gave in pDest (256 bytes, and one more for a
  // search) and records them in the box's recent list; a search also sets
  // the kind of the search data.
  void KeepBoxData(CComboBox* pBox, const BYTE* pBytes, int n, BOOL bText, BOOL bSearch, BYTE* pDest);

  // The jump and select-by-address dialogs (../commands/AddressCommands.cpp).
  void RunJumpDialog();
  void RunSelectDialog();
  // The find and replace dialogs run as commands (../search/FindDialogCommand.cpp,
  // ReplaceDialogCommand.cpp).
  void RunFindDialog();
  void RunReplaceDialog();
  void StepHistory(bool bUndo);
  // After an undo or redo at p: the change shown (its rows, or the view
  // centred on it) and the caret at p.
  void ShowHistoryChange(int p);

  // The one way the data changes (HexEditEdit.cpp): nOldLen bytes at nOffset
  // replaced by nNewCells cells, which get their not-printable flag here.
  // nNewCells, or negative after the ceiling message. It neither repaints nor
  // moves the caret.
  int ReplaceRange(int nOffset, CELL* pCells, int nOldLen, int nNewCells, BOOL bRecord);
  // After a successful edit: classification from r, the rows from r to the
  // end of the view repainted with the caret hidden.
  void RepaintFrom(int r);

  // Typing, deleting and the input method (HexEditTyping.cpp).
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void TypeHexDigit(int d);
  void TypeTextChar(UINT ch);
  // Typed or pasted code page 932 cells in the text pane's other code page;
  // false, with the cells as they were, when it has no place for one of the
  // characters.
  bool ConvertTypedText(std::vector<CELL>* pCells) const;
  void DeleteChar(BOOL bBackspace);
  void UpdateInsertMode();
  void SetInputPane(BOOL bTextPane);
  void SetImePosition(int x, int y);
  // The input method as the pane wants it: the text pane's remembered state,
  // or closed (remembering what it was) in the hexadecimal pane.
  void ApplyImeForPane(BOOL bTextPane);

  // The mouse (HexEditMouse.cpp).
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void AutoScrollStep();
  // The left button's drag and its auto-scroll.
  const CMouseTracking& Mouse() const { return m_mouse; }

  // Scrolling (HexEditScroll.cpp).
  void ScrollRows(CDC* pDC, int n, BOOL bCaret);
  void ScrollRows(int n, BOOL bCaret);
  void ScrollToSelStart(CDC* pDC);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  // The visible rows repainted with the top row as it now is.
  void RedrawView(CDC* pDC);
  // The view moved to start at nTopRow: every visible row repainted and the
  // scroll bar set, no pixels moved, the caret left to the caller.
  void ScrollTo(CDC* pDC, int nTopRow);
  void ScrollTo(int nTopRow);
  // The last visible row is cut off and is the row of offset p.
  bool IsOnPartialLastRow(int p) const;

  // The clipboard (commands/ClipboardCopy.cpp, commands/ClipboardPaste.cpp):
  // the selection out in the private format or as a dump text, either in.
  int Copy();
  int Cut();
  int DumpCopy();
  int Paste();
  BOOL CanPaste();
  int ReplaceSelection(CELL* pCells, int nCount);
  int GetBytes(int nOffset, int nLen, BYTE* pDest) const;

  // Screen readers (HexEditAccessible.cpp): the object WM_GETOBJECT hands
  // out, made when first asked for and let go with the editor.
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  void ReleaseAccessible();

  // Layout numbers of the control this view belongs to.
  ViewMetrics Metrics() const;
  int VisibleRows() const;
  int DataLength() const;
  int SelStart() const { return m_view.SelStart(); }
  int SelEnd() const { return m_view.SelEnd(); }

  // Where the view stands: top row, selection, panes, digit.
  const CViewState& View() const { return m_view; }
  // There is no text pane to hold the caret, and no window yet to draw it in.
  void LeaveTextPane() { m_view.LeaveTextPane(); }
  // The caret onto the low or the high digit of its byte, where it is shown.
  void SetCaretDigit(BOOL bLowDigit);

  CTolvarCtrl* const m_pCtrl;
 private:
  CViewState m_view;
  CEditHistory m_history;
  CTypingState m_typing;
  CMouseTracking m_mouse;
  CSearchState m_search;
  CGlyphFit m_glyphFit;  // what the painting may draw in one call
  CHexEditAccessible* m_pAccessible = nullptr;
};
