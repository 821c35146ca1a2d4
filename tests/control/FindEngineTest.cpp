// The find and replace engine on a hosted editor: the circular order, the
// selection and view it leaves, its messages, and a replace-all held to the
// plain loop of one edit a match.
#include <random>

#include "HostedCtrl.h"
#include "search/Matcher.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

class FindEngine : public HostedCtrl {
 protected:
  void Search(std::vector<BYTE> pat, std::vector<BYTE> rep = {}, int dir = 0, bool binary = true) {
    CSearchState& s = Edit()->Search();
    s.SetData(pat.data(), static_cast<int>(pat.size()));
    s.SetReplaceData(rep.data(), static_cast<int>(rep.size()));
    s.SetDirection(dir);
    s.SetBinary(binary);
  }
  void Sel(int a, int c) { Edit()->SetSel(a, c, TRUE); }
  std::pair<int, int> SelNow() const { return {Edit()->View().Anchor(), Edit()->View().Caret()}; }
  std::vector<BYTE> Data() const {
    std::vector<BYTE> v(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    ctrl->m_buffer.CopyOut(0, static_cast<int>(v.size()), v.data());
    return v;
  }
};

using Bytes = std::vector<BYTE>;

TEST_F(FindEngine, FindsInCircularOrderWithoutMessages) {
  CMessageBoxRecorder boxes;
  SetData({0x41, 0x42, 0x41, 0x42});
  Search({0x41, 0x42});
  Sel(0, 0);
  // The match right at the caret counts, so the first hit is 0. With [0,2) selected the next is 2,
  // and from there the search wraps to 0.
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 0);
  EXPECT_EQ(SelNow(), std::make_pair(0, 2));
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 2);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 0);
  Search({0x41, 0x42}, {}, 1);
  // Going up from the end, the nearest match is the one that ends at the caret, [2,4). Then comes
  // 0, and then the wrap to 2.
  Sel(4, 4);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 2);
  EXPECT_EQ(SelNow(), std::make_pair(2, 4));  // anchor at the start in both directions
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 0);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 2);
  // Five searches hit, two of them by wrapping, and neither kind shows a box.
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(FindEngine, F3RepeatsTheSearchDownAndShiftF3Up) {
  CMessageBoxRecorder boxes;
  SetData({0x41, 0x00, 0x41, 0x00, 0x41});
  Sel(2, 2);
  PressKey(EditHwnd(), VK_F3);  // no search data yet: swallowed, nothing moves
  PumpMessages();
  EXPECT_EQ(SelNow(), std::make_pair(2, 2));
  Search({0x41});
  PressKey(EditHwnd(), VK_F3);
  PumpMessages();
  EXPECT_EQ(SelNow(), std::make_pair(2, 3));
  PressKey(EditHwnd(), VK_F3, UI_MOD_SHIFT);
  PumpMessages();
  EXPECT_EQ(SelNow(), std::make_pair(0, 1));
  EXPECT_EQ(Edit()->Search().Direction(), 1);  // the direction stays for later searches
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(FindEngine, NotFoundCollapsesTheSelectionAndSays) {
  CMessageBoxRecorder boxes;
  SetData({0x41, 0x42, 0x43});
  Search({0x44, 0x45});
  Sel(0, 2);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), -1);
  // The selection [0,2) shrinks to its end, which was also the caret.
  EXPECT_EQ(SelNow(), std::make_pair(2, 2));
  ASSERT_EQ(boxes.Count(), 1u);
  // In hex each byte is followed by a blank, the last one too, hence the blank before the closing
  // bracket.
  EXPECT_EQ(boxes.Boxes()[0].text, "検索データ｢44 45 ｣が見つかりません");
  EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  // The same failure with a character pattern: the message shows the characters as they were
  // typed.
  Search({'a', 'b'}, {}, 0, false);
  Edit()->FindNext(TRUE, TRUE);
  EXPECT_EQ(boxes.Boxes()[1].text, "検索データ｢ab｣が見つかりません");
}

TEST_F(FindEngine, AHitFromTheTextPaneLeavesTheCaretInTheHexPane) {
  SetData({0x30, 0x31, 0x32, 0x33});
  Edit()->SetInputPane(TRUE);
  Search({0x32});
  Sel(0, 0);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 2);
  EXPECT_FALSE(Edit()->View().IsTextPane());
}

