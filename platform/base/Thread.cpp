/*
 * Numbers threads from 1, in the order they first ask.
 */
#include "base/Thread.h"

#include <atomic>

DWORD GetCurrentThreadId() {
  static std::atomic<DWORD> s_next{1};
  thread_local DWORD t_id = s_next++;
  return t_id;
}
