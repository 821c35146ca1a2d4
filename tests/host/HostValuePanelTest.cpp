// The value panel: the values of the bytes at the caret from plain bytes,
// and the host's value panel and status bar following the control's SelChange
// and Change events through the View menu's encodings, as the script mode
// drives them.
#include <gtest/gtest.h>

#include <map>

#include "HostRun.h"
#include "ByteValues.h"
#include "testkit/JapaneseText.h"

namespace {

// Collects the values under their keys, so that a test can ask for one without knowing the panel's
// order; of two with the same key the later would stay. Indexing the map with a key that was not
// read adds a default ByteValue instead of failing, so keys must be spelt exactly as
// ReadByteValues gives them.
std::map<std::string, ByteValue> ByKey(const ByteValuesInput& in) {
  std::map<std::string, ByteValue> m;
  for (const ByteValue& v : ReadByteValues(in)) m[v.key] = v;
  return m;
}

TEST(ByteValues, IntegersAndFloatsInBothOrders) {
  ByteValuesInput in;
  in.nCaret = 0x1A;
  in.nSelLength = 3;
  // The first four bytes are 0x3F800000 in little-endian order, which is 1.0 as a float and
  // 1065353216 as an integer. Big-endian they are 0x0000803F, which is 32831, and as a float a
  // subnormal near 4.6e-41. The four FF bytes behind them make the little-endian int64 negative:
  // 0xFFFFFFFF3F800000 is -3229614080.
  in.bytes = {0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF};
  auto v = ByKey(in);
  EXPECT_EQ(v["offset"].le, "0x00001A (26)");
  EXPECT_EQ(v["selection"].le, "3");
  const struct {
    const char* key;
    const char* le;
    const char* be;
  } cases[] = {
      {"int8", "0", "0"},
      {"uint8", "0", "0"},
      {"int16", "0", "0"},
      {"int32", "1065353216", "32831"},
      {"uint32", "1065353216", "32831"},
      {"int64", "-3229614080", "141012366262271"},
      {"uint64", "18446744070479937536", "141012366262271"},
      {"float32", "1", "4.60060299e-41"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(v[c.key].le, c.le) << c.key;
    EXPECT_EQ(v[c.key].be, c.be) << c.key;
    // The one-byte types are held to this too, though their two orders must give the same text.
    EXPECT_TRUE(v[c.key].bothOrders) << c.key;
  }
  EXPECT_EQ(v["float64"].le, "NaN");  // all ones in the exponent and the high mantissa
  // Only the byte at the caret is shown in bits, in two groups of four with the high bit first.
  EXPECT_EQ(v["bits"].le, "0000 0000");

  // Signs at every width, and the largest magnitudes.
  in.bytes = {0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80};
  // Little-endian int16 is 0xFF80, so -128, and big-endian 0x80FF, so -32513. The int32 is
  // 0x7FFFFF80, just below the largest, while the int64 0x800000007FFFFF80 has its sign bit from
  // the eighth byte and lies just above the smallest.
  v = ByKey(in);
  EXPECT_EQ(v["int8"].le, "-128");
  EXPECT_EQ(v["uint8"].le, "128");
  EXPECT_EQ(v["int16"].le, "-128");
  EXPECT_EQ(v["int16"].be, "-32513");
  EXPECT_EQ(v["int32"].le, "2147483520");
  EXPECT_EQ(v["int64"].le, "-9223372034707292288");
  EXPECT_EQ(v["bits"].le, "1000 0000");
  // Little-endian this is 0x7FF0000000000000: the exponent is all ones and the mantissa zero,
  // which means infinity. Any mantissa bit set would make it a NaN.
  in.bytes = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x7F};
  EXPECT_EQ(ByKey(in)["float64"].le, "+Inf");
  // The double nearest to pi, 0x400921FB54442D18. It takes 17 significant digits to tell every
  // double from its neighbours, so a shorter format would fail here.
  in.bytes = {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40};
  EXPECT_EQ(ByKey(in)["float64"].le, "3.1415926535897931");
}

TEST(ByteValues, WhatTheBytesToTheEndCannotHoldIsEmpty) {
  ByteValuesInput in;
  in.nCaret = 10;
  // Three bytes are enough for 16 bits, read from the first two as 0x3412 (13330) or 0x1234
  // (4660). A 32-bit value needs a fourth byte, and the value stays empty rather than being filled
  // up with zeros.
  in.bytes = {0x12, 0x34, 0x56};
  auto v = ByKey(in);
  EXPECT_EQ(v["uint16"].le, "13330");
  EXPECT_EQ(v["uint16"].be, "4660");
  EXPECT_EQ(v["uint32"].le, "");
  EXPECT_EQ(v["float32"].be, "");
  EXPECT_EQ(v["uint64"].le, "");
  in.bytes.clear();  // the caret at the end
  v = ByKey(in);
  EXPECT_EQ(v["uint8"].le, "");
  EXPECT_EQ(v["bits"].le, "");
  EXPECT_EQ(v["char"].le, "");
}

TEST(ByteValues, TheCharacterInThePanesEncoding) {
  const struct {
    std::vector<BYTE> bytes;
    int encode;
    UINT codePage;
    const char8_t* shown;
  } cases[] = {
      {{0x82, 0xA0}, 0, 932, u8"あ U+3042"},
      {{0xA4, 0xA2}, 0, 51932, u8"あ U+3042"},
      {{0x8F, 0xEC, 0xBF}, 0, 51932, u8"鷗 U+9DD7"},
      {{0xE3, 0x81, 0x82}, 0, 65001, u8"あ U+3042"},
      {{0xF0, 0xA0, 0xAE, 0xB7}, 0, 65001, u8"𠮷 U+20BB7"},
      {{0x41}, 0, 65001, u8"A U+0041"},
      {{0x0A}, 0, 65001, u8"U+000A"},      // a control character: only its number
      {{0xC2, 0x85}, 0, 65001, u8"U+0085"},
      {{0xFF}, 0, 65001, u8""},            // no character
      {{0x82}, 0, 932, u8""},              // a first byte alone
      {{0xB1}, 1, 932, u8"ｱ U+FF71"},      // single-byte text
      {{0xB1}, 1, 65001, u8"ｱ U+FF71"},    // whatever the code page
      {{0x41}, -1, 932, u8""},             // no text pane
  };
  // The first byte is widened to int for the message, because a BYTE would be printed as a raw
  // character.
  for (const auto& c : cases)
    EXPECT_EQ(DescribeCharacter(c.bytes.data(), static_cast<int>(c.bytes.size()), c.encode, c.codePage), U8(c.shown))
        << c.encode << " " << c.codePage << " " << int{c.bytes[0]};
}

// The panel's rows from one inspector answer, by key. The answer is const, so it must have "rows":
// the const operator[] of nlohmann::json does not add a missing key as the other one does.
std::map<std::string, json> Rows(const json& answer) {
  std::map<std::string, json> m;
  for (const json& r : answer["rows"]) m[r["key"].get<std::string>()] = r;
  return m;
}

// Builds the script line that calls SetData with the bytes as hexadecimal digits and their count
// as the second argument. "a\x82\xA0" becomes "6182A0" and 3. Digits need no escaping in JSON,
// whatever the bytes are.
std::string BytesArg(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The bytes are taken as unsigned: where char is signed, 0x82 would be negative and its shifted
  // value would index before the table.
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return R"({"op":"invoke","name":"SetData","kind":"method","args":[{"bytes":")" + hex + R"("},)" +
         std::to_string(bytes.size()) + "]}";
}

TEST(HostValuePanel, FollowsTheCaretTheSelectionAndTheData) {
  CTempPrefix prefix;
  // "aあ漢" in Shift-JIS.
  HostRun r = RunScript(prefix, {
                                    BytesArg("a\x82\xA0\x8A\xBF"),             // 0
                                    R"({"op":"inspector"})",                     // 1
                                    R"({"op":"key","vk":9,"ctrl":true})",        // 2: to the text pane
                                    R"({"op":"key","vk":39})",                   // 3: onto あ
                                    R"({"op":"inspector"})",                     // 4
                                    R"({"op":"key","vk":39})",                   // 5: over あ onto 漢
                                    R"({"op":"inspector"})",                     // 6
                                    R"({"op":"key","vk":37,"shift":true})",      // 7: あ selected
                                    R"({"op":"inspector"})",                     // 8
                                    R"({"op":"char","code":66})",                // 9: B typed over it
                                    R"({"op":"inspector"})",                     // 10
                                    R"({"op":"viewmenu","encoding":"EUC-JP","wholechars":true})",  // 11
                                    R"({"op":"inspector"})",                     // 12
                                    R"({"op":"viewmenu","encoding":"none"})",     // 13
                                    R"({"op":"inspector"})",                     // 14
                                });
  // The answers are read by the numbers beside the commands above, so a missing one must stop the
  // test before it indexes past the end. A command put in between shifts the numbers of those
  // after it.
  ASSERT_EQ(r.answers.size(), 15u) << r.err;
  for (size_t i = 0; i < r.answers.size(); ++i) EXPECT_EQ(r.answers[i]["ok"], true) << i << ": " << r.lines[i];
  auto at0 = Rows(r.answers[1]);
  EXPECT_EQ(at0["offset"]["value"], "0x000000 (0)");
  EXPECT_EQ(at0["char"]["value"], "a U+0061");
  EXPECT_EQ(at0["uint8"]["value"], "97");
  EXPECT_EQ(at0["bits"]["value"], "0110 0001");
  EXPECT_EQ(r.answers[1]["status"], (json{"Offset 0x000000 (0)", "Selection 0", "Insert", "Shift-JIS"}));
  auto at1 = Rows(r.answers[4]);
  EXPECT_EQ(at1["offset"]["value"], "0x000001 (1)");
  EXPECT_EQ(at1["char"]["value"], U8(u8"あ U+3042"));
  EXPECT_EQ(at1["uint16"]["bigEndian"], std::to_string(0x82A0));
  // From offset 1 the data is 82 A0 8A BF, just enough for 32 bits.
  EXPECT_EQ(at1["uint32"]["value"], std::to_string(0xBF8AA082u));
  EXPECT_EQ(at1["uint64"]["value"], U8(u8"\u2014"));  // four bytes to the end
  auto at3 = Rows(r.answers[6]);
  EXPECT_EQ(at3["offset"]["value"], "0x000003 (3)");
  EXPECT_EQ(at3["char"]["value"], U8(u8"漢 U+6F22"));
  auto sel = Rows(r.answers[8]);
  // Shift+Left went back from 3 to 1, so the caret is at the start of the selection. Its length
  // counts bytes: one character, two bytes.
  EXPECT_EQ(sel["offset"]["value"], "0x000001 (1)");
  EXPECT_EQ(sel["selection"]["value"], "2");
  EXPECT_EQ(r.answers[8]["status"][1], "Selection 2");
  // The Change event: the bytes there are new.
  auto typed = Rows(r.answers[10]);
  // The one byte 42 replaced 82 A0, leaving 61 42 8A BF. The caret stands behind it at 2, on the
  // first byte of 漢.
  EXPECT_EQ(typed["offset"]["value"], "0x000002 (2)");
  EXPECT_EQ(typed["selection"]["value"], "0");
  EXPECT_EQ(typed["uint8"]["value"], std::to_string(0x8A));
  EXPECT_EQ(r.answers[11]["encoding"], "EUC-JP");
  EXPECT_EQ(r.answers[11]["wholechars"], true);
  EXPECT_EQ(r.answers[12]["status"][3], "EUC-JP");
  EXPECT_EQ(r.answers[14]["status"][3], "No text pane");
  // Bytes remain at the caret, but with no text pane there is no encoding to read a character in,
  // so the row shows the dash.
  EXPECT_EQ(Rows(r.answers[14])["char"]["value"], U8(u8"\u2014"));
}

// In UTF-8 the caret steps over characters of three and four bytes, and the
// panel names each one and the bytes from it.
TEST(HostValuePanel, NamesTheCharactersOfUtf8) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
                                    BytesArg(U8(u8"aあ") + U8(kSupplementary)),  // 0
                                    R"({"op":"viewmenu","encoding":"UTF-8"})",    // 1
                                    R"({"op":"key","vk":9,"ctrl":true})",         // 2
                                    R"({"op":"key","vk":39})",                    // 3: onto あ
                                    R"({"op":"inspector"})",                      // 4
                                    R"({"op":"key","vk":39})",                    // 5: onto the four-byte one
                                    R"({"op":"inspector"})",                      // 6
                                    R"({"op":"key","vk":37,"shift":true})",       // 7: あ selected
                                    R"({"op":"inspector"})",                      // 8
                                });
  ASSERT_EQ(r.answers.size(), 9u) << r.err;
  for (size_t i = 0; i < r.answers.size(); ++i) EXPECT_EQ(r.answers[i]["ok"], true) << i << ": " << r.lines[i];
  auto at1 = Rows(r.answers[4]);
  EXPECT_EQ(at1["offset"]["value"], "0x000001 (1)");
  EXPECT_EQ(at1["char"]["value"], U8(u8"あ U+3042"));
  // The value takes the three bytes of あ and the first of the next character: numbers are read
  // from the caret on, without regard to where characters end.
  EXPECT_EQ(at1["uint32"]["bigEndian"], std::to_string(0xE38182F0u));
  EXPECT_EQ(r.answers[4]["status"][3], "UTF-8");
  auto at4 = Rows(r.answers[6]);
  EXPECT_EQ(at4["offset"]["value"], "0x000004 (4)");
  EXPECT_EQ(at4["char"]["value"], U8(kSupplementary) + " U+20BB7");
  EXPECT_EQ(at4["uint64"]["value"], U8(u8"\u2014"));  // four bytes to the end
  // One step back, from 4 to 1, selects the three bytes of あ.
  EXPECT_EQ(Rows(r.answers[8])["selection"]["value"], "3");
}

TEST(HostValuePanel, TheViewMenuRefusesWhatItDoesNotKnow) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {R"({"op":"viewmenu","encoding":"KOI8-R"})", R"({"op":"viewmenu"})"});
  // Both commands are answered, so a refused one does not end the script.
  ASSERT_EQ(r.answers.size(), 2u) << r.err;
  EXPECT_EQ(r.answers[0]["ok"], false);
  // Without an encoding the command only reports the menu's state, which shows that the refused
  // name left Shift-JIS in place.
  EXPECT_EQ(r.answers[1]["encoding"], "Shift-JIS");
  EXPECT_EQ(r.answers[1]["wholechars"], false);
}

}  // namespace
