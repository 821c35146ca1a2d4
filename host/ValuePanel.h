// The value panel: a panel beside the form that shows, for the caret's
// offset, the values of the bytes there (ByteValues.h), and follows the
// control's SelChange and Change events. What it reads also feeds the
// window's status bar: the offset, the selection's length, the typing mode
// and the encoding.
#pragma once
#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>

#include "ByteValues.h"
#include "ViewMenu.h"

class CHostForm;
class QTableWidget;

// The control as the panel and the status bar see it at one moment.
struct HostViewState {
  bool bKnown = false;  // false: no control, or its module says nothing of its editor
  ByteValuesInput input;
  HostEncoding encoding = HostEncoding::ShiftJis;
  bool bOverwrite = false;
  bool bReadOnly = false;
};
HostViewState ReadHostViewState(CHostForm* pForm);

// The status bar's pieces of a state, in the host's language.
struct HostStatusText {
  QString offset, selection, mode, encoding;
};
HostStatusText StatusTextOf(const HostViewState& s);

class CValuePanel : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(CValuePanel)

 public:
  explicit CValuePanel(CHostForm* pForm, QWidget* pParent = nullptr);

  // Reads the control now.
  void Refresh();
  // Once, when the window system is next idle: the control's events come
  // while it is still at work.
  void RefreshLater();
  const HostViewState& State() const { return m_state; }
  // Called after every refresh: the status bar follows.
  void SetOnRefresh(std::function<void(const HostViewState&)> fn) { m_onRefresh = std::move(fn); }
  // The rows as shown, for the script mode: key, label and the texts.
  nlohmann::ordered_json Describe() const;

 private:
  CHostForm* m_pForm;
  QTableWidget* m_table;
  HostViewState m_state;
  bool m_bPending = false;
  std::function<void(const HostViewState&)> m_onRefresh;
};