TEST_F(FindEngine, FindScrollsAFarMatchIntoTheMiddle) {
  Bytes d(16 * 200, 0);
  d[16 * 150 + 3] = 0x7A;
  SetData(d);
  Search({0x7A});
  Sel(0, 0);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 16 * 150 + 3);
  EXPECT_EQ(Edit()->View().TopRow(), std::max(0, (16 * 150 + 4) / 16 - ctrl->m_nVisibleRows / 2));
}

// One replace-all: the start data, what is replaced by what, the selection before as anchor and
// caret, and what must come out. sel is compared only when count is above 0.
struct ReplaceAllCase {
  Bytes data, pat, rep;
  bool inSel;
  int selA, selC;
  Bytes result;
  int count;
  std::pair<int, int> sel;
};

TEST_F(FindEngine, ReplaceAllCases) {
  const ReplaceAllCase cases[] = {
      {{0x41, 0x41}, {0x41}, {0x41, 0x41}, false, 0, 0, {0x41, 0x41, 0x41, 0x41}, 2, {4, 4}},
      {{0x41, 0x41, 0x41}, {0x41}, {}, false, 0, 0, {}, 3, {0, 0}},
      {{0x41, 0x41, 0x41, 0x41}, {0x41}, {0x42, 0x42}, true, 1, 3, {0x41, 0x42, 0x42, 0x42, 0x42, 0x41}, 2, {1, 5}},
      {{0x41, 0x41, 0x41, 0x41}, {0x41}, {0x42, 0x42}, true, 3, 1, {0x41, 0x42, 0x42, 0x42, 0x42, 0x41}, 2, {5, 1}},
      {{1, 2, 3}, {9}, {8}, false, 0, 0, {1, 2, 3}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    CMessageBoxRecorder boxes;
    SetData(c.data);
    Search(c.pat, c.rep);
    Sel(c.selA, c.selC);
    EXPECT_EQ(Edit()->ReplaceAll(c.inSel, TRUE), c.count);
    EXPECT_EQ(Data(), c.result);
    if (c.count > 0) {
      EXPECT_EQ(SelNow(), c.sel);
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK,
              static_cast<UINT>(c.count ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    EXPECT_EQ(Edit()->History().GetUndoCount(), c.count);
  }
}

TEST_F(FindEngine, ReplaceAllStopsAtTheCeilingBeforeLooking) {
  CMessageBoxRecorder boxes;
  // R - L = 1: one more replacement would pass the ceiling at once.
  Bytes d(static_cast<size_t>(kMaxDataLength - 1 + 1), 0x41);
  // The data already has the greatest length and each replacement adds one byte, so the ceiling
  // stops the first, although every byte matches.
  SetData(d);
  Search({0x41}, {0x42, 0x42});
  EXPECT_EQ(Edit()->ReplaceAll(FALSE, TRUE), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "最大編集量[16MB]を超えたため、置換は中止されました");
  // Room for exactly three: they are made, then the stop is reported.
  boxes.Clear();
  // Three bytes below the ceiling and one more byte a replacement: after the third the length is
  // exactly kMaxDataLength, and the fourth is refused.
  Bytes d2(static_cast<size_t>(kMaxDataLength - 3), 0x41);
  SetData(d2);
  // The pattern and the replacement are still those set before SetData.
  EXPECT_EQ(Edit()->ReplaceAll(FALSE, TRUE), 3);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), kMaxDataLength);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "｢41 ｣を3個置換しました。\r\n最大編集量[16MB]を超えたため、以降の置換は中止されました");
  EXPECT_TRUE(ctrl->m_bModified);
}

TEST_F(FindEngine, ReplaceOneReplacesTheMatchOrFindsOne) {
  CMessageBoxRecorder boxes;
  SetData({0x41, 0x42, 0x41, 0x42, 0x43});
  Search({0x41, 0x42}, {0x5A});
  Sel(1, 3);  // not a match: searches instead
  // FALSE says that nothing was replaced, though a match was found and selected.
  EXPECT_FALSE(Edit()->ReplaceOne(TRUE, TRUE));
  EXPECT_EQ(Data(), (Bytes{0x41, 0x42, 0x41, 0x42, 0x43}));
  EXPECT_EQ(SelNow(), std::make_pair(0, 2));  // wrapped to the first match after [1,3)
  // Now [0,2) is a match: two bytes become one, and the search goes on behind it to the next
  // match, which has moved from 2 to 1.
  EXPECT_TRUE(Edit()->ReplaceOne(TRUE, TRUE));
  EXPECT_EQ(Data(), (Bytes{0x5A, 0x41, 0x42, 0x43}));
  EXPECT_EQ(SelNow(), std::make_pair(1, 3));
  EXPECT_TRUE(Edit()->ReplaceOne(TRUE, TRUE));
  EXPECT_EQ(Data(), (Bytes{0x5A, 0x5A, 0x43}));
  // The last match is gone, so nothing is left to select: the caret stays behind the inserted byte
  // and the end of the search is reported.
  EXPECT_EQ(SelNow(), std::make_pair(2, 2));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "｢41 42 ｣の検索は終了しました");
}

