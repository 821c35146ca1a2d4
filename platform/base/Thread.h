// The calling thread's identifier, as the original platform's kernel gives it.
#pragma once
#include "base/WinTypes.h"

// A small number, unique for the life of the process, never 0.
DWORD GetCurrentThreadId();

// Results and the endless timeout of the waiting functions.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
