#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Module.h"
#include "base/Resource.h"
#include "base/WinError.h"
#include "ui/WinUser.h"
#include "testkit/TempFolder.h"

namespace {

std::string SourceFile(const char* name) {
  return ReadNativeFile(std::string(MODULE_TEST_SOURCES) + "/" + name);
}

std::string Bytes(HMODULE h, HRSRC r) {
  return std::string(static_cast<const char*>(LockResource(LoadResource(h, r))), SizeofResource(h, r));
}

// The program's own resources, found with the null handle by every form of
// type and id.
TEST(Resources, FoundByTypeAndIdInTheProgramsFile) {
  const std::string payload = SourceFile("payload.bin");
  struct Case {
    LPCSTR name;
    LPCSTR type;
    const char* what;
  };
  const Case cases[] = {
      {MAKEINTRESOURCE(131), "INSTALL_RESOURCE", "custom type by name, id by number"},
      {"#131", "install_resource", "id as #number, type without case"},
      {MAKEINTRESOURCE(1), "TYPELIB", "the type library's type"},
      {"toolbox", RT_BITMAP, "standard type by number, id by name"},
      {"NOTES", "my_type", "both by name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HRSRC r = FindResource(nullptr, c.name, c.type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Bytes(nullptr, r), payload);
  }
  HRSRC generated = FindResource(GetModuleHandle(nullptr), MAKEINTRESOURCE(135), "INSTALL_RESOURCE");
  ASSERT_NE(generated, nullptr);
  EXPECT_EQ(Bytes(nullptr, generated), ReadNativeFile(GENERATED_BIN));
}

// A bitmap resource starts with its BITMAPINFOHEADER, without the file header.
TEST(Resources, BitmapsLoseTheirFileHeader) {
  const std::string file = SourceFile("toolbox.bmp");
  HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(2), RT_BITMAP);
  ASSERT_NE(r, nullptr);
  std::string bytes = Bytes(nullptr, r);
  EXPECT_EQ(bytes, file.substr(14));
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 40);                 // biSize
  EXPECT_EQ(bytes[4], 16);                 // 16 pixels wide
  EXPECT_EQ(bytes[8], 15);                 // 15 high
  EXPECT_EQ(bytes[14], 4);                 // 4 bits per pixel
}

TEST(Resources, MissingResourcesGiveNull) {
  struct Case {
    LPCSTR name;
    LPCSTR type;
    DWORD error;
  };
  const Case cases[] = {
      {MAKEINTRESOURCE(132), "INSTALL_RESOURCE", ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCE(131), "NO_SUCH_TYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {MAKEINTRESOURCE(1), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"#x", "INSTALL_RESOURCE", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, "INSTALL_RESOURCE", ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    HRSRC r = FindResource(nullptr, c.name, c.type);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(LoadResource(nullptr, r), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, r), 0u);
    EXPECT_EQ(LockResource(LoadResource(nullptr, r)), nullptr);
  }
  // A module without resources at all: the platform library.
  EXPECT_EQ(FindResource(GetModuleHandle("libtolvarplatform.so.1"), MAKEINTRESOURCE(1), RT_STRING), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
}

TEST(Resources, StringsInCodePage932) {
  struct Case {
    UINT id;
    int size;
    int result;
    std::string text;
  };
  const Case cases[] = {
      {103, 256, 7, "Pelmora"},
      {102, 256, 9, "-Ostrelle"},
      {105, 256, 32, "ファイルをコピーしています．．．"},
      {17, 256, 21, "block two, \"quoted\"\r\n"},
      {103, 4, 3, "Pel"},  // cut to the buffer, terminated
      {104, 256, 0, ""},   // a gap in the block
      {200, 256, 0, ""},   // no such block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char buf[256];
    buf[0] = 'x';
    EXPECT_EQ(LoadString(nullptr, c.id, buf, c.size), c.result);
    EXPECT_EQ(std::string(buf), c.text);
  }
}

// A MENU statement becomes the original platform's menu template, which
// LoadMenu reads: texts in UTF-16, MF_POPUP on pop-ups, MF_END on the last item
// of each level, a separator as an item with neither id nor text.
TEST(Resources, MenusCompileToMenuTemplates) {
  std::string expected;
  auto word = [&](unsigned v) {
    expected += static_cast<char>(v & 0xFF);
    expected += static_cast<char>(v >> 8);
  };
  auto text = [&](const std::u16string& t) {
    for (char16_t c : t) word(c);
    word(0);
  };
  word(0), word(0);
  word(0x10 | 0x80), text(u"編集");
  word(0), word(100), text(u"元に戻す(&U)\tCtrl+Z");
  word(0), word(0), word(0);
  word(0x01 | 0x80), word(101), text(u"x");
  HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(141), RT_MENU);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Bytes(nullptr, r), expected);

  // And the window system reads it back.
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCE(141));
  ASSERT_NE(menu, nullptr);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 0), 100u);
  char item[64];
  GetMenuStringA(popup, 100, item, sizeof item, MF_BYCOMMAND);
  EXPECT_STREQ(item, "元に戻す(&U)\tCtrl+Z");
  EXPECT_TRUE(GetMenuState(popup, 101, MF_BYCOMMAND) & MF_GRAYED);
  DestroyMenu(menu);
}