// The replace-all loop as written: one candidate at a time, one edit through
// the primitive for each match.
int PlainReplaceAll(CTolvarCtrl* ctrl, BOOL bInSelection) {
  CHexEditWnd* e = ctrl->m_pEdit;
  const int L = e->Search().Length(), R = e->Search().ReplaceLength();
  int N = e->DataLength();
  if (L <= 0 || N < L) return 0;
  int p = bInSelection ? e->SelStart() : 0;
  int last = bInSelection ? e->SelEnd() - L : N - L;
  int count = 0;
  while (p <= last) {
    N = e->DataLength();
    if (N - L + R > kMaxDataLength) break;
    if (!MatchesAt(ctrl->m_buffer, p, e->Search().Data(), L)) {
      ++p;
      continue;
    }
    std::vector<CELL> cells(e->Search().ReplaceData(), e->Search().ReplaceData() + R);
    if (e->ReplaceRange(p, cells.data(), L, R, TRUE) < 0) break;
    ++count;
    p += R;
    last += R - L;
  }
  return count;
}

// All that the two ways must agree on: the bytes, each history record with its old and new bytes,
// the undo position and both scroll limits.
struct Snapshot {
  std::vector<BYTE> data;
  std::vector<std::tuple<int, int, int, Bytes, Bytes>> records;
  int cursor;
  int maxTop;
  int rangeMax;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(CTolvarCtrl* ctrl) {
  Snapshot s;
  s.data.resize(static_cast<size_t>(ctrl->m_buffer.GetLength()));
  ctrl->m_buffer.CopyOut(0, static_cast<int>(s.data.size()), s.data.data());
  const CEditHistory& h = ctrl->m_pEdit->History();
  for (int i = 0; i < h.GetCount(); ++i) {
    const EditRecord* r = h.RecordAt(i);
    s.records.emplace_back(r->nOffset, r->nOldLen, r->nNewLen, Bytes(r->pOldBytes, r->pOldBytes + r->nOldLen),
                           Bytes(r->pNewBytes, r->pNewBytes + r->nNewLen));
  }
  s.cursor = h.GetUndoCount();
  s.maxTop = ctrl->m_pEdit->View().MaxTopRow();
  int lo = 0;
  ctrl->m_pEdit->GetScrollRange(SB_VERT, &lo, &s.rangeMax);
  return s;
}

TEST_F(FindEngine, ReplaceAllEqualsOneEditAMatch) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    int n = 1 + static_cast<int>(rng() % 400);
    Bytes d(static_cast<size_t>(n));
    for (auto& x : d) x = static_cast<BYTE>(0x41 + rng() % 2);
    Bytes pat(1 + rng() % 3), rep(rng() % 4);
    for (auto& x : pat) x = static_cast<BYTE>(0x41 + rng() % 2);
    for (auto& x : rep) x = static_cast<BYTE>(rng() % 2 ? 0x41 : 0x07);
    // A small count limit, so that it bites (the byte budget's share of
    // the history's rule is held to AddRecord in EditHistoryTest).
    int maxCount = 1 + static_cast<int>(rng() % 40);
    int preEdits = static_cast<int>(rng() % 4), undos = static_cast<int>(rng() % 3);
    int a = static_cast<int>(rng() % static_cast<unsigned>(n + 1)), c = static_cast<int>(rng() % static_cast<unsigned>(n + 1));
    BOOL inSel = rng() % 2;
    Snapshot results[2];
    for (int way = 0; way < 2; ++way) {
      SetData(d);
      Edit()->SetUndoLimits(maxCount, 1);
      std::mt19937 pre(static_cast<unsigned>(round));
      for (int k = 0; k < preEdits; ++k) {
        CELL cell = 0x41;
        Edit()->ReplaceRange(static_cast<int>(pre() % static_cast<unsigned>(Edit()->DataLength() + 1)), &cell, 0, 1, TRUE);
      }
      for (int k = 0; k < undos; ++k) Edit()->Undo();
      Search(pat, rep);
      Edit()->SetSel(a, c, TRUE);  // limited to the data
      CMessageBoxRecorder boxes;
      if (way == 0) PlainReplaceAll(ctrl, inSel);
      else Edit()->ReplaceAll(inSel, FALSE);
      results[way] = Take(ctrl);
    }
    EXPECT_TRUE(results[0] == results[1]);
    EXPECT_EQ(results[0].data, results[1].data);
    EXPECT_EQ(results[0].records.size(), results[1].records.size());
    EXPECT_EQ(results[0].cursor, results[1].cursor);
    EXPECT_EQ(results[0].maxTop, results[1].maxTop);
    EXPECT_EQ(results[0].rangeMax, results[1].rangeMax);
  }
}

