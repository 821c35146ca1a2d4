// The text form file: the controls of a form, each as one block with its
// class, its name and its property bag; objects (a font) as nested blocks.
// UTF-8, one property a line, so that a person can read and edit it:
//
//   TolvarForm 1
//   Begin TOLVAR.TolvarCtrl.1 Tolvar1
//      _ExtentX        =   2646
//      FixBackColor    =   8454143
//      ReadOnly        =   -1  'True
//      BeginProperty DispFont {0BE35203-8F91-11CE-9DE3-00AA004BB851}
//         Name            =   "ＭＳ 明朝"
//         Size            =   11.25
//      EndProperty
//   End
//
// Values are integers, decimals (currency, exactly, when at most four places
// and within its range; else doubles), or texts in double quotes with "" for
// a quote; &H… is read as hexadecimal; anything after a ' is a comment. What
// Format writes, Parse reads back as the same values.
#pragma once
#include <string>
#include <vector>

#include "base/String.h"
#include "ole/PropertyBag.h"

class CFormFile {
 public:
  struct Control {
    CString strClass;  // ProgID
    CString strName;
    CPropertyBag* pBag;
  };

  CFormFile() = default;
  ~CFormFile();
  CFormFile(const CFormFile&) = delete;
  CFormFile& operator=(const CFormFile&) = delete;

  // A new control block at the end; the bag stays the form's.
  CPropertyBag* AddControl(LPCSTR lpszClass, LPCSTR lpszName);
  int GetCount() const { return static_cast<int>(m_controls.size()); }
  const Control& GetControl(int i) const { return m_controls[static_cast<size_t>(i)]; }
  // The bag of the control with that name, or null.
  CPropertyBag* FindControl(LPCSTR lpszName) const;
  void RemoveAll();

  // FALSE when the form holds what the text cannot give back the same: a
  // text with a line break, a double that is not finite, a name that is not
  // a word of letters, digits, '_' and '.' (or outside code page 932 for
  // classes and controls), blocks nested too deep.
  BOOL Format(std::string* pText) const;
  // FALSE for text that is not a form file; the form is then empty and
  // *pstrError tells the line and what is wrong.
  BOOL Parse(const std::string& text, CString* pstrError = nullptr);

  // Paths in either form (Paths.h), code page 932 or wide. FALSE when the
  // file cannot be written or read, or does not parse; Load refuses what is
  // not a regular file and forms larger than 16 MiB.
  BOOL Save(LPCSTR lpszPath, CString* pstrError = nullptr) const;
  BOOL Save(LPCWSTR lpszPath, CString* pstrError = nullptr) const;
  BOOL Load(LPCSTR lpszPath, CString* pstrError = nullptr);
  BOOL Load(LPCWSTR lpszPath, CString* pstrError = nullptr);

 private:
  std::vector<Control> m_controls;
};
