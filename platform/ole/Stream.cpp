// A growing stream in memory, as CreateStreamOnHGlobal gives with a null block.
#include <atomic>
#include <cstring>
#include <vector>

#include "ole/Persist.h"

namespace {

// Reads and writes share one position, which may lie beyond the end of the data. The object starts
// with one reference, owned by its creator.
class CMemoryStream final : public IStream {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
      *ppv = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }

  STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG n = 0;
    // A short read still returns S_OK, so callers must check the count: with 10 bytes stored and
    // the position at 8, asking for 4 yields 2. At or past the end it yields 0.
    if (m_pos < m_data.size()) n = static_cast<ULONG>(std::min<ULONGLONG>(cb, m_data.size() - m_pos));
    if (n) std::memcpy(pv, m_data.data() + m_pos, n);
    m_pos += n;
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }
  STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (pcbWritten) *pcbWritten = 0;
    if (m_pos + cb > kMaxSize) return STG_E_MEDIUMFULL;
    // Writing past the end fills the gap with zeros: 4 bytes stored, position 10, 2 written gives
    // a size of 12 with bytes 4 to 9 zero.
    if (m_pos + cb > m_data.size()) m_data.resize(static_cast<size_t>(m_pos + cb));
    if (cb) std::memcpy(m_data.data() + m_pos, pv, cb);
    m_pos += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pNew) override {
    LONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_pos); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_data.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    LONGLONG p = base + move.QuadPart;
    // A target before the start is refused and the position stays put; one past the end is
    // accepted without growing the data.
    if (p < 0) return STG_E_INVALIDFUNCTION;
    m_pos = static_cast<ULONGLONG>(p);
    if (pNew) pNew->QuadPart = m_pos;
    return S_OK;
  }
  // Leaves the position alone, so after shrinking it may lie past the end, where Read returns
  // nothing.
  STDMETHOD(SetSize)(ULARGE_INTEGER size) override {
    if (size.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
    m_data.resize(static_cast<size_t>(size.QuadPart));
    return S_OK;
  }
  STDMETHOD(Commit)(DWORD) override { return S_OK; }

 private:
  // Private, so the stream can't be placed on the stack or deleted from outside; Release ends its
  // life.
  ~CMemoryStream() = default;
  static constexpr ULONGLONG kMaxSize = 0x7FFFFFFF;
  std::atomic<ULONG> m_cRef{1};
  std::vector<BYTE> m_data;
  ULONGLONG m_pos = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(void* hGlobal, BOOL, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  // Only a null handle is supported, since the data lives in the stream's own vector.
  if (hGlobal) return E_INVALIDARG;
  *ppstm = new CMemoryStream;
  return S_OK;
}
