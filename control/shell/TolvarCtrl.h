// CTolvarCtrl: the embeddable binary editor as an automation object. It owns
// the data (CByteBuffer) and the display properties; the editor child window
// that does the interactive editing (m_pEdit) comes with the control's window.
#pragma once
#include "shell/TolvarFactory.h"
#include "ole/OleControl.h"
#include "shell/TolvarIds.h"
#include "store/ByteBuffer.h"
#include "view/SjisClass.h"  // TypTextEncode: only zero and the sign count
#include "view/TextCodePage.h"

class CHexEditWnd;

// Dispatch ids of _DTolvar: positions in the interface.
enum {
  dispidFixBackColor = 1,
  dispidFixForeColor,
  dispidEditBackColor,
  dispidEditForeColor,
  dispidEditCurColor,
  dispidDispFont,
  dispidSelStart,
  dispidSelEnd,
  dispidModified,
  dispidDataLength,
  dispidReadOnly,
  dispidPopupMenu,
  dispidUndoBufSize,
  dispidUndoMax,
  dispidTextEncode,
  dispidGetData,
  dispidGetSelData,
  dispidSetSelData,
  dispidSetData,
  dispidLoadFrom,
  dispidSaveAs,
  dispidSelect,
  dispidTextCodePage,
  dispidSearchWholeChars
};

// Dispatch ids of _DTolvarEvents.
enum { eventidSelChange = 1, eventidChange = 2 };

// The descriptions of the control's own errors.
extern const char kNotByteArrayText[];
extern const char kFileOpenText[];
extern const char kNoWindowText[];
extern const char kBadCodePageText[];

class CTolvarCtrl : public COleControl {
 public:
  CTolvarCtrl();
  ~CTolvarCtrl() override;
  static COleControl* CreateObject();
  static CTolvarCtrlFactory factory;
  static constexpr DWORD kMiscStatus = 0x20191;

