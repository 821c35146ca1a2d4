// The control's commands as a container reaches them (IOleCommandTarget):
// each is enabled exactly when the context menu shows its item enabled, and
// Exec does what choosing that item does. The editor's state is made and
// read through the control's interfaces only.
#include <map>

#include "EditorStates.h"
#include "HostedCtrl.h"
#include "ole/InterfacePtr.h"
#include "ole/OleCommandTarget.h"
#include "shell/TolvarCommands.h"
#include "shell/TolvarDiag.h"
#include "shell/TolvarModule.h"
#include "testkit/DialogDriver.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

// Every command of the control's own group; the standard group's seven
// stand for the same menu items.
const ULONG kOwnCommands[] = {
    TOLVARCMDID_UNDO,  TOLVARCMDID_REDO,     TOLVARCMDID_CUT,      TOLVARCMDID_COPY,      TOLVARCMDID_DUMPCOPY,
    TOLVARCMDID_PASTE, TOLVARCMDID_FIND,     TOLVARCMDID_FINDNEXT, TOLVARCMDID_FINDPREV,  TOLVARCMDID_GOTOP,
    TOLVARCMDID_GOEND, TOLVARCMDID_JUMP,     TOLVARCMDID_REPLACE,  TOLVARCMDID_SELECTALL, TOLVARCMDID_SELECTADDRESS,
    TOLVARCMDID_SWITCHPANE,
};
// The standard id comes first, then the control's own. The second is also the id of the menu item,
// so it is the key for looking up the expected state.
const std::pair<ULONG, ULONG> kStandardCommands[] = {
    {OLECMDID_UNDO, TOLVARCMDID_UNDO},   {OLECMDID_REDO, TOLVARCMDID_REDO},
    {OLECMDID_CUT, TOLVARCMDID_CUT},     {OLECMDID_COPY, TOLVARCMDID_COPY},
    {OLECMDID_PASTE, TOLVARCMDID_PASTE}, {OLECMDID_SELECTALL, TOLVARCMDID_SELECTALL},
    {OLECMDID_FIND, TOLVARCMDID_FIND},
};

// 0x42 stands at offsets 1 and 5, so a search for the one at 1 has another place to find.
const BYTE kData[] = {0x30, 0x42, 0x32, 0x33, 0x34, 0x42, 0x36, 0x37};

// What a command can change, as the control's interfaces show it.
struct Seen {
  std::vector<BYTE> data;
  LONG selStart = -1, selEnd = -1;
  bool textPane = false;
  std::string clipText;
  bool clipPrivate = false;
  std::deque<std::string> dialogs;
  // Compares all the fields, so a field added here also becomes part of the menu and Exec
  // comparison below.
  bool operator==(const Seen&) const = default;
};

class CommandTarget : public HostedCtrl {
 protected:
  CDialogDriver driver;
  CMessageBoxRecorder boxes{IDOK};
  CMenuRecorder menus;

