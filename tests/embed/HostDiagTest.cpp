// The host meets a control whose module lacks the diagnostic interface (a
// bare control registered under the ProgID the host asks for): the commands
// that read inside the control say so, so does the one that lists its events,
// and everything else goes on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EmbedRun.h"
#include "base/Registry.h"

using json = nlohmann::ordered_json;

namespace {

void SetDefault(const std::string& key, const std::string& value) {
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size())),
            ERROR_SUCCESS);
}

TEST(HostDiagnostics, AModuleWithoutTheInterfaceIsNamedAndTheScriptGoesOn) {
  CTempPrefix prefix;
  const std::string clsid = "{32E1A1E3-0E58-49F5-82BC-71278BC6680B}";
  SetDefault("TOLVAR.TolvarCtrl.1\\CLSID", clsid);
  SetDefault("CLSID\\" + clsid + "\\InprocServer32", BARE_MODULE);
  std::string script = prefix / "script.txt";
  WriteNativeFile(script,
                  "{\"op\":\"state\"}\n"
                  "{\"op\":\"cells\",\"from\":0,\"count\":4}\n"
                  "{\"op\":\"draws\",\"record\":true}\n"
                  "{\"op\":\"draws\"}\n"
                  "{\"op\":\"events\"}\n"
                  "{\"op\":\"usermode\",\"value\":false}\n");
  Ran r = Sh(Quoted(TOLVAR_HOST_PATH) + " --script " + Quoted(script));
  EXPECT_EQ(r.code, 1) << r.err;
  const json kLacks = {{"ok", false},
                       {"error", "the control's module has no diagnostic interface: its state, cells and drawing "
                                 "calls cannot be read"}};
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += kLacks.dump() + "\n";
  // A control without events is hosted all the same; the form hears none.
  expected += R"({"ok":false,"error":"the control offers no events to connect to"})" "\n";
  expected += R"({"ok":true,"usermode":false})" "\n";
  EXPECT_EQ(r.out, expected);
}

}  // namespace
