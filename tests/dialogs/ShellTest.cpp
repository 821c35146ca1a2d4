// Starting programs without a shell, and folder browsing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "DialogFixture.h"
#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "ui/Shell.h"

namespace {

// Runs a helper program that writes its argument count and arguments to the file named by
// ARGECHO_OUT. The started program inherits the variable, so it has to be set before each
// ShellExecuteA.
class ShellTest : public DialogTest {
 protected:
  CTempFolder out;
  // Initialised from out, which must therefore stay declared before it.
  std::string result = out / "args.txt";
  void SetUp() override {
    DialogTest::SetUp();
    setenv("ARGECHO_OUT", result.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ARGECHO_OUT");
    DialogTest::TearDown();
  }
  // What the started program reported, once it has.
  std::string Reported(const std::string& file) {
    // ShellExecuteA does not wait for the program, so the report is polled for: 1000 tries 5 ms
    // apart, about five seconds.
    for (int i = 0; i < 1000; ++i) {
      if (access(file.c_str(), F_OK) == 0) return ReadNativeFile(file);
      usleep(5000);
    }
    return "(nothing)";
  }
  static void CopyProgram(const std::string& to) {
    WriteNativeFile(to, ReadNativeFile(ARGECHO_PROGRAM));
    // Without the execute bits the copy could not be started.
    chmod(to.c_str(), 0755);
  }
};

// The returned handle is really a number: above 32 means started, anything else is an error code.
intptr_t Code(HINSTANCE h) { return reinterpret_cast<intptr_t>(h); }

}  // namespace

TEST_F(ShellTest, ParametersArriveAsOneArgumentUntouched) {
  // Quotes, spaces, variables and shell operators all have to arrive as they are, in a single
  // argument; a shell in between would split or expand them.
  const char* params = "\"C:\\Program Files\\Pelmora\\Tolvar.hlp\" a'b \"c d\" $HOME ; * | `x` 日本";
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, ARGECHO_PROGRAM, params, nullptr, SW_SHOWNORMAL)), 32);
  // The report is in UTF-8 while the parameters are in code page 932, hence the conversion.
  EXPECT_EQ(Reported(result), "1\n" + Cp932ToUtf8(params) + "\n");
}

TEST_F(ShellTest, NoParametersNoArguments) {
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, ARGECHO_PROGRAM, "", nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_EQ(Reported(result), "0\n");
}

TEST_F(ShellTest, NamesAreFoundBesideTheProgramAndInTheSystemFolder) {
  // Beside the calling program (the test lies next to its helper).
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, "dialogs_argecho", "beside", nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_EQ(Reported(result), "1\nbeside\n");
  // The first report has to go, or Reported() would find it at once and return the old text.
  unlink(result.c_str());
  // In the system folder of drive C:, with or without ".exe".
  char sys[MAX_PATH];
  ASSERT_GT(GetSystemDirectory(sys, sizeof sys), 0u);
  std::string folder = PathToNative(sys);
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  // Stored with ".exe" but started below without it, so the lookup has to add the extension.
  CopyProgram(folder + "/SysEcho.exe");
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "SysEcho", "system", nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_EQ(Reported(result), "1\nsystem\n");
  // The help viewer is the platform's own.
  std::string viewer = UiShellProgramPath("Winhlp32");
  EXPECT_NE(viewer.find("Winhlp32"), std::string::npos);
  EXPECT_EQ(access(viewer.c_str(), X_OK), 0);
  // Neither case nor extension changes which program is found.
  EXPECT_EQ(UiShellProgramPath("WINHLP32.EXE"), viewer);
}

TEST_F(ShellTest, TheDirectoryIsTheProgramsCurrentFolder) {
  CTempFolder dir;
  // A relative name makes the helper write into its current folder, so finding the report in dir
  // proves which folder that was.
  setenv("ARGECHO_OUT", "relative.txt", 1);
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, ARGECHO_PROGRAM, "here", dir.Path().c_str(), SW_SHOWNORMAL)), 32);
  EXPECT_EQ(Reported(dir / "relative.txt"), "1\nhere\n");
}

TEST_F(ShellTest, FailuresAsTheOriginalReportsThem) {
  // Cleared so that the error read below comes from this call.
  SetLastError(0);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, nullptr, "NoSuchProgram", "x", nullptr, SW_SHOWNORMAL)), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Code(ShellExecuteA(nullptr, nullptr, "C:\\missing\\x.exe", nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_FNF);
  WriteNativeFile(out / "Tolvar.hlp", "<html></html>");
  // The file exists but is no program, so the answer is "no association" and not "file not found".
  EXPECT_EQ(Code(ShellExecuteA(nullptr, nullptr, (out / "Tolvar.hlp").c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "print", ARGECHO_PROGRAM, nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_NOASSOC);
  EXPECT_EQ(access(result.c_str(), F_OK), -1);
}

TEST_F(ShellTest, FolderBrowserGivesAWindowsPath) {
  CFolderChooser chooser;
  std::string native = GetDriveFolder('C') + "/Program Files/Pelmora";
  chooser.Queue(native);
  chooser.Queue("C:\\Data\\日本");
  chooser.Queue("");
  // The browser writes the chosen folder's last name here; the structure carries no length, so the
  // buffer must hold MAX_PATH characters.
  char name[MAX_PATH] = {};
  BROWSEINFOA bi{};
  bi.lpszTitle = "インストール先ディレクトリ";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.pszDisplayName = name;
  PIDLIST_ABSOLUTE p = SHBrowseForFolderA(&bi);
  ASSERT_TRUE(p);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListA(p, path));
  EXPECT_STREQ(path, "C:\\Program Files\\Pelmora");
  EXPECT_STREQ(name, "Pelmora");
  // The caller owns the returned list and frees it before the variable is used again.
  ILFree(p);
  p = SHBrowseForFolderA(&bi);
  ASSERT_TRUE(p);
  ASSERT_TRUE(SHGetPathFromIDListA(p, path));
  EXPECT_STREQ(path, "C:\\Data\\日本");
  ILFree(p);
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);  // Cancel
  // The title is recorded for each call, the cancelled one included.
  ASSERT_EQ(chooser.Titles().size(), 3u);
  EXPECT_EQ(chooser.Titles()[0], "インストール先ディレクトリ");
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
}