  CInterfacePtr<IOleCommandTarget> Target() {
    CInterfacePtr<IOleCommandTarget> t;
    EXPECT_EQ(site.GetDispatch()->QueryInterface(IID_IOleCommandTarget, t.Out()), S_OK);
    return t;
  }
  DWORD Status(const GUID* group, ULONG id) {
    // The flags start with bits set that no answer should keep, so a QueryStatus that leaves them
    // unwritten cannot pass for "not supported", which is 0.
    OLECMD cmd{id, 0xFFFF};
    EXPECT_EQ(Target()->QueryStatus(group, 1, &cmd, nullptr), S_OK);
    return cmd.cmdf;
  }
  HRESULT Exec(const GUID* group, ULONG id) {
    HRESULT hr = Target()->Exec(group, id, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    // Work that the command posted has to finish before the caller looks at the state.
    PumpMessages();
    return hr;
  }
  void Select(LONG a, LONG b) { EXPECT_EQ(Disp().Call(u"Select", {Var::I4(a), Var::I4(b)}).hr, S_OK); }
  LONG Long(const std::u16string& name) { return Disp().Get(name).result.v.lVal; }

  // Brings the one control of the test into the given state, whatever the command before left
  // behind. The order matters: the control is made writable with a text pane first, the edits and
  // the search follow, and the selection, clipboard and read-only flag come last, since the
  // earlier steps move the selection or change the data.
  void Establish(const State& s) {
    Put(u"ReadOnly", Var::Bool(false));
    Put(u"TextEncode", Var::I4(ENCODE_SJIS));
    SetData(std::vector<BYTE>(kData, kData + sizeof kData));
    // The caret in the hexadecimal pane.
    if (TextPane()) {
      // The command toggles between the panes, so it may run only when the caret is in the text
      // pane.
      EXPECT_EQ(Exec(&CGID_Tolvar, TOLVARCMDID_SWITCHPANE), S_OK);
    }
    Put(u"TextEncode", Var::I4(s.noText ? ENCODE_NONE : ENCODE_SJIS));
    if (s.search) {
      // The find dialog takes the selection (0x42) as its data.
      Select(1, 2);
      // The answer must be queued before Exec, which opens the dialog that uses it.
      driver.Queue([](HWND dlg) { ClickDlgButton(dlg, IDC_FIND_NEXT_BUTTON); });
      EXPECT_EQ(Exec(&CGID_Tolvar, TOLVARCMDID_FIND), S_OK);
    }
    Var one = Var::Array(VT_UI1, 1);
    one.Bytes()[0] = 0x39;
    // Undo alone takes one edit, redo alone takes one edit that is then undone. Both together take
    // two edits with the second undone: byte 7 can still be undone and byte 6 redone.
    if (s.undo || s.redo) {
      Select(7, 8);
      EXPECT_EQ(Disp().Call(u"SetSelData", {one, Var::I4(1)}).hr, S_OK);
    }
    if (s.undo && s.redo) {
      Select(6, 7);
      EXPECT_EQ(Disp().Call(u"SetSelData", {one, Var::I4(1)}).hr, S_OK);
    }
    if (s.redo) {
      EXPECT_EQ(Exec(&CGID_Tolvar, TOLVARCMDID_UNDO), S_OK);
    }
    // Either byte 2 is selected or the selection is empty at 3; this also replaces the selections
    // made by the steps above.
    Select(s.sel ? 2 : 3, 3);
    std::string text = "AB";
    UiSetClipboardAsOtherProgram({}, s.clip ? &text : nullptr);
    // Set only now, because the edits and the undo above change the data.
    Put(u"ReadOnly", Var::Bool(s.ro));
    ::SetFocus(EditHwnd());
    PumpMessages();
  }

  // The context menu as a right click shows it: item id to enabled.
  std::map<UINT, bool> MenuShown() {
    // The count before the click tells a new menu from an old one: if none appears, the map stays
    // empty instead of repeating the last menu.
    size_t n = menus.Menus().size();
    RightClick();
    std::map<UINT, bool> m;
    EXPECT_EQ(menus.Menus().size(), n + 1);
    if (menus.Menus().size() == n + 1)
      for (const UiMenuItem& it : menus.Menus().back())
        if (!it.separator) m[it.id] = it.enabled;
    return m;
  }
  void RightClick() {
    UiSendMouse(EditHwnd(), 1, 2, 10, 10, MK_RBUTTON, 0);
    UiSendMouse(EditHwnd(), 2, 2, 10, 10, 0, 0);
    PumpMessages();
  }

  bool TextPane() {
    CInterfacePtr<IDispatch> diag;
    EXPECT_EQ(site.GetDispatch()->QueryInterface(IID_DTolvarDiag, diag.Out()), S_OK);
    Answer a = CDispDriver(diag).Get(u"TextPane");
    // An answer that is not a Boolean counts as the hexadecimal pane.
    return a.result.v.vt == VT_BOOL && a.result.v.boolVal != VARIANT_FALSE;
  }
  // The dialogs are those answered since the mark.
  Seen Look(size_t nMark) {
    Seen s;
    LONG n = Long(u"DataLength");
    // The caller provides the array, and GetData fills it in place, so it is made as long as the
    // data.
    Var a = Var::Array(VT_UI1, static_cast<ULONG>(n));
    EXPECT_EQ(Disp().Call(u"GetData", {a, Var::I4(n)}).hr, S_OK);
    s.data.assign(a.Bytes(), a.Bytes() + n);
    s.selStart = Long(u"SelStart");
    s.selEnd = Long(u"SelEnd");
    s.textPane = TextPane();
    s.clipPrivate = IsClipboardFormatAvailable(BinEditClipFormat()) != FALSE;
    if (OpenClipboard(nullptr)) {
      // The handle stays the clipboard's own: it is locked, copied from and unlocked before the
      // clipboard closes, and never freed here.
      if (HANDLE h = GetClipboardData(CF_TEXT)) {
        s.clipText = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
      }
      CloseClipboard();
    }
    // Captions pile up over the whole test, so only those from the mark on belong to the command
    // being looked at.
    s.dialogs.assign(driver.Captions().begin() + static_cast<std::ptrdiff_t>(nMark), driver.Captions().end());
    return s;
  }

  static constexpr UINT IDC_FIND_NEXT_BUTTON = 1024;
};

TEST_F(CommandTarget, EachCommandIsEnabledExactlyWhenItsMenuItemIs) {
  int nEnabled = 0, nGreyed = 0;
  for (const State& s : AllStates()) {
    SCOPED_TRACE(Describe(s));
    Establish(s);
    std::map<UINT, bool> menu = MenuShown();
    // With the same count here and each id found below, the menu and the list hold exactly the
    // same commands.
    ASSERT_EQ(menu.size(), std::size(kOwnCommands));
    for (ULONG id : kOwnCommands) {
      SCOPED_TRACE(id);
      // Must stop the test here, since menu[id] would quietly add a missing item as greyed.
      ASSERT_TRUE(menu.count(id));
      DWORD want = OLECMDF_SUPPORTED | (menu[id] ? OLECMDF_ENABLED : 0);
      EXPECT_EQ(Status(&CGID_Tolvar, id), want);
      (menu[id] ? nEnabled : nGreyed)++;
    }
    for (auto [standard, own] : kStandardCommands)
      EXPECT_EQ(Status(nullptr, standard), OLECMDF_SUPPORTED | (menu[own] ? OLECMDF_ENABLED : 0)) << standard;
    // All of them in one call, as an Edit menu asks before it opens.
    std::vector<OLECMD> all;
    for (ULONG id : kOwnCommands) all.push_back({id, 0});
    ASSERT_EQ(Target()->QueryStatus(&CGID_Tolvar, static_cast<ULONG>(all.size()), all.data(), nullptr), S_OK);
    for (const OLECMD& c : all) EXPECT_EQ((c.cmdf & OLECMDF_ENABLED) != 0, menu[c.cmdID]) << c.cmdID;
  }
  // The states make both answers for every greyable command.
  EXPECT_GT(nEnabled, 0);
  EXPECT_GT(nGreyed, 0);
}

// Runs a command twice from the same state, once chosen in the menu and once through Exec, and
// compares all that Seen holds. A greyed command is also compared with the state before it.
TEST_F(CommandTarget, ExecDoesWhatChoosingTheMenuItemDoesAndNothingWhenItIsGreyed) {
  const State states[] = {
      {false, true, true, true, true, false, true},   // everything can run
      {false, false, false, false, false, false, false},
      {true, true, true, true, true, false, true},    // read-only
      {false, true, false, true, false, true, false},  // no text pane
  };
  for (const State& s : states) {
    for (ULONG id : kOwnCommands) {
      SCOPED_TRACE(Describe(s) + " command " + std::to_string(id));
      // A dialog is cancelled, whichever path opened it.
      const bool dialog = id == TOLVARCMDID_FIND || id == TOLVARCMDID_REPLACE || id == TOLVARCMDID_JUMP ||
                          id == TOLVARCMDID_SELECTADDRESS;
      auto cancel = [](HWND dlg) { ClickDlgButton(dlg, IDCANCEL); };
      Establish(s);
      const bool enabled = MenuShown()[id];
      size_t mark = driver.Captions().size();
      // Queued only when a dialog will open; an answer left over would be taken by a later one,
      // such as the find dialog in Establish.
      if (dialog && enabled) driver.Queue(cancel);
      // Queued after MenuShown, whose own right click would otherwise use it up. 0 chooses
      // nothing.
      menus.QueueAnswer(enabled ? id : 0);
      RightClick();
      Seen byMenu = Look(mark);

      Establish(s);
      // The mark is taken again after Establish, which may have opened the find dialog itself.
      mark = driver.Captions().size();
      Seen before = Look(mark);
      if (dialog && enabled) driver.Queue(cancel);
      EXPECT_EQ(Exec(&CGID_Tolvar, id), enabled ? S_OK : OLECMDERR_E_DISABLED);
      Seen byExec = Look(mark);
      EXPECT_TRUE(byExec == byMenu);
      if (!enabled) {
        EXPECT_TRUE(byExec == before) << "a greyed command does nothing";
      }
    }
  }
  EXPECT_EQ(driver.LeftOpen(), 0);
}

// The steps build on one another. Copy takes the one selected byte, then Cut replaces it on the
// clipboard with all 8, so the Paste at the end brings back 8 bytes and not 1.
TEST_F(CommandTarget, TheStandardGroupRunsTheSameCommands) {
  Establish({false, true, false, false, false, false, false});
  EXPECT_EQ(Exec(nullptr, OLECMDID_COPY), S_OK);
  EXPECT_TRUE(IsClipboardFormatAvailable(BinEditClipFormat()));
  EXPECT_EQ(Exec(nullptr, OLECMDID_SELECTALL), S_OK);
  EXPECT_EQ(Long(u"SelStart"), 0);
  EXPECT_EQ(Long(u"SelEnd"), static_cast<LONG>(sizeof kData));
  EXPECT_EQ(Exec(nullptr, OLECMDID_CUT), S_OK);
  EXPECT_EQ(Long(u"DataLength"), 0);
  EXPECT_EQ(Exec(nullptr, OLECMDID_UNDO), S_OK);
  EXPECT_EQ(Long(u"DataLength"), static_cast<LONG>(sizeof kData));
  EXPECT_EQ(Exec(nullptr, OLECMDID_REDO), S_OK);
  EXPECT_EQ(Long(u"DataLength"), 0);
  EXPECT_EQ(Exec(nullptr, OLECMDID_PASTE), S_OK);
  EXPECT_EQ(Long(u"DataLength"), static_cast<LONG>(sizeof kData));
  driver.Queue([](HWND dlg) { ClickDlgButton(dlg, IDCANCEL); });
  EXPECT_EQ(Exec(nullptr, OLECMDID_FIND), S_OK);
  // Establish made no search here, so the one caption comes from this Exec.
  EXPECT_EQ(driver.Captions(), std::deque<std::string>{"検索"});
}

TEST_F(CommandTarget, UnknownGroupsCommandsAndOptionsAreRefused) {
  const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  CInterfacePtr<IOleCommandTarget> t = Target();
  OLECMD cmd{1, 0};
  EXPECT_EQ(t->QueryStatus(&other, 1, &cmd, nullptr), OLECMDERR_E_UNKNOWNGROUP);
  EXPECT_EQ(t->Exec(&other, 1, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);
  // One command is announced but no array is given.
  EXPECT_EQ(t->QueryStatus(&CGID_Tolvar, 1, nullptr, nullptr), E_POINTER);
  // Commands the control does not have: not supported, in either group.
  EXPECT_EQ(Status(nullptr, OLECMDID_PRINT), 0u);
  EXPECT_EQ(Status(&CGID_Tolvar, 1), 0u);
  EXPECT_EQ(t->Exec(nullptr, OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
  EXPECT_EQ(t->Exec(&CGID_Tolvar, 1, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
  // Help on a command is not offered, and asking for it runs nothing.
  Select(0, 0);
  EXPECT_EQ(t->Exec(&CGID_Tolvar, TOLVARCMDID_SELECTALL, OLECMDEXECOPT_SHOWHELP, nullptr, nullptr),
            OLECMDERR_E_NOHELP);
  // Had the command run, the selection would end at 8.
  EXPECT_EQ(Long(u"SelEnd"), 0);
  // A text asked for comes back empty.
  struct {
    OLECMDTEXT text;
    // OLECMDTEXT itself has room for one character; these add the rest of the 16 that cwBuf
    // announces.
    WCHAR more[15];
  } buf{};
  buf.text.cmdtextf = OLECMDTEXTF_NAME;
  buf.text.cwBuf = 16;
  // The count and the first character start out wrong, so the checks below prove that both were
  // written.
  buf.text.cwActual = 99;
  buf.text.rgwz[0] = u'x';
  cmd = {TOLVARCMDID_FIND, 0};
  EXPECT_EQ(t->QueryStatus(&CGID_Tolvar, 1, &cmd, &buf.text), S_OK);
  EXPECT_EQ(buf.text.cwActual, 0u);
  EXPECT_EQ(buf.text.rgwz[0], 0);
}

TEST_F(CommandTarget, WithoutItsWindowEveryCommandIsDisabled) {
  site.Close();
  PumpMessages();
  CInterfacePtr<IUnknown> unk;
  // A new control made straight from the factory, with no container to activate it, has no window.
  ASSERT_EQ(CTolvarCtrl::factory.CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(unk.Out())), S_OK);
  CInterfacePtr<IOleCommandTarget> t;
  ASSERT_EQ(unk->QueryInterface(IID_IOleCommandTarget, t.Out()), S_OK);
  for (ULONG id : kOwnCommands) {
    OLECMD cmd{id, 0};
    EXPECT_EQ(t->QueryStatus(&CGID_Tolvar, 1, &cmd, nullptr), S_OK);
    // Still reported as supported: a missing window greys a command but does not make it unknown.
    EXPECT_EQ(cmd.cmdf, static_cast<DWORD>(OLECMDF_SUPPORTED)) << id;
    EXPECT_EQ(t->Exec(&CGID_Tolvar, id, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr), OLECMDERR_E_DISABLED) << id;
  }
  // Find, replace, jump and select were all tried above, and none may have opened its dialog.
  EXPECT_EQ(driver.Answered(), 0);
}

}  // namespace
