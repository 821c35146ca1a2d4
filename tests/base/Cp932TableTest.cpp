// Code page 932 against Python's cp932 codec, code by code in both
// directions, and where the platform's table differs from it by design.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "base/CodePage.h"

namespace {

// Every single byte and every lead/second byte pair: "code char|- encoding|-"
// (hexadecimal; "-" where the codec refuses).
const char kReference[] = R"(python3 -c '
leads = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
codes = [bytes([b]) for b in range(256)]
codes += [bytes([l, t]) for l in leads for t in range(0x40, 0xFD) if t != 0x7F]
for c in codes:
    try:
        u = c.decode("cp932")
        print(c.hex(), "%04x" % ord(u), u.encode("cp932").hex())
    except UnicodeDecodeError:
        print(c.hex(), "-", "-")
' 2>/dev/null)";

struct Entry {
  int ch = -1;       // -1: the codec has no character
  unsigned enc = 0;  // its encoding of ch
};

std::map<unsigned, Entry> ReadReference() {
  std::map<unsigned, Entry> table;
  FILE* p = ::popen(kReference, "r");
  if (!p) return table;
  std::string text;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  ::pclose(p);
  std::istringstream in(text);
  std::string code, ch, enc;
  while (in >> code >> ch >> enc) {
    Entry e;
    if (ch != "-") {
      e.ch = std::stoi(ch, nullptr, 16);
      e.enc = static_cast<unsigned>(std::stoul(enc, nullptr, 16));
    }
    table[static_cast<unsigned>(std::stoul(code, nullptr, 16))] = e;
  }
  return table;
}

std::string Bytes(unsigned code) {
  std::string s;
  if (code > 0xFF) s += static_cast<char>(code >> 8);
  s += static_cast<char>(code & 0xFF);
  return s;
}

unsigned CodeOf(const std::string& s) {
  unsigned code = 0;
  for (char c : s) code = code << 8 | static_cast<unsigned char>(c);
  return code;
}

class Cp932Reference : public ::testing::Test {
 protected:
  void SetUp() override {
    ref = ReadReference();
    if (ref.empty()) GTEST_SKIP() << "python3 (scripts/packages.txt) gives the reference table";
    // 256 single bytes, 60 lead bytes with 188 second bytes each.
    ASSERT_EQ(ref.size(), 256u + 60u * 188u);
  }
  std::map<unsigned, Entry> ref;
};

TEST_F(Cp932Reference, EverySingleByteIsACharacterAndComesBack) {
  std::string all;
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << std::hex << b);
    const Entry& e = ref[b];
    std::u16string u = Cp932ToUtf16(Bytes(b));
    if (IsCp932LeadByte(static_cast<unsigned char>(b))) {
      // A lead byte alone is no character, for the codec and for the table.
      EXPECT_EQ(e.ch, -1);
      EXPECT_EQ(u, u"\uFFFD");
      continue;
    }
    ASSERT_NE(e.ch, -1);
    EXPECT_EQ(u, std::u16string(1, static_cast<char16_t>(e.ch)));
    EXPECT_EQ(Utf16ToCp932(u), Bytes(b));
    EXPECT_TRUE(IsValidCp932(Bytes(b)));
    all += Bytes(b);
  }
  // Through UTF-8 too, as file names and the window system take them.
  EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(all)), all);
}

TEST_F(Cp932Reference, EveryPairDecodesAsOneCharacterAndEncodesAsThePlatformPrefers) {
  std::map<int, std::set<unsigned>> codesOf;
  for (const auto& [code, e] : ref)
    if (code > 0xFF && e.ch != -1) codesOf[e.ch].insert(code);
  int undefined = 0;
  for (const auto& [code, e] : ref) {
    if (code <= 0xFF) continue;
    SCOPED_TRACE(testing::Message() << std::hex << code);
    const std::string bytes = Bytes(code);
    const std::u16string u = Cp932ToUtf16(bytes);
    if (e.ch == -1) {
      // A pair that names no character is the code page's default
      // character, both bytes at once (the codec refuses it).
      ++undefined;
      EXPECT_EQ(u, u"\u30FB");
      EXPECT_EQ(Cp932ToUtf8(bytes), "\xE3\x83\xBB");  // narrow literals here are code page 932
      EXPECT_FALSE(IsValidCp932(bytes));
      continue;
    }
    ASSERT_EQ(u, std::u16string(1, static_cast<char16_t>(e.ch)));
    EXPECT_TRUE(IsValidCp932(bytes));
    // Of a character's duplicates the platform encodes the IBM extension
    // (FA-FC) where the codec takes NEC's selection of it (ED-EE).
    unsigned expected = e.enc;
    const std::set<unsigned>& dups = codesOf[e.ch];
    if (e.enc >= 0xED00 && e.enc <= 0xEEFF) {
      for (unsigned d : dups)
        if (d >= 0xFA00) {
          expected = d;
          break;
        }
    }
    EXPECT_EQ(CodeOf(Utf16ToCp932(u)), expected);
    if (dups.size() == 1) {
      EXPECT_EQ(expected, code);
    }
  }
  EXPECT_EQ(undefined, 1676);
}

TEST(Cp932Text, AnUndefinedPairInTextIsOneCharacter) {
  const struct {
    const char* bytes;
    const char16_t* text;
  } cases[] = {
      {"\x85\x40", u"\u30FB"},
      {"A\x81\xAD" "B", u"A\u30FB" "B"},
      {"\x85\x40\x82\xA0", u"\u30FB\u3042"},
      {"\x82\x20", u"\uFFFD "},  // a lead byte before no second byte stands alone
      {"\x82", u"\uFFFD"},
      {"\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Cp932ToUtf16(c.bytes), c.text);
    EXPECT_EQ(Cp932ToUtf8(c.bytes), Utf16ToUtf8(c.text));
  }
}

}  // namespace