// The resource compiler refuses a script it cannot compile faithfully.
TEST(Resources, CompilerRefusesBadScripts) {
  CTempFolder folder;
  struct Case {
    std::string script;
    const char* message;
  };
  const Case cases[] = {
      {"1 RCDATA \"missing.bin\"\n", "cannot find missing.bin"},
      {"STRINGTABLE BEGIN 1 \"\xC3\xA4\" END\n", "code page 932 cannot hold"},  // a-umlaut, in UTF-8
      {"STRINGTABLE BEGIN 1 \"a\" 1 \"b\" END\n", "string 1 twice"},
      {"1 MY_TYPE 42\n", "a file name is expected after MY_TYPE"},
      {"STRINGTABLE BEGIN 1 \"open\n", "unterminated string"},
      // Only regular files are read, and every refusal names the line.
      {"\n1 RCDATA \"/dev/zero\"\n", "bad.trc:2: /dev/zero is not a regular file"},
      {"1 RCDATA \"sub\"\n", "bad.trc:1: sub is not a regular file"},
      {"#include \"sub\"\n", "bad.trc:1: sub is not a regular file"},
      // Names are kept zero-terminated: one a zero would cut is refused.
      {"\"AB\\0CD\" RCDATA \"data.bin\"\n", "bad.trc:1: a name with a zero byte in it"},
      {"1 \"\" \"data.bin\"\n", "bad.trc:1: an empty name"},
      {"1 70000 \"data.bin\"\n", "bad.trc:1: type out of range"},
      // Nesting is bounded, so that no script runs the compiler out of stack.
      {"1 DIALOG 0, 0, 9, 9 STYLE " + std::string(40, '(') + "1" + std::string(40, ')') + "\nBEGIN\nEND\n",
       "parentheses nested too deep"},
      {"1 VERSIONINFO\nBEGIN\n" + [] {
         std::string s;
         for (int i = 0; i < 40; ++i) s = "BLOCK \"b\"\nBEGIN\n" + s + "END\n";
         return s;
       }() + "END\n",
       "blocks nested too deep"},
  };
  std::filesystem::create_directories(folder / "sub");
  WriteNativeFile(folder / "data.bin", "data");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    WriteNativeFile(folder / "bad.trc", c.script);
    std::string cmd = std::string("'") + RESOURCE_COMPILER + "' -o '" + (folder / "out.bin") + "' '" +
                      (folder / "bad.trc") + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find("bad.trc:"), std::string::npos) << out;
  }
}

}  // namespace
