// The find and replace dialogs through the real dialogs: typed characters go
// through the boxes' filters, buttons are clicked, and the editor's search
// state, data, selection and recent lists are read back.
#include <numeric>

#include "HostedCtrl.h"
#include "testkit/JapaneseText.h"
#include "testkit/DialogDriver.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

using Bytes = std::vector<BYTE>;

// Each byte equals its offset up to 255 and then wraps, so the text of a selection can be read
// straight from its offsets.
Bytes Counting(int n) {
  Bytes v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), static_cast<BYTE>(0));
  return v;
}

bool Enabled(HWND dlg, int id) { return IsWindowEnabled(FindDlgControl(dlg, id)) != FALSE; }
bool Checked(HWND dlg, int id) { return IsControlChecked(FindDlgControl(dlg, id)); }
bool Shown(HWND dlg, int id) { return IsControlShown(FindDlgControl(dlg, id)); }
// The focus is in the box (its edit field).
bool FocusIn(HWND dlg, int id) {
  // The focus normally sits in the edit field inside the combo box, so a child window counts too.
  // No focus at all is false, even if the box was not found either.
  HWND box = FindDlgControl(dlg, id), f = GetFocus();
  return f && (f == box || IsChild(box, f));
}
std::vector<std::string> Texts(const std::vector<RecordedMessageBox>& boxes) {
  std::vector<std::string> r;
  for (const auto& b : boxes) r.push_back(b.text);
  return r;
}
// The dash for an empty list keeps it apart from a list whose newest entry is an empty string,
// which an empty replacement produces.
std::string Head(const CStringList& l) { return l.GetCount() ? std::string(static_cast<LPCSTR>(l.GetHead())) : "-"; }

// Runs the dialogs with scripts that act as the user, then compares the search state, history,
// data and selection. Control numbers depend on the dialog: 1055 is the text box in the find
// dialog but the within-selection check in the replace dialog. There, 1056 and 1058 take the
// search data as hexadecimal and as text, and 1059 and 1057 the replacement in the same way.
class SearchDialogs : public HostedCtrl {
 protected:
  CDialogDriver driver;
  // Lives for the whole test, so messages add up over several dialogs until a test calls Clear.
  CMessageBoxRecorder boxes{IDOK};

