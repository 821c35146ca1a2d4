// The host's script mode: its commands on the shared script session (which
// reads the lines, answers message boxes, dialogs and menus). Timers run on
// a virtual clock that only the script advances.
#pragma once
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

class CHostForm;
class CValuePanel;

class CScriptRunner {
 public:
  CScriptRunner(CHostForm* pForm, std::ostream& out);
  ~CScriptRunner();
  CScriptRunner(const CScriptRunner&) = delete;
  CScriptRunner& operator=(const CScriptRunner&) = delete;

  // Runs every line; returns the number of answers that were not ok.
  int Run(std::istream& in);

 private:
  nlohmann::ordered_json Execute(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Invoke(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Properties();
  nlohmann::ordered_json Key(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Char(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Ime(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Mouse(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Draws(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Snapshot(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json Resize(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json State();
  nlohmann::ordered_json Cells(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json EditMenu(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json ViewMenu(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json ValuePanelRows();

  CHostForm* m_pForm;
  std::ostream& m_out;
  bool m_bRecording = false;
  // The value panel, made by the first "inspector" command; from then on
  // it follows the control's events as the window's does.
  std::unique_ptr<CValuePanel> m_pValuePanel;
};
