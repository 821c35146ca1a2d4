/*
 * Keeps the table of edit commands and carries them out on the control through IOleCommandTarget.
 * Each entry pairs a key, a menu text and a shortcut with a command group and id; a null group
 * means the standard OLE commands. EditCommandStates asks the control about each entry and
 * RunEditCommand executes one, both obtaining the interface afresh per call.
 */
#include "EditCommands.h"

#include <QtGlobal>

#include "ole/InterfacePtr.h"
#include "ole/OleCommandTarget.h"
#include "shell/TolvarCommands.h"

const std::vector<HostEditCommand>& HostEditCommands() {
  // Built on the first call and kept, so references to entries stay valid. The menu texts are only
  // marked for translation; whoever shows them must translate them in the "CHostWindow" context.
  static const std::vector<HostEditCommand> s_commands = {
      {"undo", QT_TRANSLATE_NOOP("CHostWindow", "&Undo"), "Ctrl+U", nullptr, OLECMDID_UNDO},
      {"redo", QT_TRANSLATE_NOOP("CHostWindow", "&Redo"), "Ctrl+R", nullptr, OLECMDID_REDO},
      {"cut", QT_TRANSLATE_NOOP("CHostWindow", "Cu&t"), "Ctrl+X", nullptr, OLECMDID_CUT},
      {"copy", QT_TRANSLATE_NOOP("CHostWindow", "&Copy"), "Ctrl+C", nullptr, OLECMDID_COPY},
      {"dumpcopy", QT_TRANSLATE_NOOP("CHostWindow", "Du&mp Copy"), "Ctrl+D", &CGID_Tolvar, TOLVARCMDID_DUMPCOPY},
      {"paste", QT_TRANSLATE_NOOP("CHostWindow", "&Paste"), "Ctrl+V", nullptr, OLECMDID_PASTE},
      {"selectall", QT_TRANSLATE_NOOP("CHostWindow", "Select &All"), "Ctrl+A", nullptr, OLECMDID_SELECTALL},
      {"find", QT_TRANSLATE_NOOP("CHostWindow", "&Find..."), "Ctrl+F", nullptr, OLECMDID_FIND},
      {"replace", QT_TRANSLATE_NOOP("CHostWindow", "R&eplace..."), "F5", &CGID_Tolvar, TOLVARCMDID_REPLACE},
      {"jump", QT_TRANSLATE_NOOP("CHostWindow", "&Jump to Address..."), "Ctrl+J", &CGID_Tolvar, TOLVARCMDID_JUMP},
      {"selectaddress", QT_TRANSLATE_NOOP("CHostWindow", "Select by Addre&ss..."), "Ctrl+L", &CGID_Tolvar,
       TOLVARCMDID_SELECTADDRESS},
  };
  return s_commands;
}

namespace {

CInterfacePtr<IOleCommandTarget> TargetOf(IDispatch* pControl) {
  CInterfacePtr<IOleCommandTarget> t;
  // A null control, or one without the interface, leaves t empty, which both callers test.
  if (pControl) pControl->QueryInterface(IID_IOleCommandTarget, t.Out());
  return t;
}

}  // namespace

std::vector<bool> EditCommandStates(IDispatch* pControl) {
  const std::vector<HostEditCommand>& all = HostEditCommands();
  // Entry i answers for command i of the table; without a command target everything stays
  // disabled.
  std::vector<bool> states(all.size(), false);
  CInterfacePtr<IOleCommandTarget> t = TargetOf(pControl);
  if (!t) return states;
  for (size_t i = 0; i < all.size(); ++i) {
    OLECMD cmd{all[i].id, 0};
    // A successful query is not enough: a command can be supported yet disabled at the moment.
    states[i] = SUCCEEDED(t->QueryStatus(all[i].group, 1, &cmd, nullptr)) && (cmd.cmdf & OLECMDF_ENABLED);
  }
  return states;
}

HRESULT RunEditCommand(IDispatch* pControl, const HostEditCommand& cmd) {
  CInterfacePtr<IOleCommandTarget> t = TargetOf(pControl);
  if (!t) return E_NOINTERFACE;
  // The enabled state is not checked first; the control's own answer is returned.
  return t->Exec(cmd.group, cmd.id, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}
