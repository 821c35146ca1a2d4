// Random editing through the real input path, held against a model: after
// any sequence of typed digits and characters (both modes, both panes, all
// three encodings), Backspace, Delete, committed strings, clicks, drags with
// auto-scroll, undo and redo, the data equals a plain array edited the same
// way, the screen equals a full repaint, the history matches the model's, and
// undoing everything gives the original data back and redoing it the last.
#include <random>

#include "HostedCtrl.h"
#include "ViewScreen.h"

namespace {

// Runs seeded random rounds of input against the editor and a plain model side by side, for each
// encoding and two window heights. For typing and deleting, the fixture first reads the caret,
// selection, pane and mode from the editor, works out the edit and applies it to the model; only
// then is the input sent. Clicks, drags and movement keys leave the model alone, since the next
// edit reads the new position from the editor. After each step the data, the undo and redo counts,
// the scroll limits and the pixels are compared, so an error is reported at the step that caused
// it.
const int h = 15, w = 8;

// The lead and trail ranges overlap: 0x82 can be either. A byte's role therefore can't be told
// from its value alone, which is why PairRole walks from the start of the data.
bool Lead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool Trail(BYTE b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
int HexValue(BYTE c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The data as the user sees it edited, with the versions the history must hold.
struct Model {
  std::vector<BYTE> data;
  std::vector<std::vector<BYTE>> versions;
  size_t cursor = 0;

  void Reset(const std::vector<BYTE>& d) {
    data = d;
    versions = {d};
    cursor = 0;
  }
  void Edit(int start, int oldLen, const std::vector<BYTE>& bytes) {
    data.erase(data.begin() + start, data.begin() + start + oldLen);
    data.insert(data.begin() + start, bytes.begin(), bytes.end());
    // A new edit drops the versions that could still be redone. With four versions and the cursor
    // at 1, two are kept, the new one becomes the third and the cursor moves to 2.
    versions.resize(cursor + 1);
    versions.push_back(data);
    ++cursor;
  }
  // Whether the byte at p is the first or the second of a pair, by greedy
  // pairing from the start.
  int PairRole(int p) const {
    const int n = static_cast<int>(data.size());
    for (int d = 0; d < n;) {
      if (Lead(data[d]) && d + 1 < n && Trail(data[d + 1])) {
        if (p == d) return 1;
        if (p == d + 1) return 2;
        d += 2;
      } else {
        if (p == d) return 0;
        ++d;
      }
    }
    return 0;
  }
};

class HexEditEditsScreen : public HostedCtrl {
 protected:
  // Empty because the test calls Host itself, once for each encoding and height.
  void SetUp() override {}
  Model model;
  LONG enc = ENCODE_SJIS;

  void Key(UINT vk, UINT mods = 0) {
    PressKey(EditHwnd(), vk, mods, vk == VK_BACK ? u"\b" : u"");
    PumpMessages();
  }

  // What the editor does with bytes queued as characters, step by step.
  void ExpectChars(const std::vector<BYTE>& bytes) {
    CHexEditWnd* e = Edit();
    size_t i = 0;
    // The editor's state moves with each edit; the model follows the same rules
    // from the state each edit starts in, which it reads back after each one.
    int anchor = e->View().Anchor(), caret = e->View().Caret();
    bool low = e->View().IsLowNibble(), text = e->View().IsTextPane();
    const bool over = ctrl->m_bOverwrite;
    while (i < bytes.size()) {
      const int N = static_cast<int>(model.data.size());
      const int s = std::min(anchor, caret), len = std::max(anchor, caret) - s;
      BYTE b = bytes[i];
      if (text) {
        std::vector<BYTE> cells = {b};
        ++i;
        // A lead byte takes the bytes queued behind it into the same edit, up to 254 in all, so
        // they make one undo step. Any other byte is an edit of its own. This does not depend on
        // the encoding.
        if (Lead(b))
          while (i < bytes.size() && cells.size() < 254) cells.push_back(bytes[i++]);
        const int n = static_cast<int>(cells.size());
        if (len == 0 && over && caret >= N) continue;
        int old = len;
        // Overwriting replaces as many bytes as are typed but stops at the end of the data: two
        // bytes typed on the last byte replace one and make the data one longer.
        if (len == 0 && over) old = std::min(n, N - s);
        model.Edit(s, old, cells);
        anchor = caret = std::min(s + n, static_cast<int>(model.data.size()));
        continue;
      }
      ++i;
      int d = HexValue(b);
      if (d < 0) continue;
      // The low digit counts only on an existing byte; at the end of the data a digit starts a new
      // byte or, in overwrite mode, is dropped.
      const bool lowHere = low && caret < N;
      const BYTE oldByte = caret < N ? model.data[static_cast<size_t>(caret)] : 0;
      // A digit typed over a selection replaces all of it with one byte and stays on that byte for
      // the second digit. Typing 7 then 3 over four bytes gives 0x70, then 0x73, as two undo
      // steps.
      if (len > 0) {
        model.Edit(s, len, {static_cast<BYTE>(d * 16)});
        caret = s;
        low = true;
      } else if (lowHere) {
        model.Edit(caret, 1, {static_cast<BYTE>((oldByte & 0xF0) + d)});
        ++caret;
        low = false;
      } else if (over) {
        if (caret >= N) continue;
        // Overwriting the high digit keeps the low one: 7 typed on 0x41 gives 0x71. Insert mode
        // below adds a new byte 0x70 instead.
        model.Edit(caret, 1, {static_cast<BYTE>(d * 16 + (oldByte & 0x0F))});
        low = true;
      } else {
        model.Edit(caret, 0, {static_cast<BYTE>(d * 16)});
        low = true;
      }
      low = low && caret < static_cast<int>(model.data.size());
      anchor = caret;
    }
  }

  // Call this before the key is sent, since it reads the caret and selection the key will act on.
  // A selection is removed whole, whatever the pane.
  void ExpectDelete(bool bBackspace) {
    CHexEditWnd* e = Edit();
    const int N = static_cast<int>(model.data.size()), c = e->View().Caret();
    const int s0 = e->SelStart(), len0 = e->SelEnd() - s0;
    const bool low = e->View().IsLowNibble() && c < N, sjis = enc == ENCODE_SJIS;
    if (!bBackspace && len0 == 0 && c >= N) return;  // the key does nothing there
    // At offset 0 Backspace still works in the hex pane on the low digit, where it removes the
    // byte under the caret.
    if (bBackspace && len0 == 0 && c == 0 && (e->View().IsTextPane() || !low)) return;
    int s, len = 1;
    if (len0 > 0) {
      s = s0;
      len = len0;
    } else if (e->View().IsTextPane() && bBackspace) {
      // In the bytes 41 82 A0 with the caret at 3, the byte at 2 is a second byte, so both go and
      // the edit starts at 1.
      len = sjis && c >= 2 && model.PairRole(c - 1) == 2 ? 2 : 1;
      s = c - len;
    } else if (e->View().IsTextPane()) {
      s = c;
      if (sjis && model.PairRole(c) == 1) len = 2;
    } else {
      // In the hex pane Backspace removes the byte before the caret, unless the caret is on the
      // low digit; then it removes the byte it stands on, as Delete does.
      s = bBackspace && !low ? c - 1 : c;
    }
    if (s < 0 || s + len > N) return;
    model.Edit(s, len, {});
  }

  // Moves the model and sends the key too, unlike the two functions above. With nothing left to
  // undo or redo the key still goes out, and the model expects no change.
  void Undo(bool bUndo) {
    if (bUndo && model.cursor > 0) --model.cursor;
    if (!bUndo && model.cursor + 1 < model.versions.size()) ++model.cursor;
    model.data = model.versions[model.cursor];
    Key(bUndo ? 'U' : 'R', UI_MOD_CONTROL);
  }
};

TEST_F(HexEditEditsScreen, AnyEditsKeepTheDataTheHistoryAndTheScreen) {
  // All choices draw from this one generator, so adding or removing a draw changes every step
  // after it.
  std::mt19937 rng(20261219);
  const char* words[] = {"日本語", "漢字かな", "テキスト", "ｶﾀｶﾅ", "表"};
  // Must stay in step with words: the same index picks the bytes the model expects and the text
  // that is committed.
  const char16_t* words16[] = {u"日本語", u"漢字かな", u"テキスト", u"ｶﾀｶﾅ", u"表"};
  for (LONG encoding : {ENCODE_SJIS, ENCODE_ANSI, ENCODE_NONE}) {
    for (bool partial : {true, false}) {
      SCOPED_TRACE(testing::Message() << "encoding " << encoding << (partial ? ", partial last row" : ""));
      enc = encoding;
      ASSERT_TRUE(Host(720, partial ? 320 : 304));
      CVirtualClock clock;
      // The model keeps every version, so these limits must have room for all edits of a round, or
      // CanUndo would fall behind the model's cursor.
      Edit()->SetUndoLimits(256, 16);
      Put(u"TextEncode", Var::I4(enc));
      const int n0 = 300 + static_cast<int>(rng() % 300);
      const std::vector<BYTE> start = Mixed(n0, rng);
      SetData(start);
      model.Reset(start);
      if (enc >= 0) {
        Key(VK_TAB, UI_MOD_CONTROL);
        Key(VK_KANJI);  // the text pane's input method open
        Key(VK_TAB, UI_MOD_CONTROL);
      }
      const int R = ctrl->m_nVisibleRows;
      for (int step = 0; step < 70; ++step) {
        std::string what;
        const int N = static_cast<int>(model.data.size());
        switch (rng() % 14) {
          case 0: case 1: case 2: {
            // Neither x nor z is a hex digit: the hex pane must ignore them, while the text pane
            // takes them as characters.
            const char* digits = "0123456789abcdefABCDEFxz";
            std::string typed;
            for (int k = 0, m = 1 + static_cast<int>(rng() % 3); k < m; ++k) typed += digits[rng() % 24];
            what = "chars " + typed;
            ExpectChars(std::vector<BYTE>(typed.begin(), typed.end()));
            for (unsigned char b : typed) PostMessageA(EditHwnd(), WM_CHAR, b, 1);
            PumpMessages();
            break;
          }
          case 3: {
            std::vector<BYTE> typed = {static_cast<BYTE>(0x20 + rng() % 95)};
            if (rng() % 2) typed = {0x82, static_cast<BYTE>(0xA0 + rng() % 16)};
            what = "character";
            ExpectChars(typed);
            // Both bytes are queued before the messages are pumped, so the second is there when
            // the editor handles the first. The model counts on this when it joins them into one
            // edit.
            for (BYTE b : typed) PostMessageA(EditHwnd(), WM_CHAR, b, 1);
            PumpMessages();
            break;
          }
          case 4: {
            size_t k = rng() % std::size(words);
            what = std::string("commit ") + words[k];
            HIMC imc = ImmGetContext(EditHwnd());
            // A commit is expected to change the data only while the input method is open, so the
            // state is read before the commit is sent.
            bool open = ImmGetOpenStatus(imc);
            ImmReleaseContext(EditHwnd(), imc);
            if (open) ExpectChars(std::vector<BYTE>(words[k], words[k] + std::char_traits<char>::length(words[k])));
            UiSendImeCommit(EditHwnd(), words16[k]);
            PumpMessages();
            break;
          }
          case 5:
            what = "backspace";
            ExpectDelete(true);
            Key(VK_BACK);
            break;
          case 6:
            what = "delete";
            ExpectDelete(false);
            Key(VK_DELETE);
            break;
          case 7: {
            int x = static_cast<int>(rng() % (66 * w)), y = static_cast<int>(rng() % (R * h - 2));
            what = "click " + std::to_string(x) + "," + std::to_string(y);
            ClickAt(EditHwnd(), x, y);
            PumpMessages();
            break;
          }
          case 8: {
            int x = static_cast<int>(rng() % (66 * w)), y = static_cast<int>(rng() % (R * h - 2));
            int x2 = static_cast<int>(rng() % (70 * w)) - 2 * w;
            // From 100 pixels above the window to 99 below the whole rows, so that many drags
            // start auto-scroll in one direction or the other.
            int y2 = static_cast<int>(rng() % (R * h + 200)) - 100;
            int ticks = static_cast<int>(rng() % 6);
            what = "drag " + std::to_string(x) + "," + std::to_string(y) + " to " + std::to_string(x2) + "," +
                   std::to_string(y2) + ", " + std::to_string(ticks) + " ticks";
            UiSendMouse(EditHwnd(), 1, 1, x, y, MK_LBUTTON, 0);
            PumpMessages();
            UiSendMouse(EditHwnd(), 0, 0, x2, y2, MK_LBUTTON, 0);
            PumpMessages();
            clock.Advance(static_cast<DWORD>(30 * ticks));
            // Half of the drags come back level with the rows before the release, so auto-scroll
            // ends sometimes by the move and sometimes by the button.
            if (rng() % 2) {
              UiSendMouse(EditHwnd(), 0, 0, x2 / 2, static_cast<int>(rng() % (R * h - 2)), MK_LBUTTON, 0);
              PumpMessages();
            }
            UiSendMouse(EditHwnd(), 2, 1, x2, y2, 0, 0);
            PumpMessages();
            break;
          }
          case 9:
            what = "undo";
            Undo(true);
            break;
          case 10:
            what = "redo";
            Undo(false);
            break;
          case 11: {
            const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_NEXT, VK_PRIOR};
            UINT vk = keys[rng() % 6];
            UINT mods = rng() % 3 == 0 ? UI_MOD_SHIFT : 0;
            what = "key " + std::to_string(vk) + (mods ? " shift" : "");
            Key(vk, mods);
            break;
          }
          case 12:
            what = "insert key";
            // The model keeps no mode of its own; ExpectChars reads m_bOverwrite afresh at the
            // next typing step.
            Key(VK_INSERT);
            break;
          default:
            what = "switch pane";
            Key(VK_TAB, UI_MOD_CONTROL);
            break;
        }
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << what << " (length was " << N << ")");
        CHexEditWnd* e = Edit();
        std::vector<BYTE> data(static_cast<size_t>(ctrl->m_buffer.GetLength()));
        if (!data.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(data.size()), data.data());
        ASSERT_EQ(data, model.data);
        ASSERT_EQ(e->CanUndo(), static_cast<int>(model.cursor));
        ASSERT_EQ(e->CanRedo(), static_cast<int>(model.versions.size() - 1 - model.cursor));
        ASSERT_GE(e->View().TopRow(), 0);
        ASSERT_LE(e->View().TopRow(), e->View().MaxTopRow());
        // A length that is a multiple of 16 has one more, empty row for the caret at the end: 320
        // bytes give 320 / 16 = 20, and row 20 holds no data.
        ASSERT_EQ(e->View().MaxTopRow(), static_cast<int>(data.size()) / 16);
        ASSERT_LE(e->View().Caret(), static_cast<int>(data.size()));
        ASSERT_LE(e->View().Anchor(), static_cast<int>(data.size()));
        ASSERT_EQ(e->Mouse().AutoScroll(), 0);
        // Taken before the repaint, since this picture shows what the partial updates left on the
        // screen.
        std::vector<COLORREF> shown = ViewScreen(ctrl);
        Repaint(nullptr);
        ASSERT_EQ(ScreenDifference(shown, ViewScreen(ctrl), ctrl), "")
            << "top " << e->View().TopRow() << " anchor " << e->View().Anchor() << " caret " << e->View().Caret() << " pane "
            << e->View().IsTextPane() << " low " << e->View().IsLowNibble();
      }
      // Everything undone gives the original data, everything redone the last.
      while (Edit()->CanUndo()) Key('U', UI_MOD_CONTROL);
      std::vector<BYTE> data(static_cast<size_t>(ctrl->m_buffer.GetLength()));
      if (!data.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(data.size()), data.data());
      EXPECT_EQ(data, model.versions.front());
      while (Edit()->CanRedo()) Key('R', UI_MOD_CONTROL);
      data.resize(static_cast<size_t>(ctrl->m_buffer.GetLength()));
      if (!data.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(data.size()), data.data());
      // The end of the line of versions that can still be redone. It need not be the data of the
      // last step, which may have been an undo.
      EXPECT_EQ(data, model.versions.back());
      site.Close();
      PumpMessages();
    }
  }
}

}  // namespace
