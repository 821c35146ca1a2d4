// Build tool: writes Tolvar.hlp from its template, with the table of keys
// made from the editor's command table itself, so that the manual lists
// exactly the keys the control takes. Usage: MakeHelp TEMPLATE OUT.
// A key whose command has no wording is listed marked, with a warning; the
// payload test refuses a manual with such a row, so a new key cannot ship
// undescribed while other builds go on.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/CodePage.h"
#include "commands/CommandTable.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: MakeHelp TEMPLATE OUT\n";
    return 2;
  }
  // The table's texts are code page 932; the manual is UTF-8.
  const std::string rows = Cp932ToUtf8(HelpKeyRows(EditorCommands()));
  if (rows.find("UNDESCRIBED: ") != std::string::npos)
    std::cerr << "MakeHelp: warning: a key of the command table has no wording\n";
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string out = s.str();
  const std::string mark = "@KEY_ROWS@";
  size_t at = out.find(mark);
  if (at == std::string::npos) {
    std::cerr << "MakeHelp: the template has no " << mark << "\n";
    return 1;
  }
  out.replace(at, mark.size(), rows);
  std::ofstream(argv[2], std::ios::binary) << out;
  return 0;
}