  Bytes Data() const {
    Bytes v(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    if (!v.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(v.size()), v.data());
    return v;
  }
  // The anchor comes first, so a match found at offsets 3 and 4 reads as (3, 5), with the end
  // exclusive.
  std::pair<int, int> SelNow() const { return {Edit()->View().Anchor(), Edit()->View().Caret()}; }
  // Copies exactly the recorded length, so zero bytes within the search data are kept.
  Bytes SearchNow() const {
    const CSearchState& s = Edit()->Search();
    return Bytes(s.Data(), s.Data() + s.Length());
  }
  // The script is queued first because the call that runs the dialog returns only once the dialog
  // is closed. The count must rise by one, which shows that the dialog really opened and the
  // script ran. A script therefore has to end with a click that closes the dialog.
  void Find(CDialogDriver::Script s) {
    driver.Queue(std::move(s));
    int n = driver.Answered();
    Edit()->RunFindDialog();
    EXPECT_EQ(driver.Answered(), n + 1);
  }
  // Works as Find does, but a search or a replacement leaves this dialog open, so its scripts end
  // with Cancel.
  void Replace(CDialogDriver::Script s) {
    driver.Queue(std::move(s));
    int n = driver.Answered();
    Edit()->RunReplaceDialog();
    EXPECT_EQ(driver.Answered(), n + 1);
  }
};

// The hexadecimal box is filled from the selection only up to 256 bytes. Each byte takes two
// digits and a space, so 256 bytes give 256 * 3 = 768 characters, while the selection of 300 bytes
// leaves the box empty.
TEST_F(SearchDialogs, FindOpensOnHexAndDownwardWithTheSelectionUpTo256Bytes) {
  SetData(Counting(400));
  const struct {
    int anchor, caret;
    std::string text;
  } cases[] = {
      {16, 32, "10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f "},
      {32, 16, "10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f "},  // from the lower end
      {0, 300, ""},
      {5, 5, ""},
      {10, 266, ""},  // 256 bytes exactly: a line of 768 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    // Only the row from 10 to 266 makes this true. The row selected backwards gives -16 and is
    // compared with its own text.
    Edit()->SetSel(c.anchor, c.caret, TRUE);
    // The last one, of 256 bytes, checks its own text.
    const bool full = c.caret - c.anchor == 256;
    Find([&c, full](HWND dlg) {
      std::string t = ControlText(FindDlgControl(dlg, 1054));
      if (full) {
        EXPECT_EQ(t.size(), 768u);
        EXPECT_EQ(t.substr(0, 6), "0a 0b ");
      } else {
        EXPECT_EQ(t, c.text);
      }
      EXPECT_TRUE(Shown(dlg, 1054));
      EXPECT_FALSE(Shown(dlg, 1055));
      EXPECT_TRUE(Checked(dlg, 1028));
      EXPECT_FALSE(Checked(dlg, 1029));
      EXPECT_TRUE(Checked(dlg, 1031));
      EXPECT_FALSE(Checked(dlg, 1030));
      EXPECT_TRUE(FocusIn(dlg, 1054));
      ClickDlgButton(dlg, IDCANCEL);
    });
  }
  // Every dialog above was cancelled, so the prefilled text must not have become search data.
  EXPECT_EQ(Edit()->Search().Length(), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Switching the type hides one box and shows the other without clearing either, and moves the
// focus to the visible one. Only the box shown when the search starts supplies the data.
TEST_F(SearchDialogs, EachBoxKeepsItsTextAcrossTheTypeSwitch) {
  SetData({0x41, 0x61, 0x62, 0x63, 0x41});
  Edit()->SetSel(0, 0, TRUE);
  Find([](HWND dlg) {
    TypeInto(FindDlgControl(dlg, 1054), u"4g1");  // g never reaches the hexadecimal box
    ClickDlgButton(dlg, 1029);
    EXPECT_TRUE(Shown(dlg, 1055));
    EXPECT_FALSE(Shown(dlg, 1054));
    EXPECT_TRUE(FocusIn(dlg, 1055));
    TypeInto(FindDlgControl(dlg, 1055), u"abc");
    ClickDlgButton(dlg, 1028);
    EXPECT_TRUE(Shown(dlg, 1054));
    EXPECT_TRUE(FocusIn(dlg, 1054));
    EXPECT_EQ(ControlText(FindDlgControl(dlg, 1054)), "41");
    ClickDlgButton(dlg, 1029);
    EXPECT_EQ(ControlText(FindDlgControl(dlg, 1055)), "abc");
    ClickDlgButton(dlg, 1030);  // upward
    ClickDlgButton(dlg, 1024);
  });
  EXPECT_EQ(SearchNow(), (Bytes{'a', 'b', 'c'}));
  // A zero byte follows the search data, outside its counted length.
  EXPECT_EQ(Edit()->Search().Data()[3], 0);
  EXPECT_FALSE(Edit()->Search().IsBinary());
  EXPECT_EQ(Edit()->Search().Direction(), 1);
  // The caret is at 0, so an upward search has nothing before it and wraps to the match at offsets
  // 1 to 3.
  EXPECT_EQ(SelNow(), std::make_pair(1, 4));  // upward from the top: round to the one match
  // The first flag picks hexadecimal or text entries, the second search or replacement entries.
  // The 41 left in the hidden box is not recorded, so that list stays empty.
  EXPECT_EQ(Head(Edit()->Search().History(FALSE, TRUE)), "abc");
  EXPECT_EQ(Edit()->Search().History(TRUE, TRUE).GetCount(), 0);
  // The next opening is downward again, and shows the recent text.
  Find([](HWND dlg) {
    EXPECT_TRUE(Checked(dlg, 1031));
    EXPECT_FALSE(Checked(dlg, 1030));
    EXPECT_EQ(SendMessage(FindDlgControl(dlg, 1055), CB_GETCOUNT, 0, 0), 1);
    ClickDlgButton(dlg, IDCANCEL);
  });
}

// Each refusal leaves the dialog open for another try, so one script goes through all three. The
// boxes are cleared in between so that each comparison sees the messages of one click.
TEST_F(SearchDialogs, FindRefusesEmptyAndBadDataAndCancelChangesNothing) {
  SetData({0x41, 0x42});
  Edit()->SetSel(0, 0, TRUE);
  Find([this](HWND dlg) {
    ClickDlgButton(dlg, 1024);
    EXPECT_EQ(Texts(boxes.Boxes()), std::vector<std::string>{"検索データを入力してください"});
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    EXPECT_TRUE(FocusIn(dlg, 1054));
    boxes.Clear();
    TypeInto(FindDlgControl(dlg, 1054), u"   ");  // separators only: no data either
    ClickDlgButton(dlg, 1024);
    EXPECT_EQ(Texts(boxes.Boxes()), std::vector<std::string>{"検索データを入力してください"});
    boxes.Clear();
    SetWindowText(FindDlgControl(dlg, 1054), "4142");
    ClickDlgButton(dlg, 1024);  // the parse says so; nothing more
    EXPECT_EQ(Texts(boxes.Boxes()), std::vector<std::string>{"バイナリデータは正しくありません"});
    EXPECT_TRUE(IsWindowVisible(dlg));
    ClickDlgButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(Edit()->Search().Length(), 0);
  // The text is valid this time, so only Cancel can keep it out of the search data and the
  // history.
  Find([](HWND dlg) {
    TypeInto(FindDlgControl(dlg, 1054), u"41");
    ClickDlgButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(Edit()->Search().Length(), 0);
  EXPECT_EQ(Edit()->Search().History(TRUE, TRUE).GetCount(), 0);
  EXPECT_EQ(SelNow(), std::make_pair(0, 0));
}

// A selection at opening turns on the within-selection check and disables the single-step buttons
// 1024 and 1025; without one the check is off and disabled. Replace all, 1026, is available either
// way.
TEST_F(SearchDialogs, ReplaceFollowsTheSelectionAtOpeningAndAfterEachAction) {
  SetData({0x41, 0x42, 0x00, 0x41, 0x42});
  const struct {
    int anchor, caret;
    bool within;
  } openings[] = {{0, 2, true}, {3, 3, false}};
  for (const auto& o : openings) {
    SCOPED_TRACE(o.within);
    Edit()->SetSel(o.anchor, o.caret, TRUE);
    Replace([&o](HWND dlg) {
      EXPECT_EQ(Checked(dlg, 1055), o.within);
      EXPECT_EQ(Enabled(dlg, 1055), o.within);
      EXPECT_EQ(Enabled(dlg, 1024), !o.within);
      EXPECT_EQ(Enabled(dlg, 1025), !o.within);
      EXPECT_TRUE(Enabled(dlg, 1026));
      EXPECT_TRUE(Shown(dlg, 1056));
      EXPECT_TRUE(Shown(dlg, 1059));
      EXPECT_FALSE(Shown(dlg, 1058));
      EXPECT_FALSE(Shown(dlg, 1057));
      EXPECT_EQ(ControlText(FindDlgControl(dlg, 1056)), "");  // no prefill here
      ClickDlgButton(dlg, IDCANCEL);
    });
  }
  Edit()->SetSel(2, 2, TRUE);
  // From offset 2, upward would find the match at 0 and downward the one at 3, so the result shows
  // which direction was used.
  Edit()->Search().SetDirection(1);  // the find dialog's upward direction
  Replace([this](HWND dlg) {
    TypeInto(FindDlgControl(dlg, 1056), u"41 42");
    ClickDlgButton(dlg, 1024);
    EXPECT_EQ(SelNow(), std::make_pair(3, 5));  // downward
    EXPECT_EQ(Edit()->Search().Direction(), 0);
    // The match becomes the selection, so the dialog goes over to working within it, just as if it
    // had been opened that way.
    EXPECT_TRUE(Checked(dlg, 1055));
    EXPECT_TRUE(Enabled(dlg, 1055));
    EXPECT_FALSE(Enabled(dlg, 1024));
    EXPECT_FALSE(Enabled(dlg, 1025));
    ClickDlgButton(dlg, 1055);  // one click: matches one by one again
    EXPECT_FALSE(Checked(dlg, 1055));
    EXPECT_TRUE(Enabled(dlg, 1024));
    EXPECT_TRUE(Enabled(dlg, 1025));
    // Nothing found: the selection is empty and the dialog back to normal.
    SetWindowText(FindDlgControl(dlg, 1056), "99");
    ClickDlgButton(dlg, 1024);
    EXPECT_EQ(Edit()->View().Anchor(), Edit()->View().Caret());
    EXPECT_FALSE(Checked(dlg, 1055));
    EXPECT_FALSE(Enabled(dlg, 1055));
    EXPECT_TRUE(Enabled(dlg, 1024));
    ClickDlgButton(dlg, IDCANCEL);
  });
  // The only message of the whole test. It names the data as rewritten from its bytes, hence the
  // space after 99.
  EXPECT_EQ(Texts(boxes.Boxes()), std::vector<std::string>{"検索データ｢99 ｣が見つかりません"});
  EXPECT_EQ(Data(), (Bytes{0x41, 0x42, 0x00, 0x41, 0x42}));
}

// The search data is checked before the replacement. Text that cannot be parsed gives two
// messages, the parser's and then the dialog's, while an empty or blank box gives only the
// dialog's. The second number in a row is the box that must get the focus.
TEST_F(SearchDialogs, ReplaceSaysWhatIsWrongInOrder) {
  SetData({0x41, 0x42, 0x41});
  Edit()->SetSel(0, 0, TRUE);
  const struct {
    const char* search;
    const char* replace;
    int button, refused;
    std::vector<std::string> messages;
  } cases[] = {
      {"", "", 1024, 1056, {"検索データを正しく入力してください"}},
      {"  ", "", 1026, 1056, {"検索データを正しく入力してください"}},
      {"4142", "", 1024, 1056, {"バイナリデータは正しくありません", "検索データを正しく入力してください"}},
      {"41", "414", 1025, 1059, {"バイナリデータは正しくありません", "置換データを正しく入力してください"}},
      {"41", "414", 1026, 1059, {"バイナリデータは正しくありません", "置換データを正しく入力してください"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.search) + "/" + c.replace);
    boxes.Clear();
    // Makes the length check after the dialog meaningful for each case on its own.
    Edit()->Search().ClearData();
    Replace([&c](HWND dlg) {
      SetWindowText(FindDlgControl(dlg, 1056), c.search);
      SetWindowText(FindDlgControl(dlg, 1059), c.replace);
      ClickDlgButton(dlg, c.button);
      // The focus goes to the box that was refused.
      EXPECT_TRUE(FocusIn(dlg, c.refused));
      ClickDlgButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(Texts(boxes.Boxes()), c.messages);
    for (const auto& b : boxes.Boxes()) EXPECT_EQ(b.type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    // A refused replacement: the search data is recorded, the editor's not set.
    EXPECT_EQ(Edit()->Search().Length(), 0);
    EXPECT_EQ(Data(), (Bytes{0x41, 0x42, 0x41}));
  }
  // The two rows with a valid search and a bad replacement put 41 in the search history, written
  // with its trailing space. The refused 414 never reaches the replacement history.
  EXPECT_EQ(Head(Edit()->Search().History(TRUE, TRUE)), "41 ");
  EXPECT_EQ(Edit()->Search().History(TRUE, FALSE).GetCount(), 0);
}

TEST_F(SearchDialogs, ReplaceAllWithinTheSelectionAndAnEmptyReplacement) {
  SetData({0x41, 0x41, 0x00, 0x41, 0x00, 0x41, 0x41});
  // Covers offsets 2 to 5. The matches at 0, 1 and 6 lie outside and must survive, and two matches
  // each growing by one byte take the data from 7 bytes to 9.
  Edit()->SetSel(2, 6, TRUE);
  Replace([](HWND dlg) {
    TypeInto(FindDlgControl(dlg, 1056), u"41");
    // The replacement's type is chosen separately, so hexadecimal search data can be replaced by
    // text.
    ClickDlgButton(dlg, 1032);
    EXPECT_TRUE(Shown(dlg, 1057));
    EXPECT_FALSE(Shown(dlg, 1059));
    EXPECT_TRUE(FocusIn(dlg, 1057));
    TypeInto(FindDlgControl(dlg, 1057), u"xy");
    ClickDlgButton(dlg, 1026);  // within the selection: offsets 3 and 5
    ClickDlgButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(Data(), (Bytes{0x41, 0x41, 0x00, 'x', 'y', 0x00, 'x', 'y', 0x41}));
  EXPECT_EQ(Head(Edit()->Search().History(FALSE, FALSE)), "xy");
  // Over all data now, with an empty hexadecimal replacement: every match goes.
  Edit()->SetSel(0, 0, TRUE);
  Replace([](HWND dlg) {
    // The recent lists fill the drop-downs, not the boxes.
    EXPECT_EQ(ControlText(FindDlgControl(dlg, 1056)), "");
    EXPECT_EQ(SendMessage(FindDlgControl(dlg, 1056), CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(FindDlgControl(dlg, 1056), CB_GETCURSEL, 0, 0), CB_ERR);
    TypeInto(FindDlgControl(dlg, 1056), u"41");
    ClickDlgButton(dlg, 1026);

    HWND rep = FindDlgControl(dlg, 1059);
    EXPECT_EQ(SendMessage(rep, CB_GETCOUNT, 0, 0), 1);
    ClickDlgButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(Data(), (Bytes{0x00, 'x', 'y', 0x00, 'x', 'y'}));
  // An empty replacement is valid and is recorded as an entry of its own, so the list has one item
  // and that item is empty.
  ASSERT_EQ(Edit()->Search().History(TRUE, FALSE).GetCount(), 1);
  EXPECT_EQ(Head(Edit()->Search().History(TRUE, FALSE)), "");
  EXPECT_EQ(Edit()->Search().ReplaceLength(), 0);
  EXPECT_EQ(Edit()->Search().Direction(), 0);
}

// Text data is the text in the text pane's code page: typed as code page
// 932 in the box, searched as UTF-8 or EUC-JP bytes; the messages name it as
// it was typed.
TEST_F(SearchDialogs, TextDataIsSearchedInTheTextPanesCodePage) {
  const struct {
    LONG codePage;
    Bytes data;  // "xあい" in the code page
    Bytes found;
  } cases[] = {
      {65001, {'x', 0xE3, 0x81, 0x82, 0xE3, 0x81, 0x84}, {0xE3, 0x81, 0x84}},
      {51932, {'x', 0xA4, 0xA2, 0xA4, 0xA4}, {0xA4, 0xA4}},
      {932, {'x', 0x82, 0xA0, 0x82, 0xA2}, {0x82, 0xA2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    // Set before the data is loaded and the dialog opened, so that the whole round runs in one
    // code page.
    Put(u"TextCodePage", Var::I4(c.codePage));
    SetData(c.data);
    Edit()->SetSel(0, 0, TRUE);
    Find([](HWND dlg) {
      ClickDlgButton(dlg, 1029);
      TypeInto(FindDlgControl(dlg, 1055), u"い");
      ClickDlgButton(dlg, 1024);
    });
    EXPECT_EQ(SearchNow(), c.found);
    // The match is the last character, so it starts at the total length less its own: 7 - 3 = 4 in
    // UTF-8 and 5 - 2 = 3 in the other two.
    const int at = static_cast<int>(c.data.size() - c.found.size());
    EXPECT_EQ(SelNow(), std::make_pair(at, static_cast<int>(c.data.size())));
    // Not there: the message names the text as typed.
    boxes.Clear();
    Find([](HWND dlg) {
      ClickDlgButton(dlg, 1029);
      // Emptied first so that the search data, and with it the message, holds only the character
      // typed next.
      SetWindowText(FindDlgControl(dlg, 1055), "");
      TypeInto(FindDlgControl(dlg, 1055), u"う");
      ClickDlgButton(dlg, 1024);
    });
    EXPECT_EQ(Texts(boxes.Boxes()), std::vector<std::string>{"検索データ｢う｣が見つかりません"});
    // Replace all: both boxes' text data in the code page's bytes.
    Edit()->SetSel(0, 0, TRUE);
    Replace([](HWND dlg) {
      ClickDlgButton(dlg, 1029);
      TypeInto(FindDlgControl(dlg, 1058), u"あ");
      ClickDlgButton(dlg, 1032);
      TypeInto(FindDlgControl(dlg, 1057), u"うえ");
      ClickDlgButton(dlg, 1026);
      ClickDlgButton(dlg, IDCANCEL);
    });
    // The expected bytes come from converting the whole result text, so one line serves all three
    // code pages, whatever length a character has in them.
    const std::string want = IconvFromUtf8(IconvName(static_cast<UINT>(c.codePage)), U8(u8"xうえい"));
    EXPECT_EQ(Data(), Bytes(want.begin(), want.end()));
  }
}

}  // namespace
