// Files in the manner of the class library. Names are code page 932 bytes or
// wide (UTF-16) text, in Windows form (mapped through the prefix's drives) or
// native.
//
// Failing operations throw CFileException by value.
#pragma once
#include "base/FileException.h"
#include "base/Object.h"
#include "base/String.h"
#include "base/WinTypes.h"

class CFile : public CObject {
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  CFile() = default;
  // Opens or throws.
  CFile(LPCSTR lpszFileName, UINT nOpenFlags);
  CFile(LPCWSTR lpszFileName, UINT nOpenFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  // Closes without throwing.
  ~CFile() override;

  // Only regular files open: a folder, a device or a pipe is refused, so that
  // a read never blocks and a length is always known. FALSE on failure, with
  // the cause in *pError and in GetLastError.
  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // The same for a wide name, which reaches the file system as it is; a name
  // that has no native form is refused (ERROR_INVALID_NAME).
  BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual UINT Read(void* lpBuf, UINT nCount);
  // Writes every byte or throws (a full disk or a file-size limit: diskFull).
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual void SetLength(ULONGLONG dwNewLen);
  // Forces written data to the storage device.
  virtual void Flush();
  virtual void Close();
  // Closes, ignoring any error.
  virtual void Abort();

  // Ours: takes over an open descriptor of a regular file (closing any file
  // open before); the name is for messages only.
  void AttachNative(int fd, LPCSTR lpszFileName);

  CString GetFilePath() const { return m_strFileName; }
  BOOL IsOpen() const { return m_fd >= 0; }

  static void Remove(LPCSTR lpszFileName);
  static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);

 protected:
  BOOL OpenNative(const std::string& native, DWORD dwPathError, UINT nOpenFlags, CFileException* pError);

  int m_fd = -1;
  CString m_strFileName;
};
