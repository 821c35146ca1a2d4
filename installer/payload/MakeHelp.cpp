// Build tool: writes Tolvar.hlp from its template, with the table of keys
// read from the editor's key translation itself, so that the manual lists
// exactly the keys the control takes. Usage: MakeHelp SOURCE TEMPLATE OUT.
// A key whose action has no wording here is listed by its action's name,
// marked, with a warning; the payload test refuses a manual with such a row,
// so a new key row cannot ship undescribed while other builds go on.
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Keys the editor's key handler serves itself, by key.
const std::map<std::string, std::string> kMoveKeys = {
    {"VK_ESCAPE", "選択を解除します（何も入力されません）"},
    {"VK_PRIOR", "1 画面分上へ移動します"},
    {"VK_NEXT", "1 画面分下へ移動します"},
    {"VK_LEFT", "1 バイト左へ移動します"},
    {"VK_RIGHT", "1 バイト右へ移動します"},
    {"VK_UP", "1 行上へ移動します"},
    {"VK_DOWN", "1 行下へ移動します"},
    {"VK_DELETE", "選択範囲、またはカーソル位置の 1 文字を削除します"},
};

// The other keys, by the action they call.
const std::map<std::string, std::string> kActions = {
    {"FindNext", "前回の検索を繰り返します（Shift と一緒に押すと上へ）"},
    {"RunReplaceDialog", "置換ダイアログを開きます（読み取り専用では無効）"},
    {"SwitchPane", "16 進ペインとテキストペインを切り替えます"},
    {"SelectRange", "全てを選択します"},
    {"GoToOffset", ""},  // by key below: Ctrl+T to the top, Ctrl+B to the end
    {"RunJumpDialog", "アドレス指定ジャンプダイアログを開きます"},
    {"RunFindDialog", "検索ダイアログを開きます"},
    {"RunSelectDialog", "アドレス指定選択ダイアログを開きます"},
    {"Copy", "選択範囲をコピーします"},
    {"DumpCopy", "選択範囲をダンプ形式（アドレス、16 進、文字）でコピーします"},
    {"Redo", "やり直します"},
    {"Undo", "元に戻します"},
    {"Paste", "貼り付けます"},
    {"Cut", "選択範囲を切り取ります"},
};

const std::map<std::string, std::string> kKeyNames = {
    {"VK_ESCAPE", "Esc"},   {"VK_PRIOR", "Page Up"}, {"VK_NEXT", "Page Down"}, {"VK_LEFT", "←"},
    {"VK_RIGHT", "→"},      {"VK_UP", "↑"},          {"VK_DOWN", "↓"},         {"VK_DELETE", "Delete"},
    {"VK_F3", "F3"},        {"VK_F5", "F5"},         {"VK_TAB", "Tab"},        {"VK_INSERT", "Insert"},
    {"VK_BACK", "Backspace"}, {"VK_HOME", "Home"},    {"VK_END", "End"},
};

// Marks a row without wording (the payload test looks for it).
const std::string kUndescribed = "UNDESCRIBED: ";

std::string KeyName(const std::string& key) {
  if (key.size() == 3 && key[0] == '\'') return std::string(1, key[1]);
  auto it = kKeyNames.find(key);
  return it != kKeyNames.end() ? it->second : key;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: MakeHelp SOURCE TEMPLATE OUT\n";
    return 2;
  }
  std::string src = ReadAll(argv[1]);
  size_t begin = src.find("::TranslateKey(");
  size_t end = begin == std::string::npos ? begin : src.find("\n}\n", begin);
  if (end == std::string::npos) {
    std::cerr << "MakeHelp: no TranslateKey in " << argv[1] << "\n";
    return 1;
  }
  std::istringstream body(src.substr(begin, end - begin));
  const std::regex label(R"((?:case\s+|nChar\s*==\s*)(VK_[A-Z0-9_]+|'[A-Z0-9]'))");
  const std::regex call(R"(\b([A-Z][A-Za-z0-9]*)\s*\()");
  const std::set<std::string> notActions = {"GetKeyState", "LOWORD", "HIWORD", "DataLength", "CanUndo", "CanRedo",
                                            "CanPaste", "OnKeyDown"};
  std::vector<std::string> pending;
  std::ostringstream rows;
  bool ctrl = false;
  auto row = [&](const std::string& key, const std::string& text) {
    rows << "<tr><td>" << (ctrl ? "Ctrl+" : "") << KeyName(key) << "</td><td>" << text << "</td></tr>\n";
  };
  for (std::string line; std::getline(body, line);) {
    if (line.find("VK_CONTROL") != std::string::npos) ctrl = true;
    for (std::sregex_iterator m(line.begin(), line.end(), label), e; m != e; ++m) pending.push_back((*m)[1]);
    if (pending.empty()) continue;
    if (line.find("OnKeyDown(") != std::string::npos) {
      for (auto& k : pending) {
        auto it = kMoveKeys.find(k);
        if (it == kMoveKeys.end()) {
          std::cerr << "MakeHelp: warning: no wording for the key " << k << "\n";
          row(k, kUndescribed + k);
        } else {
          row(k, it->second);
        }
      }
      pending.clear();
      continue;
    }
    for (std::sregex_iterator m(line.begin(), line.end(), call), e; m != e; ++m) {
      std::string fn = (*m)[1];
      if (notActions.count(fn)) continue;
      for (auto& k : pending) {
        std::string text;
        if (fn == "GoToOffset") text = k == "'T'" ? "先頭へ移動します" : "最後へ移動します";
        else if (kActions.count(fn)) text = kActions.at(fn);
        if (text.empty()) {
          std::cerr << "MakeHelp: warning: no wording for " << fn << " (key " << k << ")\n";
          text = kUndescribed + fn;
        }
        row(k, text);
      }
      pending.clear();
      break;
    }
  }
  std::string out = ReadAll(argv[2]);
  size_t at = out.find("@KEY_ROWS@");
  if (at == std::string::npos) {
    std::cerr << "MakeHelp: the template has no @KEY_ROWS@\n";
    return 1;
  }
  out.replace(at, 10, rows.str());
  std::ofstream(argv[3], std::ios::binary) << out;
  return 0;
}
