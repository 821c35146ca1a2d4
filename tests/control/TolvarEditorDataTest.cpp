// The data methods that work with the editor's view, through IDispatch.
#include <fstream>

#include "HostedCtrl.h"
#include "base/Paths.h"

namespace {

using TolvarEditorData = HostedCtrl;

// Makes a pattern in which neighbouring bytes differ: 1, 8, 15 and so on, cut to eight bits. As 7
// is odd, a value comes back only after 256 bytes, so data copied from a slightly wrong offset
// does not compare equal. Calling it again with the same length gives the same bytes, which lets a
// test rebuild what it handed to the control.
std::vector<BYTE> Bytes(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<BYTE>(i * 7 + 1);
  return v;
}

TEST_F(TolvarEditorData, SelectionGettersAndGetSelData) {
  SetData(Bytes(100));
  Edit()->SetSel(30, 15, TRUE);
  EXPECT_EQ(Disp().Get(u"SelStart").result.v.lVal, 30);
  EXPECT_EQ(Disp().Get(u"SelEnd").result.v.lVal, 15);
  Var a = Var::Array(VT_UI1, 40);
  Answer r = Disp().CallRefs(u"GetSelData", {&a});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.result.v.lVal, 15);
  std::vector<BYTE> all = Bytes(100);
  EXPECT_TRUE(std::equal(all.begin() + 15, all.begin() + 30, a.Bytes()));
  // A smaller array takes what fits; the modified flag stays.
  ctrl->m_bModified = TRUE;
  Var small = Var::Array(VT_UI1, 4);
  EXPECT_EQ(Disp().CallRefs(u"GetSelData", {&small}).result.v.lVal, 4);
  EXPECT_EQ(Disp().Get(u"Modified").result.v.boolVal, VARIANT_TRUE);
  Var byRef;
  byRef.v.vt = VT_I4;
  Answer bad = Disp().Call(u"GetSelData", {byRef});
  EXPECT_EQ(bad.excep.scode, CTL_E_ILLEGALFUNCTIONCALL);
}

TEST_F(TolvarEditorData, SetDataResetsTheView) {
  SetData(Bytes(100));
  Edit()->ScrollTo(3);
  Edit()->SetSel(50, 60, TRUE);
  Edit()->SetCaretDigit(TRUE);
  ASSERT_EQ(Edit()->View().TopRow(), 3);
  CELL cell = 0x41;
  ASSERT_EQ(Edit()->ReplaceRange(0, &cell, 1, 1, TRUE), 1);
  ASSERT_EQ(Edit()->CanUndo(), 1);
  ctrl->m_bModified = TRUE;
  EXPECT_EQ(SetData(Bytes(47)), 47);
  EXPECT_EQ(Edit()->View().Anchor(), 0);
  EXPECT_EQ(Edit()->View().Caret(), 0);
  EXPECT_EQ(Edit()->View().TopRow(), 0);
  EXPECT_FALSE(Edit()->View().IsLowNibble());
  EXPECT_EQ(Edit()->View().MaxTopRow(), 2);
  EXPECT_EQ(Edit()->History().GetCount(), 0);
  EXPECT_EQ(Edit()->Typing().ClassifyFrom(), 47);
  EXPECT_FALSE(ctrl->m_bModified);
  int lo = -1, hi = -1;
  ::GetScrollRange(EditHwnd(), SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 3);  // (47 + 1) / 16
  // Empty data: one row, the bar stays.
  EXPECT_EQ(SetData({}), 0);
  EXPECT_EQ(Edit()->View().MaxTopRow(), 0);
  EXPECT_TRUE(::GetWindowLongA(EditHwnd(), GWL_STYLE) & WS_VSCROLL);
  // The data comes back whole.
  SetData(Bytes(33));
  Var a = Var::Array(VT_UI1, 64), size = Var::I4(64);
  Answer r = Disp().CallRefs(u"GetData", {&a, &size});
  EXPECT_EQ(r.result.v.lVal, 33);
}

TEST_F(TolvarEditorData, LoadFromAndSaveAs) {
  std::string path = prefix.Path() + "/data.bin";
  std::vector<BYTE> bytes = Bytes(1000);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1000);
  SetData(Bytes(10));
  Edit()->SetSel(7, 7, TRUE);
  Answer r = Disp().Call(u"LoadFrom", {Var::Ansi(path)});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.result.v.lVal, 1000);
  EXPECT_EQ(Disp().Get(u"DataLength").result.v.lVal, 1000);
  EXPECT_EQ(Edit()->View().Caret(), 0);
  EXPECT_EQ(Edit()->View().MaxTopRow(), 62);
  // A missing file changes nothing.
  Edit()->SetSel(9, 9, TRUE);
  ctrl->m_bModified = TRUE;
  Answer missing = Disp().Call(u"LoadFrom", {Var::Ansi(prefix.Path() + "/none.bin")});
  EXPECT_EQ(missing.excep.scode, CTL_E_FILENOTFOUND);
  EXPECT_EQ(missing.Description(), "ファイルオープンできません。。");
  EXPECT_EQ(Edit()->View().Caret(), 9);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 1000);
  EXPECT_TRUE(ctrl->m_bModified);
  // A folder is no file to load.
  Answer folder = Disp().Call(u"LoadFrom", {Var::Ansi(prefix.Path())});
  EXPECT_EQ(folder.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 1000);
  // Saved back, byte for byte.
  std::string out = prefix.Path() + "/out.bin";
  EXPECT_EQ(Disp().Call(u"SaveAs", {Var::Ansi(out)}).result.v.lVal, 1000);
  std::ifstream in(out, std::ios::binary);
  std::vector<char> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const BYTE*>(back.data())));
  EXPECT_FALSE(ctrl->m_bModified);
}

