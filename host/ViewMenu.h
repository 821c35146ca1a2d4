// The host's View menu: the text pane's encoding (the control's TextEncode
// and TextCodePage together), the whole-character search (SearchWholeChars)
// and the value panel's dock. The encodings are also what the status bar
// names and what the script's "viewmenu" command chooses.
#pragma once
#include <QString>
#include <functional>
#include <string>

#include "ole/Dispatch.h"

class QAction;
class QMenu;

enum class HostEncoding { ShiftJis, EucJp, Utf8, SingleByte, None };

// The five in the menu's order, with their names as the script spells them
// ("Shift-JIS", "EUC-JP", "UTF-8", "single-byte", "none").
inline constexpr HostEncoding kHostEncodings[] = {HostEncoding::ShiftJis, HostEncoding::EucJp, HostEncoding::Utf8,
                                                  HostEncoding::SingleByte, HostEncoding::None};
const char* EncodingScriptName(HostEncoding e);
// The name shown in the menu and the status bar, in the host's language.
QString EncodingLabel(HostEncoding e);

// The control's encoding as its two properties say; FALSE when it cannot
// be read.
BOOL GetHostEncoding(IDispatch* pControl, HostEncoding* pEncoding);
BOOL SetHostEncoding(IDispatch* pControl, HostEncoding e, std::string* pError);
BOOL GetWholeCharSearch(IDispatch* pControl, BOOL* pOn);
BOOL SetWholeCharSearch(IDispatch* pControl, BOOL bOn, std::string* pError);

// Fills the menu. control gives the control of the moment (a loaded form
// makes a new one); valuePanel is the dock's toggle; fail shows an error;
// changed follows a choice (the control says nothing of a new encoding).
void BuildViewMenu(QMenu* menu, std::function<IDispatch*()> control, QAction* valuePanel,
                   std::function<void(const std::string&)> fail, std::function<void()> changed);
