#include "ResourceScript.h"

namespace tolvar_rc {

// MENU statements compile to the original platform's menu template: two zero
// words, then the items (flags, the id unless the item is a pop-up, the text
// in UTF-16); the last item of each level carries MF_END.

uint16_t MenuOptions(CParser& p) {
  static const NamedValue kOptions[] = {{"GRAYED", 0x1},       {"INACTIVE", 0x2},  {"CHECKED", 0x8},
                                        {"MENUBARBREAK", 0x20}, {"MENUBREAK", 0x40}, {"HELP", 0x4000}};
  uint16_t flags = 0;
  for (;;) {
    if (p.IsPunct(',')) {
      p.Take();
      continue;
    }
    const NamedValue* hit = nullptr;
    if (p.Peek().kind == Tok::Ident)
      for (const NamedValue& o : kOptions)
        if (p.Peek().text == o.name) hit = &o;
    if (!hit) return flags;
    flags = static_cast<uint16_t>(flags | hit->value);
    p.Take();
  }
}

void MenuItems(CParser& p, std::string* out, int depth) {
  if (depth > 16) p.Fail("menus nested too deep");
  p.ExpectBegin();
  std::vector<std::string> items;
  while (!p.IsEndWord()) {
    if (p.Peek().kind == Tok::End) p.Fail("END of MENU expected");
    std::string item;
    if (p.IsWord("MENUITEM")) {
      p.Take();
      if (p.IsWord("SEPARATOR")) {
        p.Take();
        AppendU16(&item, 0);  // no flags, id 0, no text: a separator
        AppendU16(&item, 0);
        AppendU16(&item, 0);
      } else {
        std::string text = p.String();
        p.SkipComma();
        uint32_t id = DialogValue(p);
        AppendU16(&item, MenuOptions(p));
        AppendU16(&item, id);
        AppendText16(&item, text);
      }
    } else if (p.IsWord("POPUP")) {
      p.Take();
      std::string text = p.String();
      AppendU16(&item, MenuOptions(p) | 0x10);  // MF_POPUP
      AppendText16(&item, text);
      MenuItems(p, &item, depth + 1);
    } else {
      p.Fail("MENUITEM or POPUP expected");
    }
    items.push_back(item);
  }
  p.Take();
  if (items.empty()) p.Fail("a menu without items");
  items.back()[0] = static_cast<char>(items.back()[0] | 0x80);  // MF_END
  for (const std::string& i : items) *out += i;
}

std::string CompileMenu(CParser& p) {
  std::string out;
  AppendU16(&out, 0);  // version
  AppendU16(&out, 0);  // no extra header
  MenuItems(p, &out, 0);
  return out;
}


}  // namespace tolvar_rc