// With SearchWholeChars the text pane's characters bound a match: the same
// bytes are passed over where they begin or end inside a character and
// found where they lie on character boundaries, downward, upward, by
// replace one and by replace all; without it, or with a single-byte pane,
// every match counts.
TEST_F(FindEngine, WholeCharsSkipMatchesInsideACharacter) {
  CMessageBoxRecorder boxes;
  // Shift-JIS 88 82 | A0 | 82 A0 | 41: "82 A0" at 1 begins inside the first
  // character, at 3 it is a character; "A0 82" at 2 ends inside one.
  const Bytes data = {0x88, 0x82, 0xA0, 0x82, 0xA0, 0x41};
  SetData(data);
  const struct {
    BOOL whole;
    LONG encode;
    Bytes pat;
    int dir;
    int found;
  } cases[] = {
      {FALSE, ENCODE_SJIS, {0x82, 0xA0}, 0, 1}, {TRUE, ENCODE_SJIS, {0x82, 0xA0}, 0, 3},
      {TRUE, ENCODE_SJIS, {0x82, 0xA0}, 1, 3},  {FALSE, ENCODE_SJIS, {0xA0, 0x82}, 0, 2},
      {TRUE, ENCODE_SJIS, {0xA0, 0x82}, 0, -1}, {TRUE, ENCODE_ANSI, {0xA0, 0x82}, 0, 2},
      {TRUE, ENCODE_SJIS, {0x88, 0x82, 0xA0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whole << " " << c.encode << " " << int{c.pat[0]} << " dir " << c.dir);
    ctrl->m_bSearchWholeChars = c.whole;
    ctrl->SetTextEncode(c.encode);
    Search(c.pat, {}, c.dir);
    Sel(0, 0);
    EXPECT_EQ(Edit()->FindMatch(), c.found);
  }
  // Replace all and replace one keep to the same matches.
  ctrl->SetTextEncode(ENCODE_SJIS);
  ctrl->m_bSearchWholeChars = TRUE;
  Search({0x82, 0xA0}, {0x41, 0x42});
  Sel(0, 0);
  EXPECT_EQ(Edit()->ReplaceAll(FALSE, FALSE), 1);
  EXPECT_EQ(Data(), (Bytes{0x88, 0x82, 0xA0, 0x41, 0x42, 0x41}));
  SetData(data);
  Search({0x82, 0xA0}, {0x41});
  Sel(1, 3);  // the same bytes, inside a character: not a match to replace
  EXPECT_FALSE(Edit()->ReplaceOne(TRUE, FALSE));
  EXPECT_EQ(Data(), data);
  EXPECT_EQ(SelNow(), std::make_pair(3, 5));  // the search went on to the whole one
  EXPECT_TRUE(Edit()->ReplaceOne(TRUE, FALSE));
  EXPECT_EQ(Data(), (Bytes{0x88, 0x82, 0xA0, 0x41, 0x41}));
}

// The same in UTF-8, with characters of three bytes: "81 82" inside あ is
// passed over, the same bytes standing alone (two invalid bytes, each a
// character of its own) are found.
TEST_F(FindEngine, WholeCharsInUtf8) {
  CMessageBoxRecorder boxes;
  ctrl->SetTextCodePage(65001);
  SetData({0xE3, 0x81, 0x82, 0x81, 0x82, 0xE3, 0x81, 0x82});
  ctrl->m_bSearchWholeChars = TRUE;
  Search({0x81, 0x82});
  Sel(0, 0);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 3);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 3);  // the only one, found again
  Search({0x82, 0xE3});
  EXPECT_EQ(Edit()->FindMatch(), -1);  // ends inside the last character
  ctrl->m_bSearchWholeChars = FALSE;
  Search({0x81, 0x82});
  Sel(0, 0);
  EXPECT_EQ(Edit()->FindNext(TRUE, TRUE), 1);
}

}  // namespace
