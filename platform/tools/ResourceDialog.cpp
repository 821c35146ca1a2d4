/*
 * Parses a DIALOG statement, from its coordinates to its END, and lays the result out as bytes.
 * CompileDialog reads the dialog's own settings, then has ControlStatement turn each control into
 * a DlgItem, and writes nothing until END has been read, since the count of controls stands ahead
 * of them. Numbers and names of flags go through DialogValue, which Coordinate and StyleExpression
 * build on. The parser's position is the state they share: each function has to take its own
 * tokens and no more, or the next one starts in the wrong place.
 */
#include "ResourceScript.h"

namespace tolvar_rc {

// DIALOG statements compile to the original platform's in-memory template
// (DLGTEMPLATE and its items, texts in UTF-16), which the dialog manager reads.

// The style and id names a dialog statement may use without a header.
const NamedValue kDialogNames[] = {
    {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80}, {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000}, {"WS_EX_APPWINDOW", 0x40000},
    {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_3DLOOK", 0x04}, {"DS_FIXEDSYS", 0x08},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9}, {"BS_LEFTTEXT", 0x20}, {"BS_TEXT", 0x0}, {"BS_LEFT", 0x100},
    {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
    {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800}, {"CBS_UPPERCASE", 0x2000}, {"CBS_LOWERCASE", 0x4000},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_BLACKRECT", 0x4}, {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8}, {"SS_WHITEFRAME", 0x9},
    {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_SIMPLE", 0xB},
    {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200},
    {"SS_SUNKEN", 0x1000},
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
    {"IDHELP", 9}, {"IDC_STATIC", 0xFFFFFFFF},
};

// Takes one operand: a number, a name from kDialogNames, or a group in parentheses whose parts are
// ORed together. A | after the operand is left to the caller, which lets StyleExpression look for
// NOT before each part; inside parentheses NOT is just an unknown name. Menu ids are read through
// here too.
uint32_t DialogValue(CParser& p, int depth) {
  // Each opening parenthesis costs one more call, so the limit bounds the recursion.
  if (depth > 16) p.Fail("parentheses nested too deep");
  Token t = p.Take();
  if (t.kind == Tok::Number) return t.number;
  if (t.kind == Tok::Ident)
    for (const NamedValue& n : kDialogNames)
      if (t.text == n.name) return n.value;
  if (t.kind == Tok::Punct && t.text == "(") {
    uint32_t v = 0;
    for (;;) {
      v |= DialogValue(p, depth + 1);
      if (p.IsPunct('|')) p.Take();
      else break;
    }
    if (!p.IsPunct(')')) p.Fail(") expected");
    p.Take();
    return v;
  }
  p.Fail("unknown name " + t.text);
}

// A style: flags joined by |, where NOT takes a flag away from what came
// before (the defaults included), as resource scripts write it.
uint32_t StyleExpression(CParser& p, uint32_t value) {
  // Works strictly from left to right on the value passed in. Starting from 0x50000000 (WS_CHILD |
  // WS_VISIBLE), "NOT WS_VISIBLE | WS_BORDER" first gives 0x40000000, then 0x40800000. A NOT
  // written before the flag it names takes nothing away from that later flag.
  for (;;) {
    bool negate = false;
    if (p.IsWord("NOT")) {
      p.Take();
      negate = true;
    }
    uint32_t v = DialogValue(p);
    value = negate ? (value & ~v) : (value | v);
    if (!p.IsPunct('|')) return value;
    p.Take();
  }
}

// Keeps the low 16 bits as a signed number, so 0xFFFF becomes -1. It also goes past the comma that
// follows, which suits a number with more to come, but not one whose following comma carries
// meaning.
int16_t Coordinate(CParser& p) {
  uint32_t v = DialogValue(p);
  p.SkipComma();
  return static_cast<int16_t>(v);
}

// One control between parsing and layout. A nonzero classAtom decides the class when the item is
// written; className counts only when the atom is 0.
struct DlgItem {
  uint32_t style = 0, exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint16_t classAtom = 0;
  std::string className;  // when not a predefined class
  std::string text;
};

// The names are compared in folded form with the capitals in the table. 0 can stand for "not
// predefined" because the atoms start at 0x80; the caller then keeps the name itself.
uint16_t ClassAtom(const std::string& name) {
  static const NamedValue kClasses[] = {{"BUTTON", 0x80}, {"EDIT", 0x81},      {"STATIC", 0x82},
                                        {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
  std::string folded = tolvar_res::FoldName(name);
  for (const NamedValue& c : kClasses)
    if (folded == c.name) return static_cast<uint16_t>(c.value);
  return 0;
}

// What a short control keyword stands for. hasText says whether a string must come before the id:
// LTEXT needs one, while EDITTEXT starts directly with its id.
struct ControlKind {
  const char* keyword;
  uint16_t atom;
  uint32_t style;  // besides WS_CHILD | WS_VISIBLE
  bool hasText;
};

const ControlKind kControlKinds[] = {
    {"LTEXT", 0x82, 0x00000 | 0x20000, true},          // SS_LEFT | WS_GROUP
    {"RTEXT", 0x82, 0x00002 | 0x20000, true},          // SS_RIGHT | WS_GROUP
    {"CTEXT", 0x82, 0x00001 | 0x20000, true},          // SS_CENTER | WS_GROUP
    {"PUSHBUTTON", 0x80, 0x0 | 0x10000, true},         // BS_PUSHBUTTON | WS_TABSTOP
    {"DEFPUSHBUTTON", 0x80, 0x1 | 0x10000, true},      // BS_DEFPUSHBUTTON | WS_TABSTOP
    {"CHECKBOX", 0x80, 0x2 | 0x10000, true},           // BS_CHECKBOX | WS_TABSTOP
    {"AUTOCHECKBOX", 0x80, 0x3 | 0x10000, true},       // BS_AUTOCHECKBOX | WS_TABSTOP
    {"RADIOBUTTON", 0x80, 0x4 | 0x10000, true},        // BS_RADIOBUTTON | WS_TABSTOP
    {"AUTORADIOBUTTON", 0x80, 0x9 | 0x10000, true},    // BS_AUTORADIOBUTTON | WS_TABSTOP
    {"STATE3", 0x80, 0x5 | 0x10000, true},             // BS_3STATE | WS_TABSTOP
    {"AUTO3STATE", 0x80, 0x6 | 0x10000, true},         // BS_AUTO3STATE | WS_TABSTOP
    {"GROUPBOX", 0x80, 0x7, true},                     // BS_GROUPBOX
    {"EDITTEXT", 0x81, 0x0 | 0x00800000 | 0x10000, false},  // ES_LEFT | WS_BORDER | WS_TABSTOP
    {"COMBOBOX", 0x85, 0x1 | 0x10000, false},          // CBS_SIMPLE | WS_TABSTOP
    {"LISTBOX", 0x83, 0x1 | 0x00800000, false},        // LBS_NOTIFY | WS_BORDER
};

// Reads one control in either of two layouts. CONTROL gives text, id, class and style before the
// position; the short keywords take class and base style from kControlKinds and put an optional
// style after the position. In both, an extended style may come last, and WS_CHILD | WS_VISIBLE is
// set beforehand so that NOT can remove it.
DlgItem ControlStatement(CParser& p) {
  const uint32_t kChildVisible = 0x40000000 | 0x10000000;
  DlgItem item;
  Token word = p.Take();
  if (word.kind != Tok::Ident) p.Fail("control statement expected");
  if (word.text == "CONTROL") {
    item.text = p.Peek().kind == Tok::String ? p.String() : std::string();
    p.SkipComma();
    // The template's id has 16 bits, so IDC_STATIC (0xFFFFFFFF) is stored as 0xFFFF.
    item.id = static_cast<uint16_t>(DialogValue(p));
    p.SkipComma();
    std::string cls = p.String();
    p.SkipComma();
    item.classAtom = ClassAtom(cls);
    if (!item.classAtom) item.className = cls;
    item.style = StyleExpression(p, kChildVisible);
    p.SkipComma();
    item.x = Coordinate(p);
    item.y = Coordinate(p);
    item.cx = Coordinate(p);
    // Read without Coordinate, which would swallow the comma that announces the extended style
    // below. The short form does the same for its style.
    item.cy = static_cast<int16_t>(DialogValue(p));
    if (p.IsPunct(',')) {
      p.Take();
      item.exStyle = StyleExpression(p, 0);
    }
    return item;
  }
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kControlKinds)
    if (word.text == k.keyword) kind = &k;
  if (!kind) p.Fail("unknown control statement " + word.text);
  item.classAtom = kind->atom;
  if (kind->hasText) {
    item.text = p.String();
    p.SkipComma();
  }
  item.id = static_cast<uint16_t>(DialogValue(p));
  p.SkipComma();
  item.x = Coordinate(p);
  item.y = Coordinate(p);
  item.cx = Coordinate(p);
  item.cy = static_cast<int16_t>(DialogValue(p));
  item.style = kChildVisible | kind->style;
  if (p.IsPunct(',')) {
    p.Take();
    // A combo box's kind is the one written; CBS_SIMPLE only when none is.
    bool combo = item.classAtom == 0x85;
    // The low two bits hold the combo box's kind and cannot simply be ORed: the default 1 with
    // CBS_DROPDOWN (2) would make 3, CBS_DROPDOWNLIST. Clearing them first turns 0x50010001 into
    // 0x50010000, and CBS_DROPDOWN then gives 0x50010002.
    item.style = StyleExpression(p, combo ? item.style & ~3u : item.style);
    if (combo && !(item.style & 3)) item.style |= 1;
    if (p.IsPunct(',')) {
      p.Take();
      item.exStyle = StyleExpression(p, 0);
    }
  }
  return item;
}

// Accepts the same words as ControlStatement, as both use kControlKinds; CONTROL is tested apart
// because its different layout keeps it out of the table.
bool IsControlWord(const Token& t) {
  if (t.kind != Tok::Ident) return false;
  if (t.text == "CONTROL") return true;
  for (const ControlKind& k : kControlKinds)
    if (t.text == k.keyword) return true;
  return false;
}

std::string CompileDialog(CParser& p) {
  int16_t box[4];
  for (int16_t& v : box) v = Coordinate(p);
  // Holds only for a dialog without STYLE: that statement starts again from 0 and replaces these
  // flags, and a later STYLE replaces an earlier one.
  uint32_t style = 0x80000000 | 0x00800000 | 0x00080000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
  uint32_t exStyle = 0;
  bool hasCaption = false, hasFont = false;
  std::string caption, face;
  uint32_t points = 0;
  while (!p.IsBegin()) {
    // The identifier test below would stop at the end of the text as well, but its message would
    // not say that BEGIN is missing.
    if (p.Peek().kind == Tok::End) p.Fail("BEGIN of DIALOG expected");
    Token t = p.Take();
    if (t.kind != Tok::Ident) p.Fail("DIALOG statement expected");
    if (t.text == "STYLE") style = StyleExpression(p, 0);
    else if (t.text == "EXSTYLE") exStyle = StyleExpression(p, 0);
    else if (t.text == "CAPTION") {
      caption = p.String();
      hasCaption = true;
    } else if (t.text == "FONT") {
      points = DialogValue(p);
      p.SkipComma();
      face = p.String();
      hasFont = true;
    } else p.Fail("unknown DIALOG statement " + t.text);
  }
  // Added after the loop so that a STYLE written after CAPTION or FONT cannot drop them. The
  // default 0x80880000 with a caption becomes 0x80C80000.
  if (hasCaption) style |= 0x00C00000;  // WS_CAPTION
  if (hasFont) style |= 0x40;           // DS_SETFONT
  p.ExpectBegin();
  std::vector<DlgItem> items;
  while (!p.IsEndWord()) {
    if (p.Peek().kind == Tok::End) p.Fail("END of DIALOG expected");
    if (!IsControlWord(p.Peek())) p.Fail("control statement expected, not " + p.Peek().text);
    items.push_back(ControlStatement(p));
  }
  p.Take();
  // The count is stored in 16 bits; a larger one would wrap and hide controls from the reader.
  if (items.size() > 0xFFFF) p.Fail("too many controls");

  std::string out;
  AppendU32(&out, style);
  AppendU32(&out, exStyle);
  AppendU16(&out, static_cast<uint32_t>(items.size()));
  for (int16_t v : box) AppendU16(&out, static_cast<uint16_t>(v));
  AppendU16(&out, 0);  // no menu
  AppendU16(&out, 0);  // the dialog class
  AppendText16(&out, caption);
  // DS_SETFONT, set above, tells the reader that these two fields are present; without a font they
  // must be left out altogether, not written as zeros.
  if (hasFont) {
    AppendU16(&out, points);
    AppendText16(&out, face);
  }
  for (const DlgItem& it : items) {
    // Items start on a 4-byte boundary, while the texts before them can end on any even offset.
    Pad4(&out);
    AppendU32(&out, it.style);
    AppendU32(&out, it.exStyle);
    for (int16_t v : {it.x, it.y, it.cx, it.cy}) AppendU16(&out, static_cast<uint16_t>(v));
    AppendU16(&out, it.id);
    if (it.classAtom) {
      // 0xFFFF in place of a name's first character says that an atom follows instead of text.
      AppendU16(&out, 0xFFFF);
      AppendU16(&out, it.classAtom);
    } else {
      AppendText16(&out, it.className);
    }
    AppendText16(&out, it.text);
    AppendU16(&out, 0);  // no creation data
  }
  return out;
}


}  // namespace tolvar_rc