  // Also answers the diagnostic interface (TolvarDiag.h).
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
  const AFX_DISPMAP& GetDispatchMap() const override;
  // The base's Invoke as one batch of events (TolvarCtrlEvents.cpp).
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  STDMETHOD(GetClassID)(CLSID* pClassID) override;
  HRESULT GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib) override;
  using COleControl::GetTypeInfoCount;
  UINT GetTypeInfoCount() override;
  using COleControl::GetMiscStatus;
  DWORD GetMiscStatus() override;
  UINT GetUserTypeNameID() override;
  void DoPropExchange(CPropExchange* pPX) override;
  void OnResetState() override;
  void OnFontChanged() override;
  // The editor's commands for the container (TolvarCtrlCommands.cpp,
  // shell/TolvarCommands.h).
  const AFX_OLECMDMAP_ENTRY* GetCommandMap() const override;
  BOOL IsCommandEnabled(UINT nID) override;
  void OnExecCommand(UINT nID) override;

  // The editor's one way of changing the data (flags first, then the buffer).
  int ReplaceData(int nStart, const CELL* pCells, int nDelete, int nInsert);
  // The same for nCount replacements made as one (a replace-all): the new
  // length, or -1.
  int ReplaceDataEach(const int* pAt, int nCount, int nDelete, const CELL* pCells, int nInsert);

  // ---- events (TolvarCtrlEvents.cpp) ----
  // What a user command or an automation call changes is gathered while it
  // runs and fired once when it ends: SelChange when the anchor or the caret
  // is not where it was last told, Change when the data changed. Batches
  // nest (a key whose command opens a dialog); the outermost one fires, and
  // so does one that is a command of its own at any depth (an automation
  // call, a button of a dialog that works while open). Nothing is fired
  // while painting: the paint messages open no batch.
  class CEventBatch {
   public:
    explicit CEventBatch(CTolvarCtrl* pCtrl, bool bOwnCommand = false);
    ~CEventBatch();
    CEventBatch(const CEventBatch&) = delete;
    CEventBatch& operator=(const CEventBatch&) = delete;

   private:
    CTolvarCtrl* m_pCtrl;
    bool m_bOwnCommand;
  };
  // The data changed: Change goes out when the batch ends.
  void NoteDataChange() { m_bDataChanged = TRUE; }
  // A new editor starts with nothing to tell: empty data, the caret at 0.
  void ForgetEvents();

  // ---- the control's window (TolvarCtrlWnd.cpp) ----
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  // The editor window placed in a client area of cx by cy.
  void PlaceEditor(int cx, int cy, bool bSizeChange);
  void RenewEditor(bool bMake);  // the one place where m_pEdit is made and deleted
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnDestroy() override;
  void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The address column's rows of the offsets nFrom..nTo (negative: all
  // visible rows), painted level with the editor's rows.
  void DrawAddresses(int nFrom, int nTo);
  // Moves the address column's pixels by n rows with the editor's.
  void ScrollAddresses(int n);
  // The typing mode as the header shows it: "書禁", "上書" or "挿入".
  LPCSTR ModeText() const;
  // ModeText at (1, 1), with the selected font and colours.
  void DrawModeIndicator(CDC* pdc);

  // ---- automation members ----
  OLE_COLOR GetFixBackColor();
  void SetFixBackColor(OLE_COLOR nNewValue);
  OLE_COLOR GetFixForeColor();
  void SetFixForeColor(OLE_COLOR nNewValue);
  OLE_COLOR GetEditBackColor();
  void SetEditBackColor(OLE_COLOR nNewValue);
  OLE_COLOR GetEditForeColor();
  void SetEditForeColor(OLE_COLOR nNewValue);
  OLE_COLOR GetEditCurColor();
  void SetEditCurColor(OLE_COLOR nNewValue);
  LPFONTDISP GetDispFont();
  void SetDispFont(LPFONTDISP newValue);
  LONG GetSelStart();
  LONG GetSelEnd();
  BOOL GetModified();
  LONG GetDataLength();
  BOOL GetReadOnly();
  void SetReadOnly(BOOL bNewValue);
  BOOL GetPopupMenu();
  void SetPopupMenu(BOOL bNewValue);
  SHORT GetUndoBufSize();
  void SetUndoBufSize(SHORT nNewValue);
  SHORT GetUndoMax();
  void SetUndoMax(SHORT nNewValue);
  LONG GetTextEncode();
  void SetTextEncode(LONG nNewValue);
  // The code page of the multi-byte text mode: 932, 51932 or 65001; any
  // other value is refused and the property keeps its value.
  LONG GetTextCodePage();
  void SetTextCodePage(LONG nNewValue);
  BOOL GetSearchWholeChars();
  void SetSearchWholeChars(BOOL bNewValue);
  LONG GetData(const VARIANT& ByteArray, LONG GetSize);
  LONG GetSelData(const VARIANT& ByteArray);
  LONG SetSelData(const VARIANT& ByteArray, LONG SetSize);
  LONG SetData(const VARIANT& ByteArray, LONG SetSize);
  // The path arrives wide, so every name reaches the file system as it is.
  LONG LoadFrom(LPCWSTR strFile);
  LONG SaveAs(LPCWSTR strFile);
  LONG Select(LONG SelStart, LONG SelEnd);
  void AboutBox();

  // The font metrics from the font now held (lfHeight -15: 15, 8, 17).
  void RecalcMetrics();

  OLE_COLOR m_fixBackColor = 0;
  OLE_COLOR m_fixForeColor = 0;
  OLE_COLOR m_editBackColor = 0;
  OLE_COLOR m_editForeColor = 0;
  OLE_COLOR m_editCurColor = 0;
  CByteBuffer m_buffer;
  CFontHolder m_dispFont;
  BOOL m_bModified;
  LONG m_nUndoBufSize = 1;
  SHORT m_nUndoMax = 16;
  BOOL m_bPopupMenu = TRUE;
  BOOL m_bReadOnly = FALSE;
  LONG m_nTextEncode = ENCODE_SJIS;
  LONG m_nTextCodePage = CODEPAGE_SJIS;
  BOOL m_bSearchWholeChars = FALSE;
  BOOL m_bOverwrite;
  int m_nCharWidth = 0;
  int m_nLineHeight = 0;
  int m_nHeaderHeight = 0;
  int m_nVisibleRows = 1;
  CHexEditWnd* m_pEdit;

 private:
  // The byte-array argument's data area and size in bytes, or the error.
  BYTE* ByteArrayOf(const VARIANT& ByteArray, LONG* pnSize);
  // The members that work on the editor's view raise this until the control's
  // window has created its editor.
  [[noreturn]] void ThrowNoEditor();
  // The view after the whole data was replaced: reset and repainted.
  void ResetEditor();
  // After a load that failed part way: what was read stays, the view starts anew.
  void ResetAfterPartialLoad();
  void FirePendingEvents();

  int m_nBatchDepth = 0;
  BOOL m_bDataChanged = FALSE;
  // The anchor and caret that SelChange last told (or that the editor started with).
  int m_nToldAnchor = 0;
  int m_nToldCaret = 0;
};
