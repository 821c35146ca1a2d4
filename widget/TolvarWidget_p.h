// What stands behind a TolvarWidget: a window of the window system placed in
// the widget's layout, the control hosted in it through a control site, a
// sink on the control's events, and calls by member name through IDispatch.
#pragma once
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "TolvarWidget.h"
#include "ole/ConnectionPoint.h"
#include "ole/ControlSite.h"
#include "ole/OleVariant.h"
#include "ui/Wnd.h"

// The window the control sits in; the control fills it.
class CWidgetForm : public CWnd {
 public:
  explicit CWidgetForm(COleControlSite* pSite) : m_pSite(pSite) {}

 protected:
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  COleControlSite* m_pSite;
};

// Hears the control's events and turns them into the widget's signals.
class CWidgetEventSink final : public CEventSink {
 public:
  explicit CWidgetEventSink(TolvarWidgetPrivate* d) : m_d(d) {}

 protected:
  void OnEvent(DISPID dispid, DISPPARAMS* pParams) override;

 private:
  TolvarWidgetPrivate* m_d;
};

class TolvarWidgetPrivate {
 public:
  explicit TolvarWidgetPrivate(TolvarWidget* q);
  ~TolvarWidgetPrivate();

  // Makes the control and puts it in the widget; false with the reason in
  // the last error.
  bool Create();
  IDispatch* Control() const { return m_site.GetDispatch(); }

  // A member by name: a property get, a put of one value, or a method with
  // its arguments in call order. False with the control's error kept.
  bool Get(const char16_t* name, COleVariant* pResult);
  bool Put(const char16_t* name, const VARIANT& value);
  bool Call(const char16_t* name, std::vector<VARIANT> args, COleVariant* pResult);
  // A property as a number; 0 when it cannot be read.
  LONG GetLong(const char16_t* name);
  void Succeeded();
  void Failed(const QString& text, qint32 code);

  // The events, and the modified flag that has no event of its own: read
  // after every event and every call that may change it.
  void OnEvent(DISPID dispid);
  void FollowModified();

  TolvarWidget* q;
  COleControlSite m_site;
  CWidgetForm m_form{&m_site};
  CWidgetEventSink m_sink{this};
  std::map<std::u16string, DISPID> m_ids;
  QString m_source;
  QString m_error;
  qint32 m_nErrorCode = 0;
  bool m_bModified = false;

 private:
  bool Invoke(const char16_t* name, WORD wFlags, std::vector<VARIANT> args, COleVariant* pResult);
  HRESULT CreateFromModule(const std::string& path, std::string* pWhy);
};
