// Form files: a text that parses is written again and parses to the same
// text; each control block loads into the control, which saves what loads
// again into the same form.
#include "FuzzSupport.h"
#include "ole/FormFile.h"
#include "shell/TolvarCtrl.h"
#include "shell/TolvarIds.h"

namespace {

// The form the control writes after loading a bag, as text.
std::string ThroughControl(CPropertyBag* bag) {
  CTolvarCtrl* ctrl = new CTolvarCtrl;
  IPersistPropertyBag* persist = static_cast<IPersistPropertyBag*>(ctrl);
  std::string text;
  if (SUCCEEDED(persist->Load(bag, nullptr))) {
    CFormFile saved;
    FUZZ_CHECK(SUCCEEDED(persist->Save(saved.AddControl(kTolvarProgID, "Tolvar1"), TRUE, FALSE)));
    FUZZ_CHECK(saved.Format(&text));
  }
  ctrl->Release();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder();
  CFormFile form;
  if (!form.Parse(Text(data, size))) return 0;
  std::string once, twice;
  FUZZ_CHECK(form.Format(&once));
  CFormFile again;
  CString err;
  FUZZ_CHECK(again.Parse(once, &err));
  FUZZ_CHECK(again.Format(&twice));
  FUZZ_CHECK(once == twice);
  for (int i = 0; i < form.GetCount() && i < 4; ++i) {
    std::string saved = ThroughControl(form.GetControl(i).pBag);
    if (saved.empty()) continue;
    CFormFile back;
    FUZZ_CHECK(back.Parse(saved, &err));
    FUZZ_CHECK(ThroughControl(back.GetControl(0).pBag) == saved);
  }
  return 0;
}
