// File input and output of CByteBuffer.
#include <algorithm>
#include <vector>

#include "base/File.h"
#include "base/FileSystem.h"
#include "store/ByteBuffer.h"
#include "store/CellCopy.h"

int CByteBuffer::LoadFile(LPCSTR szPath) {
  CFile file;
  return file.Open(szPath, CFile::modeRead) ? LoadOpenFile(file) : -1;
}

int CByteBuffer::LoadFile(LPCWSTR szPath) {
  CFile file;
  return file.Open(szPath, CFile::modeRead) ? LoadOpenFile(file) : -1;
}

int CByteBuffer::LoadOpenFile(CFile& file) {
  ULONGLONG fileLength = file.GetLength();
  // A length past the ceiling asks for one block too many, which raises the
  // truncation notice; it never wraps into a small count.
  ULONGLONG wanted = (fileLength + 0xFFFF) >> 16;
  if (!Reallocate(wanted > kMaxBlocks ? kMaxBlocks + 1 : static_cast<int>(wanted))) return -1;
  m_nLength = 0;
  m_blockStart[0] = 0;

  std::vector<BYTE> chunk(kLoadChunk);
  UINT n = file.Read(chunk.data(), kLoadChunk);
  int stored = 0;
  while (n > 0 && stored < kMaxBlocks) {
    if (stored >= m_nBlocks && !Grow(stored + 1)) break;  // the file grew after its length was read
    m_blockStart[stored] = m_nLength;
    WidenBytes(m_blockCells[stored], chunk.data(), static_cast<int>(n), fileLength >= kStreamCells);
    m_nLength += static_cast<int>(n);
    ++stored;
    if (stored >= kMaxBlocks) break;
    try {
      n = file.Read(chunk.data(), kLoadChunk);
    } catch (const CFileException&) {
      EndStreaming();
      file.Abort();
      return -1;
    }
  }
  if (fileLength >= kStreamCells) EndStreaming();
  file.Close();
  return m_nLength;
}

void CByteBuffer::WriteAll(CFile& file) const {
  // A block's worth of save chunks per write: the file gets the same bytes in
  // the same order, and a failure still stops at the first write that fails;
  // one call per 1,024 bytes cost more than the narrowing.
  std::vector<BYTE> run(static_cast<size_t>(kSaveRun));
  for (int i = 0; i < m_nLength;) {
    int n = CopyOut(i, std::min(kSaveRun, m_nLength - i), run.data());
    file.Write(run.data(), static_cast<UINT>(n));
    i += n;
  }
}

int CByteBuffer::SaveFile(LPCSTR szPath) {
  return WriteFileReplacing(szPath, [this](CFile& file) { WriteAll(file); }) ? m_nLength : -1;
}

int CByteBuffer::SaveFile(LPCWSTR szPath) {
  return WriteFileReplacing(szPath, [this](CFile& file) { WriteAll(file); }) ? m_nLength : -1;
}
