// The control's properties from a stream: whatever loads saves a stream
// that loads to the same stream again; what does not load leaves the
// control as a fresh one is.
#include "FuzzSupport.h"
#include "shell/TolvarCtrl.h"

namespace {

std::string Save(CTolvarCtrl* ctrl) {
  LPSTREAM stm = nullptr;
  FUZZ_CHECK(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stm)));
  FUZZ_CHECK(SUCCEEDED(static_cast<IPersistStreamInit*>(ctrl)->Save(stm, FALSE)));
  ULARGE_INTEGER end{};
  LARGE_INTEGER zero{};
  stm->Seek(zero, STREAM_SEEK_CUR, &end);
  stm->Seek(zero, STREAM_SEEK_SET, nullptr);
  std::string bytes(static_cast<size_t>(end.QuadPart), '\0');
  ULONG got = 0;
  stm->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
  stm->Release();
  FUZZ_CHECK(got == bytes.size());
  return bytes;
}

HRESULT Load(CTolvarCtrl* ctrl, const std::string& bytes) {
  LPSTREAM stm = nullptr;
  FUZZ_CHECK(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stm)));
  stm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER zero{};
  stm->Seek(zero, STREAM_SEEK_SET, nullptr);
  HRESULT hr = static_cast<IPersistStreamInit*>(ctrl)->Load(stm);
  stm->Release();
  return hr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder();
  CTolvarCtrl* ctrl = new CTolvarCtrl;
  static_cast<IPersistStreamInit*>(ctrl)->InitNew();
  std::string fresh = Save(ctrl);
  if (SUCCEEDED(Load(ctrl, Text(data, size)))) {
    std::string saved = Save(ctrl);
    CTolvarCtrl* back = new CTolvarCtrl;
    FUZZ_CHECK(SUCCEEDED(Load(back, saved)));
    FUZZ_CHECK(Save(back) == saved);
    back->Release();
  } else {
    FUZZ_CHECK(Save(ctrl) == fresh);
  }
  ctrl->Release();
  return 0;
}
