/*
 * Answers message boxes in place of a user and keeps a copy of what they said. Intercept is a
 * static function, so it finds the live recorder through one atomic pointer. Recorders nest: a new
 * one saves the outer recorder and the earlier interceptor, and its destructor puts both back, so
 * they must end in reverse order of creation.
 */
#include "testkit/MessageBoxRecorder.h"

#include <atomic>

namespace {
std::atomic<CMessageBoxRecorder*> g_active{nullptr};
}

CMessageBoxRecorder::CMessageBoxRecorder(int nAnswer) : m_nAnswer(nAnswer) {
  m_pOuter = g_active.exchange(this);
  m_pfnPrevious = SetMessageBoxInterceptor(&CMessageBoxRecorder::Intercept);
}

CMessageBoxRecorder::~CMessageBoxRecorder() {
  g_active.store(m_pOuter);
  SetMessageBoxInterceptor(m_pfnPrevious);
}

void CMessageBoxRecorder::QueueAnswer(int nAnswer) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_queued.push_back(nAnswer);
}

std::vector<RecordedMessageBox> CMessageBoxRecorder::Boxes() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_boxes;
}

size_t CMessageBoxRecorder::Count() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_boxes.size();
}

void CMessageBoxRecorder::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_boxes.clear();
}

int CMessageBoxRecorder::Intercept(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  CMessageBoxRecorder* self = g_active.load();
  if (!self) return DefaultMessageBoxResult(uType);
  std::lock_guard<std::mutex> lock(self->m_lock);
  // A null text or caption is kept as an empty string, since std::string cannot be built from a
  // null pointer.
  self->m_boxes.push_back({lpText ? lpText : "", lpCaption ? lpCaption : "", uType});
  if (!self->m_queued.empty()) {
    int a = self->m_queued.front();
    self->m_queued.pop_front();
    return a;
  }
  return self->m_nAnswer ? self->m_nAnswer : DefaultMessageBoxResult(uType);
}
