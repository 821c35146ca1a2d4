// Captures every message box of the process while it lives and answers it:
// with queued answers first, then with the fixed answer (0 = the box's
// default button).
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "base/MessageBox.h"

struct RecordedMessageBox {
  std::string text;     // code page 932 bytes
  std::string caption;  // code page 932 bytes
  UINT type = 0;
};

class CMessageBoxRecorder {
 public:
  explicit CMessageBoxRecorder(int nAnswer = 0);
  ~CMessageBoxRecorder();
  CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
  CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

  void SetAnswer(int nAnswer) { m_nAnswer = nAnswer; }
  void QueueAnswer(int nAnswer);
  std::vector<RecordedMessageBox> Boxes() const;
  size_t Count() const;
  void Clear();

 private:
  static int Intercept(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

  mutable std::mutex m_lock;
  std::vector<RecordedMessageBox> m_boxes;
  std::deque<int> m_queued;
  int m_nAnswer;
  MESSAGEBOXPROC m_pfnPrevious;
  CMessageBoxRecorder* m_pOuter;
};
