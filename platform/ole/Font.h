// The standard font object: a font description (face, size in points as a
// currency value, weight, character set, styles) that a control holds and a
// container edits through its dispatch interface (IFontDisp) or IFont, and
// that saves itself into a property bag or a stream.
#pragma once
#include "ole/OleObject.h"
#include "ole/Persist.h"

inline constexpr IID IID_IFont = {0xBEF6E002, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
inline constexpr IID IID_IFontDisp = {0xBEF6E003, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
inline constexpr CLSID CLSID_StdFont = {0x0BE35203, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700

struct FONTDESC {
  UINT cbSizeofstruct;
  LPOLESTR lpstrName;
  CY cySize;
  SHORT sWeight;
  SHORT sCharset;
  BOOL fItalic;
  BOOL fUnderline;
  BOOL fStrikethrough;
};
typedef FONTDESC* LPFONTDESC;

// Setting Bold gives the weight 700 or 400; Bold reads TRUE from weight 600 up.
// Every change is told to the sinks given to AdviseFontChanges.
struct IFont : public IUnknown {
  STDMETHOD(get_Name)(BSTR* pName) PURE;
  STDMETHOD(put_Name)(BSTR name) PURE;
  STDMETHOD(get_Size)(CY* pSize) PURE;
  STDMETHOD(put_Size)(CY size) PURE;
  STDMETHOD(get_Bold)(BOOL* pBold) PURE;
  STDMETHOD(put_Bold)(BOOL bold) PURE;
  STDMETHOD(get_Italic)(BOOL* pItalic) PURE;
  STDMETHOD(put_Italic)(BOOL italic) PURE;
  STDMETHOD(get_Underline)(BOOL* pUnderline) PURE;
  STDMETHOD(put_Underline)(BOOL underline) PURE;
  STDMETHOD(get_Strikethrough)(BOOL* pStrikethrough) PURE;
  STDMETHOD(put_Strikethrough)(BOOL strikethrough) PURE;
  STDMETHOD(get_Weight)(SHORT* pWeight) PURE;
  STDMETHOD(put_Weight)(SHORT weight) PURE;
  STDMETHOD(get_Charset)(SHORT* pCharset) PURE;
  STDMETHOD(put_Charset)(SHORT charset) PURE;
  STDMETHOD(Clone)(IFont** ppFont) PURE;
  // S_OK when both describe the same font.
  STDMETHOD(IsEqual)(IFont* pFontOther) PURE;

 protected:
  ~IFont() = default;
};
typedef IFont* LPFONT;
typedef IDispatch IFontDisp;
typedef IFontDisp* LPFONTDISP;

// A new font object from the description; E_POINTER without one.
HRESULT OleCreateFontIndirect(LPFONTDESC lpFontDesc, REFIID riid, LPVOID* lplpvObj);

// Ours, in place of the connection point the original offers: the sink's
// OnChanged hears every property change of the font. The cookie undoes it.
HRESULT AdviseFontChanges(IFont* pFont, IPropertyNotifySink* pSink, DWORD* pdwCookie);
HRESULT UnadviseFontChanges(IFont* pFont, DWORD dwCookie);

// The logical height (negative: character height) of a size in points at 96
// dots per inch, rounded half away from zero as MulDiv rounds: 11 points give -15.
LONG FontHeightFromSize(CY cySize);
