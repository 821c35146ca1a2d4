// TolvarWidget: making the control, placing its window in the widget, focus,
// and the events as signals.
#include "TolvarWidget.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdio>

#include "TolvarWidget_p.h"
#include "base/CodePage.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "ole/Com.h"
#include "ole/InterfacePtr.h"
#include "ui/QtWindow.h"

namespace {

const char16_t kProgID[] = u"TOLVAR.TolvarCtrl.1";

QString Hex(qint32 code) { return QString::asprintf("0x%08X", static_cast<unsigned>(code)); }

}  // namespace

void CWidgetForm::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  m_pSite->MoveControl(CRect(0, 0, cx, cy));
}

TolvarWidgetPrivate::TolvarWidgetPrivate(TolvarWidget* q) : q(q) {}

TolvarWidgetPrivate::~TolvarWidgetPrivate() {
  m_sink.Disconnect();
  m_site.Close();
  if (m_form.m_hWnd) m_form.DestroyWindow();
}

HRESULT TolvarWidgetPrivate::CreateFromModule(const std::string& path, std::string* pWhy) {
  CInterfacePtr<IClassFactory> f;
  HRESULT hr = GetControlFactoryOfModule(path, &f, pWhy);
  if (FAILED(hr)) return hr;
  hr = m_site.CreateControl(f, m_form.m_hWnd, CRect(0, 0, q->width(), q->height()));
  if (FAILED(hr)) *pWhy = path + ": the control is not made (" + Hex(hr).toStdString() + ")";
  else m_source = QString::fromStdString(path);
  return hr;
}

bool TolvarWidgetPrivate::Create() {
  // The window system keeps a Qt program's own choice of quitting.
  const bool bQuit = QApplication::quitOnLastWindowClosed();
  InitWindowSystem();
  QApplication::setQuitOnLastWindowClosed(bQuit);
  if (!m_form.CreateEx(0, AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW)), "TolvarWidget", WS_POPUP, 0, 0,
                       std::max(q->width(), 1), std::max(q->height(), 1), nullptr, nullptr)) {
    Failed(QStringLiteral("the control's window cannot be created"), E_FAIL);
    return false;
  }
  CLSID clsid;
  std::string why;
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(kProgID), &clsid);
  if (SUCCEEDED(hr)) hr = m_site.CreateControl(clsid, m_form.m_hWnd, CRect(0, 0, q->width(), q->height()));
  if (SUCCEEDED(hr)) {
    m_source = QStringLiteral("TOLVAR.TolvarCtrl.1 (the registry)");
  } else {
    why = "TOLVAR.TolvarCtrl.1 is not registered or does not create (" + Hex(hr).toStdString() + ")";
    // Unregistered: the module beside the program, else the package's own.
    QStringList candidates = {QCoreApplication::applicationDirPath() + QStringLiteral("/Tolvar.ocx")};
    std::string modules = GetPackageModuleFolder();
    if (!modules.empty()) candidates << QString::fromStdString(modules + "/Tolvar.ocx");
    for (const QString& c : candidates) {
      std::string whyNot;
      hr = CreateFromModule(c.toStdString(), &whyNot);
      if (SUCCEEDED(hr)) break;
      why += "; " + whyNot;
    }
  }
  if (FAILED(hr)) {
    Failed(QString::fromStdString(why), hr);
    return false;
  }
  // Shown as the window system knows it (it paints visible windows only),
  // then placed in the widget.
  m_form.ShowWindow(SW_SHOW);
  QWidget* w = UiWindowWidget(m_form.m_hWnd);
  auto* layout = new QVBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(w);
  q->setFocusPolicy(Qt::StrongFocus);

  // A control without events still works; only the signals stay silent.
  m_sink.Connect(Control());
  m_bModified = GetLong(u"Modified") != 0;
  Succeeded();
  return true;
}

void TolvarWidgetPrivate::OnEvent(DISPID dispid) {
  // The ids of the control's event interface.
  if (dispid == 1) emit q->selectionChanged();
  if (dispid == 2) {
    emit q->dataChanged();
    FollowModified();
  }
}

void TolvarWidgetPrivate::FollowModified() {
  if (!Control()) return;
  // Read aside: the caller's own result stays the last error.
  const QString error = m_error;
  const qint32 code = m_nErrorCode;
  COleVariant v;
  bool bRead = Get(u"Modified", &v);
  m_error = error;
  m_nErrorCode = code;
  if (!bRead) return;
  bool b = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
  if (b == m_bModified) return;
  m_bModified = b;
  emit q->modifiedChanged(b);
}

void CWidgetEventSink::OnEvent(DISPID dispid, DISPPARAMS*) { m_d->OnEvent(dispid); }

TolvarWidget::TolvarWidget(QWidget* parent) : QWidget(parent), d(std::make_unique<TolvarWidgetPrivate>(this)) {
  resize(sizeHint());
  d->Create();
}

TolvarWidget::~TolvarWidget() = default;

bool TolvarWidget::isValid() const { return d->Control() != nullptr; }

QString TolvarWidget::controlSource() const { return d->m_source; }

QString TolvarWidget::lastError() const { return d->m_error; }

qint32 TolvarWidget::lastErrorCode() const { return d->m_nErrorCode; }

QSize TolvarWidget::sizeHint() const { return QSize(640, 320); }

QSize TolvarWidget::minimumSizeHint() const { return QSize(160, 60); }

void TolvarWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // The focus goes on to the control, which gives it to its editor.
  HWND h = d->m_site.GetControlHwnd();
  if (h) ::SetFocus(h);
}

void TolvarWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::EnabledChange && d->Control()) {
    COleVariant v(static_cast<LONG>(isEnabled()), VT_BOOL);
    d->Put(u"Enabled", v);
  }
}

void TolvarWidget::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (d->Control()) return;
  // Without the control the widget says why, where the editor would be.
  QPainter p(this);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
             tr("The Tolvar control could not be created: %1").arg(d->m_error));
}
