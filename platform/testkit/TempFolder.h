// A fresh temporary folder for a test, removed with everything in it at the
// end. CTempPrefix also points the process's prefix ($TOLVAR_PREFIX) at it.
#pragma once
#include <string>

class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // Path of a name inside the folder.
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

class CTempPrefix : public CTempFolder {
 public:
  CTempPrefix();
  ~CTempPrefix();

 private:
  std::string m_previous;
  bool m_hadPrevious;
};

// Writes bytes to a native file; reads a native file whole.
void WriteNativeFile(const std::string& path, const std::string& bytes);
std::string ReadNativeFile(const std::string& path);
