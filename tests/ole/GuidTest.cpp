/*
 * Checks the conversion between GUIDs and their braced text, in narrow and wide characters,
 * including the refusal of malformed text.
 */
#include <gtest/gtest.h>

#include "ole/Guid.h"
#include "ole/OleError.h"

namespace {

// The last eight bytes appear in the text in this order, with a dash after the first two:
// 9DE3-00AA004BB851.
const GUID kSample = {0x0BE35203, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

TEST(Guid, FormatsAndParsesTheBracedForm) {
  EXPECT_STREQ(GuidToText(kSample), "{0BE35203-8F91-11CE-9DE3-00AA004BB851}");
  OLECHAR w[39];
  EXPECT_EQ(StringFromGUID2(kSample, w, 39), 39);
  EXPECT_EQ(std::u16string(w), u"{0BE35203-8F91-11CE-9DE3-00AA004BB851}");
  // The text has 38 characters and needs a 39th place for the terminator.
  EXPECT_EQ(StringFromGUID2(kSample, w, 38), 0);
  CLSID c;
  EXPECT_EQ(CLSIDFromString(u"{0be35203-8f91-11ce-9de3-00aa004bb851}", &c), NOERROR);
  EXPECT_EQ(c, kSample);
  GUID g;
  ASSERT_TRUE(GuidFromText("{0BE35203-8F91-11CE-9DE3-00AA004BB851}", &g));
  EXPECT_EQ(g, kSample);
}

TEST(Guid, RefusesAnythingElse) {
  const char* bad[] = {"",
                       "0BE35203-8F91-11CE-9DE3-00AA004BB851",
                       "{0BE35203-8F91-11CE-9DE3-00AA004BB851",
                       "{0BE35203-8F91-11CE-9DE3-00AA004BB851}x",
                       "{0BE35203-8F91-11CE-9DE300AA004BB851-}",
                       "{0BE3520G-8F91-11CE-9DE3-00AA004BB851}",
                       "{0BE35203-8F91-11CE-9DE3-00AA004BB85}"};
  for (const char* s : bad) {
    // Starts with a known value to show that a failed parse leaves the output alone.
    GUID g = kSample;
    EXPECT_FALSE(GuidFromText(s, &g)) << s;
    EXPECT_EQ(g, kSample);
  }
  IID iid;
  EXPECT_EQ(IIDFromString(u"{nope}", &iid), E_INVALIDARG);
  CLSID c;
  EXPECT_EQ(CLSIDFromString(u"TOLVAR.TolvarCtrl.1", &c), CO_E_CLASSSTRING);
}

}  // namespace
