/*
 * Checks how a module file is read, loaded and released through the platform's Win32-style calls,
 * mostly against a sample module copied into a temporary drive C:. The fixture lays out the module
 * beside its helper library and names a marker file through the environment, so a test can tell
 * whether module code has run. Some tests read version data or sections straight from the file;
 * others load the module, look things up through its handle and count loads. Failure checks
 * compare the last error as well as the return value. The last test needs no fixture and asks
 * about the running program itself.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/Module.h"
#include "base/ModuleImage.h"
#include "base/Paths.h"
#include "base/Resource.h"
#include "base/Version.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace {

const char kFolder[] = "C:\\Program Files\\Pelmora";
const char kModule[] = "C:\\Program Files\\Pelmora\\Sample.ocx";

// Places the sample module and the library it needs in a folder of drive C:,
// as the installer does.
class ModuleTest : public ::testing::Test {
 protected:
  // The marker variable has to be set before a test loads the module, since ModuleCodeRan looks
  // for the file at exactly that path. m_prefix is a member and so already exists when this runs.
  void SetUp() override {
    std::filesystem::create_directories(PathToNative(kFolder));
    std::filesystem::copy_file(SAMPLE_MODULE, PathToNative(kModule));
    std::filesystem::copy_file(SAMPLE_HELPER, PathToNative(kFolder) + "/libsamplehelper.so");
    setenv("SAMPLE_MODULE_MARKER", (m_prefix / "marker").c_str(), 1);
  }
  // The environment belongs to the whole process, so a later test would otherwise inherit a path
  // into a prefix that is gone.
  void TearDown() override { unsetenv("SAMPLE_MODULE_MARKER"); }
  bool ModuleCodeRan() const { return std::filesystem::exists(m_prefix / "marker"); }

  CTempPrefix m_prefix;
};

// Returns the text up to its first NUL, or "<missing>" when the lookup fails, which keeps an
// absent value apart from an empty one. On failure *len keeps its earlier value; on success it
// counts the terminator too.
std::string Query(const void* block, const std::string& path, UINT* len = nullptr) {
  void* p = nullptr;
  UINT n = 0;
  if (!VerQueryValue(block, path.c_str(), &p, &n)) return "<missing>";
  if (len) *len = n;
  return static_cast<const char*>(p);
}

TEST_F(ModuleTest, VersionInformationIsReadFromTheFileWithoutLoadingIt) {
  // Starts at 1 so that the 0 expected below proves the call wrote to it.
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSize(kModule, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfo(kModule, 0, size, block.data()));
  // One byte short is refused outright, not cut. The queries below go on using the same block, so
  // the refused call must leave its contents intact.
  EXPECT_FALSE(GetFileVersionInfo(kModule, 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // The reader of the about box: the translation, then the texts of that table.
  void* p = nullptr;
  UINT n = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &p, &n));
  ASSERT_EQ(n, 4u);
  const WORD* words = static_cast<const WORD*>(p);
  char key[16];
  // The four bytes are two WORDs, language first: 0x0411 and 0x04b0, each padded to four hex
  // digits, give the table name 041104b0.
  std::snprintf(key, sizeof key, "%04x%04x", words[0], words[1]);
  EXPECT_STREQ(key, "041104b0");
  std::string table = std::string("\\StringFileInfo\\") + key + "\\";
  UINT len = 0;
  EXPECT_EQ(Query(block.data(), table + "ProductName", &len), "Sample ActiveX ｺﾝﾄﾛｰﾙ");
  EXPECT_EQ(len, std::strlen("Sample ActiveX ｺﾝﾄﾛｰﾙ") + 1);
  EXPECT_EQ(Query(block.data(), table + "FileVersion"), "1, 1, 2, 1");
  // The name is in lower case on purpose: lookup ignores case.
  EXPECT_EQ(Query(block.data(), table + "legalcopyright"), "Copyright (C) Pelmora 2026");
  EXPECT_EQ(Query(block.data(), table + "OLESelfRegister", &len), "");
  EXPECT_EQ(len, 1u);
  EXPECT_EQ(Query(block.data(), table + "Comments"), "<missing>");
  EXPECT_EQ(Query(block.data(), "\\StringFileInfo\\040904b0\\ProductName"), "<missing>");

  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &p, &n));
  ASSERT_EQ(n, sizeof(VS_FIXEDFILEINFO));
  const VS_FIXEDFILEINFO* fixed = static_cast<const VS_FIXEDFILEINFO*>(p);
  EXPECT_EQ(fixed->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
  // The high half of each DWORD comes first: 0x00010001 and 0x00020001 read as 1, 1, 2, 1, the
  // same as the FileVersion text above.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00020001u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  EXPECT_FALSE(ModuleCodeRan());
  EXPECT_EQ(GetModuleHandle("Sample.ocx"), nullptr);
}

TEST_F(ModuleTest, FilesWithoutVersionInformation) {
  WriteNativeFile(PathToNative(kFolder) + "/Tolvar.hlp", "not a module");
  struct Case {
    std::string path;
    DWORD error;
  };
  // Each file fails at a different stage: no file, a file that is no module, and a real library
  // without version data. Each stage has its own error code.
  const Case cases[] = {
      {"C:\\Program Files\\Pelmora\\Missing.ocx", ERROR_FILE_NOT_FOUND},
      {"C:\\Program Files\\Pelmora\\Tolvar.hlp", ERROR_RESOURCE_DATA_NOT_FOUND},
      {"C:\\Program Files\\Pelmora\\libsamplehelper.so", ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSize(c.path.c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(ModuleTest, LoadedByPathItsExportsAndResourcesAreFound) {
  HMODULE h = LoadLibraryEx(kModule, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(h, nullptr) << GetLastError();
  EXPECT_TRUE(ModuleCodeRan());
  // A loaded module is found by its bare name in any case as well as by its full path.
  EXPECT_EQ(GetModuleHandle("sample.OCX"), h);
  EXPECT_EQ(GetModuleHandle(kModule), h);

  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, "SampleAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  struct Missing {
    const char* name;
  };
  for (const char* name : {"DllRegisterServer", "SampleHelperTwice"}) {
    SCOPED_TRACE(name);  // the second belongs to the helper, not to the module
    // Cleared first so that a code left by an earlier call cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(h, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  }

  char path[MAX_PATH];
  EXPECT_EQ(GetModuleFileName(h, path, sizeof path), std::strlen(kModule));
  EXPECT_STREQ(path, kModule);

  char text[64];
  EXPECT_EQ(LoadString(h, 1, text, sizeof text), 14);
  EXPECT_STREQ(text, "Sample Control");
  // The module finds its own strings through its own handle.
  auto own = reinterpret_cast<int (*)(unsigned, char*, int)>(GetProcAddress(h, "SampleOwnString"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own(2, text, sizeof text), 8);
  EXPECT_STREQ(text, "サンプル");
  HRSRC tlb = FindResource(h, MAKEINTRESOURCE(1), "TYPELIB");
  ASSERT_NE(tlb, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(h, tlb))), 4), "MSFT");
  // The program's resources are not the module's.
  EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(1), "TYPELIB") != nullptr, true);
  // Both modules hold a TYPELIB with id 1, so only differing data addresses show that each handle
  // reaches its own copy.
  EXPECT_NE(LockResource(LoadResource(nullptr, FindResource(nullptr, MAKEINTRESOURCE(1), "TYPELIB"))),
            LockResource(LoadResource(h, tlb)));

  // A second load returns the same handle and adds to its count. Two loads need two frees: after
  // the first the module is still found, after the second it is not, and a third is refused.
  HMODULE again = LoadLibrary(kModule);
  EXPECT_EQ(again, h);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_EQ(GetModuleHandle("Sample.ocx"), h);  // one load is still held
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandle("Sample.ocx"), nullptr);
  EXPECT_FALSE(FreeLibrary(h));
}

TEST_F(ModuleTest, TheModulesOwnFolderIsSearchedOnlyWhenAsked) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryEx(kModule, nullptr, 0), nullptr);  // its helper is nowhere else
  // The module file itself exists; a library it depends on that cannot be found gives the same
  // code as a missing module.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  HMODULE h = LoadLibraryExA(kModule, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);  // as the uninstaller calls it
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ModuleTest, LoadFailuresSetTheirCodes) {
  WriteNativeFile(PathToNative(kFolder) + "/Fake.ocx", "MZ not really a module");
  struct Case {
    const char* path;
    DWORD error;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Pelmora\\Missing.ocx", ERROR_MOD_NOT_FOUND},
      {"C:\\No Such Folder\\Tolvar.ocx", ERROR_MOD_NOT_FOUND},
      {"Q:\\Tolvar.ocx", ERROR_MOD_NOT_FOUND},  // a drive that is not mapped
      {"C:\\Program Files\\Pelmora\\Fake.ocx", ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetLastError(0);
    HMODULE h = LoadLibraryEx(c.path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_EQ(h, nullptr);
    // The uninstaller tests the handle against 32.
    EXPECT_LT(reinterpret_cast<UINT_PTR>(h), 32u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(GetModuleHandle("Missing.ocx"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTest, SectionSizesBeyondTheFileAreNotBelieved) {
  // The module's resource section made to claim almost 1 GiB: the readers
  // neither allocate that nor read past the file.
  std::string bytes = ReadNativeFile(PathToNative(kModule));
  Elf64_Ehdr eh;
  ASSERT_GE(bytes.size(), sizeof eh);
  std::memcpy(&eh, bytes.data(), sizeof eh);
  ASSERT_LE(eh.e_shoff + eh.e_shnum * sizeof(Elf64_Shdr), bytes.size());
  // Points into bytes itself, so the patch below changes the copy to be written. Headers are 64
  // bytes each: number 3 starts 192 bytes after e_shoff.
  auto header = [&](size_t i) { return bytes.data() + eh.e_shoff + i * sizeof(Elf64_Shdr); };
  Elf64_Shdr strs;
  std::memcpy(&strs, header(eh.e_shstrndx), sizeof strs);
  bool patched = false;
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, header(i), sizeof sh);
    // sh_name is an offset into the section name table, whose own header is number e_shstrndx.
    if (std::strcmp(bytes.c_str() + strs.sh_offset + sh.sh_name, ".tolvar_resources") != 0) continue;
    sh.sh_size = (1u << 30) - 8;
    std::memcpy(header(i), &sh, sizeof sh);
    patched = true;
  }
  // Without a patched header the forged file would equal the original and the test would prove
  // nothing about sizes.
  ASSERT_TRUE(patched);
  const char kForged[] = "C:\\Program Files\\Pelmora\\Forged.ocx";
  WriteNativeFile(PathToNative(kForged), bytes);
  tolvar_mod::SectionPlace place;
  EXPECT_FALSE(tolvar_mod::FindSection(PathToNative(kForged), ".tolvar_resources", &place));
  std::string section;
  EXPECT_FALSE(tolvar_mod::ReadSection(PathToNative(kForged), ".tolvar_resources", &section));
  EXPECT_TRUE(section.empty());
  DWORD handle = 0;
  EXPECT_EQ(GetFileVersionInfoSize(kForged, &handle), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST(Module, TheProgramIsTheNullHandlesModule) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  std::string expected = PathToWindows(std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(path, expected);
  EXPECT_EQ(GetModuleHandle(nullptr), GetThisModuleHandle());
  // The address of a platform function leads to the library that holds it, not to the program
  // calling it.
  EXPECT_EQ(GetModuleHandleOfAddress(reinterpret_cast<const void*>(&GetModuleFileName)),
            GetModuleHandle("libtolvarplatform.so.1"));
  // A buffer that is too small: cut, terminated, the result is its size.
  char small[8];
  // Eight bytes hold seven characters and the terminator, yet the result is 8, so a result equal
  // to the buffer size signals a cut path.
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), expected.substr(0, 7));
}

}  // namespace
