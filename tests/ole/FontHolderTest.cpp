// A control's hold on its font: the logical font is made once per change of
// the font, however often painting asks, and the face name is cut at the
// face-name limit whatever its length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/CodePage.h"
#include "ole/Bstr.h"
#include "ole/FontHolder.h"

namespace {

// A font that passes every call to a font of the platform and counts the
// reads of its name; with bForeign it does not let the platform see the
// font behind it, as a font of another implementation would not.
class CCountingFont final : public IFont {
 public:
  CCountingFont(IFont* pReal, bool bForeign) : m_pReal(pReal), m_bForeign(bForeign) {}
  ~CCountingFont() = default;
  int m_nNameReads = 0;

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IFont) {
      *ppv = static_cast<IFont*>(this);
      return S_OK;
    }
    if (m_bForeign) return *ppv = nullptr, E_NOINTERFACE;
    return m_pReal->QueryInterface(riid, ppv);  // the platform's own font behind
  }
  // Lives on the test's stack.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(get_Name)(BSTR* p) override { return ++m_nNameReads, m_pReal->get_Name(p); }
  STDMETHOD(put_Name)(BSTR v) override { return m_pReal->put_Name(v); }
  STDMETHOD(get_Size)(CY* p) override { return m_pReal->get_Size(p); }
  STDMETHOD(put_Size)(CY v) override { return m_pReal->put_Size(v); }
  STDMETHOD(get_Bold)(BOOL* p) override { return m_pReal->get_Bold(p); }
  STDMETHOD(put_Bold)(BOOL v) override { return m_pReal->put_Bold(v); }
  STDMETHOD(get_Italic)(BOOL* p) override { return m_pReal->get_Italic(p); }
  STDMETHOD(put_Italic)(BOOL v) override { return m_pReal->put_Italic(v); }
  STDMETHOD(get_Underline)(BOOL* p) override { return m_pReal->get_Underline(p); }
  STDMETHOD(put_Underline)(BOOL v) override { return m_pReal->put_Underline(v); }
  STDMETHOD(get_Strikethrough)(BOOL* p) override { return m_pReal->get_Strikethrough(p); }
  STDMETHOD(put_Strikethrough)(BOOL v) override { return m_pReal->put_Strikethrough(v); }
  STDMETHOD(get_Weight)(SHORT* p) override { return m_pReal->get_Weight(p); }
  STDMETHOD(put_Weight)(SHORT v) override { return m_pReal->put_Weight(v); }
  STDMETHOD(get_Charset)(SHORT* p) override { return m_pReal->get_Charset(p); }
  STDMETHOD(put_Charset)(SHORT v) override { return m_pReal->put_Charset(v); }
  STDMETHOD(Clone)(IFont** pp) override { return m_pReal->Clone(pp); }
  STDMETHOD(IsEqual)(IFont* p) override { return m_pReal->IsEqual(p); }

 private:
  IFont* m_pReal;
  bool m_bForeign;
};

std::u16string Repeat(const std::u16string& s, int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

IFont* NewFont() {
  OLECHAR face[] = u"ＭＳ 明朝";
  FONTDESC d = {sizeof(FONTDESC), face, {}, FW_NORMAL, 128, FALSE, FALSE, FALSE};
  d.cySize.int64 = 90000;
  IFont* f = nullptr;
  EXPECT_EQ(OleCreateFontIndirect(&d, IID_IFont, reinterpret_cast<void**>(&f)), S_OK);
  return f;
}

// A font of the platform, and one the holder hears nothing from.
class FontHolder : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { holder.SetFont(&font); }
  void TearDown() override {
    holder.ReleaseFont();
    real->Release();
  }
  void PutName(const std::u16string& name) {
    BSTR b = Utf16ToBstr(name);
    ASSERT_EQ(font.put_Name(b), S_OK);
    SysFreeString(b);
  }
  LOGFONTA Log() const {
    LOGFONTA lf;
    holder.GetLogFont(&lf);
    return lf;
  }

  IFont* real = NewFont();
  CCountingFont font{real, GetParam()};
  CFontHolder holder{nullptr};
};

INSTANTIATE_TEST_SUITE_P(Fonts, FontHolder, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Foreign" : "Platform"; });

TEST_P(FontHolder, TheLogicalFontFollowsEveryChange) {
  EXPECT_STREQ(Log().lfFaceName, "ＭＳ 明朝");
  EXPECT_EQ(Log().lfHeight, -12);
  PutName(u"ＭＳ ゴシック");
  EXPECT_STREQ(Log().lfFaceName, "ＭＳ ゴシック");
  CY size{};
  size.int64 = 110000;
  ASSERT_EQ(font.put_Size(size), S_OK);
  EXPECT_EQ(Log().lfHeight, -15);
  ASSERT_EQ(font.put_Bold(TRUE), S_OK);
  EXPECT_EQ(Log().lfWeight, FW_BOLD);
  EXPECT_STREQ(Log().lfFaceName, "ＭＳ ゴシック");
}

TEST_P(FontHolder, LongNamesAreCutAtTheFaceNameLimit) {
  const std::string kana15 = Utf16ToCp932(std::u16string(15, u'あ'));
  const struct {
    std::u16string name;
    std::string face;
  } cases[] = {
      // 20,000 characters without a code page 932 form: 31 of them, each '?'.
      {std::u16string(20000, u'\u00E9'), std::string(31, '?')},
      {std::u16string(20000, u'a'), std::string(31, 'a')},
      // Double-byte characters stop before the one that would not fit whole.
      {std::u16string(40, u'あ'), kana15},
      {u"a" + std::u16string(40, u'あ'), "a" + kana15},
      // A character beyond the basic plane has no form here: one '?' each.
      {Repeat(u"\U0001F600", 40), std::string(31, '?')},
  };
  for (const auto& c : cases) {
    PutName(c.name);
    EXPECT_EQ(std::string(Log().lfFaceName), c.face);
  }
}

// Painting asks for the font all the time; the name is read and converted
// again only after the font changed.
TEST(FontHolderChanges, TheNameIsReadOncePerChangeOfThePlatformsFont) {
  IFont* real = NewFont();
  CCountingFont font(real, false);
  {
    CFontHolder holder(nullptr);
    holder.SetFont(&font);
    LOGFONTA lf;
    for (int i = 0; i < 100; ++i) holder.GetLogFont(&lf);
    for (int i = 0; i < 100; ++i) holder.GetFontHandle();
    EXPECT_EQ(font.m_nNameReads, 1);
    BSTR b = Utf16ToBstr(std::u16string(20000, u'\u00E9'));
    font.put_Name(b);
    SysFreeString(b);
    for (int i = 0; i < 100; ++i) holder.GetLogFont(&lf);
    EXPECT_EQ(font.m_nNameReads, 2);
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, '?'));
    holder.ReleaseFont();
  }
  real->Release();
}

}  // namespace
