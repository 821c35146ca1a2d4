// Everything of platform/base at once.
#pragma once
#include "base/CodePage.h"
#include "base/File.h"
#include "base/FileSystem.h"
#include "base/GlobalMem.h"
#include "base/MessageBox.h"
#include "base/Object.h"
#include "base/Paths.h"
#include "base/PtrList.h"
#include "base/String.h"
#include "base/StringList.h"
#include "base/WinError.h"
#include "base/WinTypes.h"
