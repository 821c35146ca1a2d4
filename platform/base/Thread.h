// The calling thread's identifier, as the original platform's kernel gives it.
#pragma once
#include "base/WinTypes.h"

// A small number, unique for the life of the process, never 0.
DWORD GetCurrentThreadId();
