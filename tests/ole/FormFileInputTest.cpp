// Where form files come from: wide names as they are, and what is no form
// file at all (a pipe, a device, something huge) refused at once with a
// clear reason, never read until it blocks or exhausts the memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ole/FormFile.h"
#include "testkit/TempFolder.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Ends the test program instead of letting a blocking read hang it.
class Deadline {
 public:
  explicit Deadline(unsigned seconds) { ::alarm(seconds); }
  ~Deadline() { ::alarm(0); }
};

TEST(FormFileInput, WideNamesSaveAndLoadUnderTheirOwnNames) {
  CTempFolder dir;
  std::u16string name;
  for (char c : dir.Path()) name += static_cast<char16_t>(c);
  name += u"/\u30d5\u30a9\u30fc\u30e0 caf\u00e9 \U0001F600.frm";
  CFormFile form;
  form.AddControl("X.Y.1", "X1");
  CString err;
  ASSERT_TRUE(form.Save(name.c_str(), &err)) << static_cast<LPCSTR>(err);
  std::string native = dir.Path() + U8(u8"/フォーム café 😀.frm");
  EXPECT_TRUE(std::filesystem::exists(native));
  CFormFile back;
  ASSERT_TRUE(back.Load(name.c_str(), &err)) << static_cast<LPCSTR>(err);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back.GetControl(0).strName, "X1");
}

TEST(FormFileInput, PipesDevicesAndHugeFilesAreRefusedAtOnce) {
  CTempFolder dir;
  std::string fifo = dir / "pipe.frm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string huge = dir / "huge.frm";
  WriteNativeFile(huge, "TolvarForm 1\n");
  std::filesystem::resize_file(huge, (16u << 20) + 1);
  const struct {
    std::string path;
    const char* error;
  } cases[] = {{fifo, "the form file is not a regular file"},
               {"/dev/zero", "the form file is not a regular file"},
               {huge, "the form file is larger than 16 MiB"},
               {dir.Path(), "the form file cannot be opened"},
               {dir / "missing.frm", "the form file cannot be opened"}};
  Deadline deadline(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CFormFile form;
    form.AddControl("X.Y.1", "X1");
    CString err;
    EXPECT_FALSE(form.Load(c.path.c_str(), &err));
    EXPECT_EQ(err, c.error);
    EXPECT_EQ(form.GetCount(), 0);
  }
}

}  // namespace
