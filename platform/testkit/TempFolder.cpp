/*
 * Gives a test a folder of its own on disk and small helpers to fill and read files. CTempPrefix
 * relies on the base constructor having made the folder, and its destructor restores the variable
 * before the base deletes the folder.
 */
#include "testkit/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

CTempFolder::CTempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tolvar-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl;
}

CTempFolder::~CTempFolder() {
  // With an error code, remove_all reports failure without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

CTempPrefix::CTempPrefix() {
  const char* prev = std::getenv("TOLVAR_PREFIX");
  m_hadPrevious = prev != nullptr;
  // Copied before setenv, which may invalidate the pointer getenv returned.
  if (prev) m_previous = prev;
  setenv("TOLVAR_PREFIX", Path().c_str(), 1);
  std::filesystem::create_directories(Path() + "/drive_c");
}

CTempPrefix::~CTempPrefix() {
  if (m_hadPrevious) setenv("TOLVAR_PREFIX", m_previous.c_str(), 1);
  else unsetenv("TOLVAR_PREFIX");
}

void WriteNativeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadNativeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
