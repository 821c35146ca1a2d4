// A form: its controls, and saving it to a file and loading it from one.
#include "ole/FormFile.h"

#include "base/File.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "base/WinError.h"

CFormFile::~CFormFile() { RemoveAll(); }

void CFormFile::RemoveAll() {
  for (Control& c : m_controls) SafeRelease(c.pBag);
  m_controls.clear();
}

CPropertyBag* CFormFile::AddControl(LPCSTR lpszClass, LPCSTR lpszName) {
  Control c{CString(lpszClass), CString(lpszName), CPropertyBag::Create()};
  m_controls.push_back(c);
  return c.pBag;
}

CPropertyBag* CFormFile::FindControl(LPCSTR lpszName) const {
  for (const Control& c : m_controls)
    if (c.strName.CompareNoCase(lpszName) == 0) return c.pBag;
  return nullptr;
}

namespace {

// A form holds a few properties a control; anything this large is no form,
// and reading it whole would only exhaust the memory.
constexpr ULONGLONG kMaxFormFileBytes = 16u << 20;

template <class Path>
BOOL SaveFormTo(const CFormFile& form, Path lpszPath, CString* pstrError) {
  std::string text;
  if (!form.Format(&text)) {
    if (pstrError) *pstrError = "a value cannot be written as text";
    return FALSE;
  }
  // Written beside the old file and put in its place only when complete.
  BOOL written;
  try {
    written = WriteFileReplacing(lpszPath, [&text](CFile& file) {
      file.Write(text.data(), static_cast<UINT>(text.size()));
    });
  } catch (const CFileException&) {
    written = FALSE;
  }
  if (!written) {
    if (pstrError) *pstrError = "the form file cannot be written";
    return FALSE;
  }
  return TRUE;
}

template <class Path>
BOOL LoadFormFrom(CFormFile* form, Path lpszPath, CString* pstrError) {
  form->RemoveAll();
  auto fail = [pstrError](const char* text) {
    if (pstrError) *pstrError = text;
    return FALSE;
  };
  // CFile opens regular files only, without blocking on a pipe or a device.
  CFile file;
  CFileException e;
  if (!file.Open(lpszPath, CFile::modeRead, &e)) {
    return fail(e.m_lOsError == ERROR_INVALID_FUNCTION ? "the form file is not a regular file"
                                                       : "the form file cannot be opened");
  }
  std::string text;
  try {
    if (file.GetLength() > kMaxFormFileBytes) return fail("the form file is larger than 16 MiB");
    // Bounded even if the file grows while it is read.
    char buf[65536];
    while (UINT n = file.Read(buf, sizeof buf)) {
      text.append(buf, n);
      if (text.size() > kMaxFormFileBytes) return fail("the form file is larger than 16 MiB");
    }
  } catch (const CFileException&) {
    return fail("the form file cannot be read");
  }
  return form->Parse(text, pstrError);
}

}  // namespace

BOOL CFormFile::Save(LPCSTR lpszPath, CString* pstrError) const { return SaveFormTo(*this, lpszPath, pstrError); }

BOOL CFormFile::Save(LPCWSTR lpszPath, CString* pstrError) const { return SaveFormTo(*this, lpszPath, pstrError); }

BOOL CFormFile::Load(LPCSTR lpszPath, CString* pstrError) { return LoadFormFrom(this, lpszPath, pstrError); }

BOOL CFormFile::Load(LPCWSTR lpszPath, CString* pstrError) { return LoadFormFrom(this, lpszPath, pstrError); }
