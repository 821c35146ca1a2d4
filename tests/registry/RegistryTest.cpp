/*
 * Checks the registry calls by what a caller sees: result codes, dispositions, enumeration order
 * and the stored bytes. Small helpers create keys, set and query texts and collect names, and the
 * tests combine them with direct calls where the exact error matters. All tests but the last start
 * with a CTempPrefix, and several rely on a database that holds nothing from other tests. The last
 * one points TOLVAR_PREFIX at unusable places itself and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Registry.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace {

// A text with its terminating zero, as text values are stored.
std::string WithZero(const char* s) { return std::string(s, std::strlen(s) + 1); }

// The caller closes the returned handle. A failure is recorded together with the path but does not
// stop the test.
HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
  HKEY h = nullptr;
  EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, disposition), ERROR_SUCCESS)
      << path;
  return h;
}

std::vector<std::string> SubKeys(HKEY key) {
  std::vector<std::string> out;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // n is the buffer size going in and the name length without its zero coming out, so it has to
    // be reset for each index.
    DWORD n = sizeof name;
    LONG r = RegEnumKeyEx(key, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    // Any result other than success or the end of the list fails the test and leaves the loop,
    // which would otherwise have no end.
    EXPECT_EQ(r, ERROR_SUCCESS);
    if (r != ERROR_SUCCESS) break;
    out.emplace_back(name, n);
  }
  return out;
}

// Gives the names in enumeration order. Unlike SubKeys, it takes any failure as the end of the
// list and reports nothing.
std::vector<std::string> ValueNames(HKEY key) {
  std::vector<std::string> out;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof name;
    if (RegEnumValue(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.emplace_back(name, n);
  }
  return out;
}

// The stored size includes the terminating zero, hence the + 1; QueryText gives that zero back.
void SetText(HKEY key, const char* name, const std::string& text) {
  ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
}

std::string QueryText(HKEY key, const char* name) {
  char buf[512];
  DWORD size = sizeof buf, type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return "<none>";
  return std::string(buf, size);
}

TEST(Registry, CreateMakesEveryLevelAndReportsWhatItDid) {
  CTempPrefix prefix;
  DWORD disposition = 0;
  // One call makes all the levels down to C; the disposition speaks of the last one.
  HKEY deep = Create(HKEY_LOCAL_MACHINE, "Software\\Pelmora\\A\\B\\C", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(deep);
  HKEY again = Create(HKEY_LOCAL_MACHINE, "Software\\Pelmora\\A\\B\\C", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(again);
  HKEY mid = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Pelmora\\A\\B", 0, KEY_READ, &mid), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(mid), std::vector<std::string>{"C"});
  RegCloseKey(mid);
  // Starting from a non-null handle shows that a failed open sets it to null.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Pelmora\\X", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
}

TEST(Registry, NamesCompareWithoutCaseAndKeepTheirCase) {
  CTempPrefix prefix;
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\MixedCase"));
  DWORD disposition = 0;
  HKEY k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\mixedCASE", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  SetText(k, "Value", "one");
  SetText(k, "VALUE", "two");  // the same value
  // The second write found the value by its other spelling, replaced the data and kept the name as
  // first written.
  EXPECT_EQ(ValueNames(k), std::vector<std::string>{"Value"});
  EXPECT_EQ(QueryText(k, "vALUE"), std::string("two", 4));
  RegCloseKey(k);
  HKEY sw = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &sw), ERROR_SUCCESS);
  // Classes was not made by this test; it is there from the start, and the list is sorted.
  EXPECT_EQ(SubKeys(sw), (std::vector<std::string>{"Classes", "MixedCase"}));
  RegCloseKey(sw);
  // Only ASCII letters fold; a double-byte name whose second byte is '\'
  // (0x5C) or a letter stays one name.
  const char* names[] = {"Software\\表示", "Software\\ソフト"};
  for (const char* n : names) RegCloseKey(Create(HKEY_CURRENT_USER, n));
  HKEY user = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &user), ERROR_SUCCESS);
  // Just the two keys made above: unlike the machine's Software key, the user's has no Classes at
  // the start.
  EXPECT_EQ(SubKeys(user).size(), 2u);
  RegCloseKey(user);
  HKEY hit = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\表示", 0, KEY_READ, &hit), ERROR_SUCCESS);
  RegCloseKey(hit);
}

TEST(Registry, EnumerationOrder) {
  CTempPrefix prefix;
  HKEY k = Create(HKEY_LOCAL_MACHINE, "Software\\Order");
  for (const char* n : {"b", "A", "_x", "c", "B2"}) RegCloseKey(Create(k, n));
  // Subkeys by their upper-cased names ('_' sorts after the letters), values
  // in the order they were made; rewriting a value keeps its place.
  EXPECT_EQ(SubKeys(k), (std::vector<std::string>{"A", "b", "B2", "c", "_x"}));
  for (const char* n : {"z", "a", "m"}) SetText(k, n, n);
  SetText(k, "a", "again");
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{"z", "a", "m"}));
  char name[8];
  DWORD n = sizeof name;
  // Five subkeys have the indices 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(RegEnumKeyEx(k, 5, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  n = 1;  // "A" needs two characters with its zero
  EXPECT_EQ(RegEnumKeyEx(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(k);
}

TEST(Registry, DeleteKeyRefusesAKeyWithSubkeys) {
  CTempPrefix prefix;
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Del\\Child"));
  HKEY open = nullptr;
  // This handle stays open across the deletion below, to see what becomes of it.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Del\\Child", 0, KEY_ALL_ACCESS, &open), ERROR_SUCCESS);
  SetText(open, "v", "x");
  // Del still has Child below it, so it has to go second.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Del"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "software\\del\\CHILD"), ERROR_SUCCESS);
  // The handle itself outlives its key: a write through it reports the deletion, and it still has
  // to be closed.
  EXPECT_EQ(RegSetValueEx(open, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("y"), 2), ERROR_KEY_DELETED);
  RegCloseKey(open);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Del"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Del"), ERROR_FILE_NOT_FOUND);
  // A new key of the old name starts empty.
  HKEY again = Create(HKEY_LOCAL_MACHINE, "Software\\Del\\Child");
  EXPECT_TRUE(ValueNames(again).empty());
  RegCloseKey(again);
  // Unlike RegDeleteKey, this takes Del together with the Child below it.
  EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Del"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Del", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, TypedValuesRoundTrip) {
  CTempPrefix prefix;
  HKEY k = Create(HKEY_LOCAL_MACHINE, "Software\\Types");
  // Stored as its four bytes in memory order, which is how the table builds the expected data for
  // REG_DWORD.
  DWORD number = 0x20191;
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  };
  // The lengths are explicit because the binary case starts with a zero byte. The empty case has a
  // value that exists but holds no bytes, which is not the same as a missing one.
  const Case cases[] = {
      {"Text", REG_SZ, WithZero("C:\\Program Files\\Pelmora\\_Dornelz.exe")},
      {"Expand", REG_EXPAND_SZ, WithZero("%SystemRoot%\\x")},
      {"Number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)},
      {"Bytes", REG_BINARY, std::string("\x00\x01\xFF", 3)},
      {"Empty", REG_BINARY, std::string()},
      {"日本語", REG_SZ, WithZero("ペルモラ")},
  };
  // All values are written before any is read, so a write that disturbed its neighbours would
  // show.
  for (const Case& c : cases)
    ASSERT_EQ(RegSetValueEx(k, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                            static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD type = 0, size = 0;
    // The size first, with no buffer; then a buffer one byte short; then enough.
    ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.data.size());
    // One byte more than needed gives even the empty value a real buffer.
    std::string buf(size + 1, '\x7F');
    // An empty value has no shorter buffer to try; size - 1 would wrap to the largest DWORD.
    if (size > 0) {
      DWORD shortSize = size - 1;
      EXPECT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &shortSize),
                ERROR_MORE_DATA);
      // The refused call still reports the full size, so a caller can retry with enough room.
      EXPECT_EQ(shortSize, size);
    }
    DWORD room = static_cast<DWORD>(buf.size());
    ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &room), ERROR_SUCCESS);
    // room went in as size + 1 and must come back as the size of the data.
    EXPECT_EQ(buf.substr(0, room), c.data);
  }
  // The lower-case name removes Number, so the second attempt and the query find nothing.
  EXPECT_EQ(RegDeleteValue(k, "number"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k, "Number"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueEx(k, "Number", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST(Registry, DefaultValueAndShortForms) {
  CTempPrefix prefix;
  HKEY k = Create(HKEY_LOCAL_MACHINE, "Software\\Def");
  // A null name means the default value. The long form reports an unset default as missing,
  // whereas the short form below succeeds with an empty text.
  EXPECT_EQ(QueryText(k, nullptr), "<none>");
  char buf[64];
  LONG cb = sizeof buf;
  EXPECT_EQ(RegQueryValue(HKEY_LOCAL_MACHINE, "Software\\Def", buf, &cb), ERROR_SUCCESS);
  EXPECT_EQ(cb, 1);  // no default yet: an empty text
  SetText(k, "", "default text");
  // The text was set under the name "" and is read back with null, so both name the same value. 13
  // is twelve characters and the zero.
  EXPECT_EQ(QueryText(k, nullptr), std::string("default text", 13));
  // The short form makes the missing levels itself and works with the length 0 given here: the
  // query below returns 11, the ten characters of the text plus its zero.
  EXPECT_EQ(RegSetValue(k, "Sub\\Deeper", REG_SZ, "short form", 0), ERROR_SUCCESS);
  // cb was overwritten with 1 by the query above and has to state the buffer size again.
  cb = sizeof buf;
  EXPECT_EQ(RegQueryValue(k, "sub\\deeper", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "short form");
  EXPECT_EQ(cb, 11);
  RegCloseKey(k);
}

TEST(Registry, ClassesRootIsAViewOfTheMachinesClasses) {
  CTempPrefix prefix;
  HKEY k = Create(HKEY_CLASSES_ROOT, "TOLVAR.TolvarCtrl.1\\CLSID");
  SetText(k, nullptr, "{guid}");
  RegCloseKey(k);
  HKEY view = nullptr;
  // Written through HKEY_CLASSES_ROOT and read here through the machine's Software\Classes, in
  // another case, so both paths must reach one stored key.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Classes\\tolvar.tolvarctrl.1\\CLSID", 0, KEY_READ, &view),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryText(view, ""), std::string("{guid}", 7));
  RegCloseKey(view);
  EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT), std::vector<std::string>{"TOLVAR.TolvarCtrl.1"});
  // Deleting on the machine's side empties the classes root as well, since there is no second
  // copy.
  EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Classes\\TOLVAR.TolvarCtrl.1"), ERROR_SUCCESS);
  EXPECT_TRUE(SubKeys(HKEY_CLASSES_ROOT).empty());
}

TEST(Registry, RefusalsAreResultsNeverCrashes) {
  CTempPrefix prefix;
  HKEY h = nullptr;
  // A path must not begin with a backslash.
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "\\Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegSetValueEx(reinterpret_cast<HKEY>(0x7777), "x", 0, REG_SZ, nullptr, 0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x7777)), ERROR_INVALID_HANDLE);
  // An empty path names the key of the handle itself, here a root.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);  // a root stays
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
  HKEY readOnly = nullptr;
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\RO"));
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\RO", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  // The handle was opened with KEY_READ, and a write is judged by the rights of the handle, not of
  // the key.
  EXPECT_EQ(RegSetValueEx(readOnly, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
}

TEST(Registry, NamesBeyondTheLimitsAreRefusedOnCreateAndSet) {
  CTempPrefix prefix;
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Limits count characters and not bytes: 255 of these make 510 bytes and pass as a key name,
  // while 256 single-byte letters are refused. For value names the last accepted length is 16383
  // characters, which is 32766 bytes in this kana.
  const std::string kana = "\x83\x41";  // one double-byte character
  const struct {
    std::string name;
    bool key;
    LONG expected;
  } cases[] = {
      {std::string(255, 'k'), true, ERROR_SUCCESS},
      {times(kana, 255), true, ERROR_SUCCESS},
      {std::string(256, 'k'), true, ERROR_INVALID_PARAMETER},
      {std::string(1500, 'k'), true, ERROR_INVALID_PARAMETER},
      {std::string(16383, 'v'), false, ERROR_SUCCESS},
      {times(kana, 16383), false, ERROR_SUCCESS},
      {std::string(16384, 'v'), false, ERROR_INVALID_PARAMETER},
      {std::string(20000, 'v'), false, ERROR_INVALID_PARAMETER},
  };
  HKEY parent = Create(HKEY_LOCAL_MACHINE, "Software\\Limits");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.name.size()) + (c.key ? " bytes of key name" : " bytes of value name"));
    HKEY h = nullptr;
    if (c.key) {
      // The name is the second level below a new key "a", so the whole path has to be checked
      // before anything is created.
      EXPECT_EQ(RegCreateKeyEx(parent, ("a\\" + c.name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                c.expected);
      RegCloseKey(h);
      // A refused path leaves not even its first level behind.
      EXPECT_EQ(RegOpenKeyEx(parent, "a", 0, KEY_READ, &h) == ERROR_SUCCESS, c.expected == ERROR_SUCCESS);
      RegCloseKey(h);
      // Clears the level again, so that the next case does not find an "a" left by this one.
      RegDeleteTree(parent, "a");
    } else {
      EXPECT_EQ(RegSetValueEx(parent, c.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), c.expected);
      DWORD size = 0;
      // Asking for a refused name gives a plain not-found result, which also shows that no value
      // was stored under a shortened form of it.
      EXPECT_EQ(RegQueryValueEx(parent, c.name.c_str(), nullptr, nullptr, nullptr, &size),
                c.expected == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    }
  }
  RegCloseKey(parent);
}

TEST(Registry, ADatabaseThatCannotBeOpenedGivesAnError) {
  CTempFolder folder;
  WriteNativeFile(folder / "file", "not a folder");
  const char* previous = std::getenv("TOLVAR_PREFIX");
  // Copied, because setenv may invalidate the text that getenv returned. Afterwards previous
  // serves just to tell whether the variable was set.
  std::string saved = previous ? previous : "";
  struct Case {
    std::string prefix;
    const char* what;
  };
  WriteNativeFile(folder / "registry.db", std::string(4096, 'x'));
  // The first prefix cannot become a folder because its parent is a regular file. The second is
  // the folder itself, where registry.db was filled with 4096 letters x.
  const Case cases[] = {
      {folder / "file/below", "prefix below a file"},
      {folder.Path(), "a database file full of garbage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This takes effect only because the registry calls heed a change of the variable within a
    // running process.
    setenv("TOLVAR_PREFIX", c.prefix.c_str(), 1);
    HKEY h = nullptr;
    LONG r = RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    EXPECT_NE(r, ERROR_SUCCESS);
    EXPECT_EQ(h, nullptr);
    EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &h), ERROR_SUCCESS);
  }
  // A variable that was unset is removed again and not left empty, so later tests see the
  // environment as it was.
  if (previous) setenv("TOLVAR_PREFIX", saved.c_str(), 1);
  else unsetenv("TOLVAR_PREFIX");
}

}  // namespace