TEST_F(TolvarEditorData, TextEncodeToShiftJisClassifiesAgain) {
  SetData({0x41, 0x82, 0xA0});
  PumpMessages();
  ASSERT_EQ(Edit()->Typing().ClassifyFrom(), 3);
  Put(u"TextEncode", Var::I4(ENCODE_ANSI));
  // The single-byte pane reads no flags: whatever they say then is stale.
  ctrl->m_buffer.SetCell(1, 0x0282);
  ctrl->m_buffer.SetCell(2, 0x02A0);
  // Back to Shift-JIS: every cell is stale, and classified as it is read
  // (here by the repaint).
  Put(u"TextEncode", Var::I4(ENCODE_SJIS));
  int from = 2, to = 2;
  Edit()->ClassifyRange(from, to);
  EXPECT_EQ(ctrl->m_buffer.GetCell(1), 0x0482);
  EXPECT_EQ(ctrl->m_buffer.GetCell(2), 0x08A0);
  EXPECT_EQ(Edit()->Typing().ClassifyFrom(), 3);
  // To no text pane: the caret leaves the text pane.
  Edit()->SwitchPane();
  ASSERT_TRUE(Edit()->View().IsTextPane());
  Put(u"TextEncode", Var::I4(ENCODE_NONE));
  EXPECT_FALSE(Edit()->View().IsTextPane());
}

TEST_F(TolvarEditorData, ClassifyRangeIsLazyAndWidensToCharacters) {
  SetData({0x41, 0x82, 0xA0, 0x41, 0x88, 0x9F});
  CHexEditWnd* e = Edit();
  // Stale from offset 1 on: a range through 2 classifies the pair and widens.
  e->ClassifyAgainFrom(1);
  ctrl->m_buffer.SetCell(1, 0x82);
  ctrl->m_buffer.SetCell(2, 0xA0);
  int from = 2, to = 2;
  e->ClassifyRange(from, to);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 2);
  EXPECT_EQ(e->Typing().ClassifyFrom(), 3);
  from = 4, to = 4;
  e->ClassifyRange(from, to);
  EXPECT_EQ(to, 5);
  EXPECT_EQ(e->Typing().ClassifyFrom(), 6);
  // Nothing stale: the range comes back as given, even on a second byte.
  from = 2, to = 2;
  e->ClassifyRange(from, to);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(e->RestartPoint(2), 1);  // an edit at a second byte restarts at its first
  EXPECT_EQ(e->RestartPoint(3), 3);  // behind a whole pair
  EXPECT_EQ(e->RestartPoint(4), 4);
  ctrl->m_buffer.SetCell(3, 0x0081);
  EXPECT_EQ(e->RestartPoint(4), 3);
}

}  // namespace

namespace {

// SetSelData replaces the selection with what the array holds, up to
// SetSize, through the editor's history, whatever ReadOnly says.
TEST_F(TolvarEditorData, SetSelDataReplacesTheSelection) {
  const struct {
    const char* what;
    int array, setSize, expected;
  } cases[] = {{"all of the array", 3, 3, 3},
               {"SetSize shorter", 3, 2, 2},
               {"SetSize larger than the array", 3, 100, 3},
               {"SetSize 0 deletes the selection", 3, 0, 0},
               {"a negative SetSize takes nothing, as SetData does", 3, -4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetData(Bytes(10));
    Put(u"ReadOnly", Var::Bool(true));
    Edit()->SetSel(6, 2, TRUE);
    Var bytes = Var::Array(VT_UI1, static_cast<ULONG>(c.array));
    for (int i = 0; i < c.array; ++i) bytes.Bytes()[i] = static_cast<BYTE>(0xA0 + i);
    Answer a = Disp().Call(u"SetSelData", {bytes, Var::I4(c.setSize)});
    ASSERT_EQ(a.hr, S_OK);
    EXPECT_EQ(a.result.v.lVal, c.expected);
    std::vector<BYTE> expected = Bytes(10);
    expected.erase(expected.begin() + 2, expected.begin() + 6);
    for (int i = 0; i < c.expected; ++i) expected.insert(expected.begin() + 2 + i, static_cast<BYTE>(0xA0 + i));
    std::vector<BYTE> now(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    ctrl->m_buffer.CopyOut(0, static_cast<int>(now.size()), now.data());
    EXPECT_EQ(now, expected);
    EXPECT_EQ(Edit()->View().Anchor(), 2 + c.expected);
    EXPECT_EQ(Edit()->View().Caret(), 2 + c.expected);
    EXPECT_EQ(Disp().Get(u"Modified").result.v.boolVal, VARIANT_TRUE);
    ASSERT_TRUE(Edit()->CanUndo());
    Put(u"ReadOnly", Var::Bool(false));
    Edit()->Undo();
    EXPECT_EQ(ctrl->m_buffer.GetLength(), 10);
  }
}

}  // namespace
