// What the value panel shows for the caret's offset, worked out from the
// bytes there alone: the offset, the selection's length, the bytes read as
// integers and floating-point numbers in both byte orders, the bits of the
// byte, and the character there in the text pane's encoding. Free of the
// window, so that it is tested with plain bytes.
#pragma once
#include <string>
#include <vector>

#include "base/WinTypes.h"

struct ByteValuesInput {
  long long nCaret = 0;
  long long nSelLength = 0;
  long long nDataLength = 0;
  std::vector<BYTE> bytes;      // from the caret on, at most 8
  std::vector<BYTE> charBytes;  // the character of the text pane that covers the caret (none: empty)
  int nTextEncode = 0;          // the control's TextEncode: 0 multi-byte, > 0 single-byte, < 0 none
  UINT nCodePage = 932;         // the control's TextCodePage
};

// One line: a value (be empty), or the values in little- and big-endian order.
struct ByteValue {
  std::string key;  // "offset", "selection", "int8", "uint8", ... "float64", "bits", "char"
  std::string le;
  std::string be;
  bool bothOrders = false;
};

// The lines in the order shown; a value that needs more bytes than there are
// from the caret to the end, or a byte that is no character, is empty.
std::vector<ByteValue> ReadByteValues(const ByteValuesInput& in);

// The character of the n bytes in the text pane's encoding, as the panel
// shows it ("あ U+3042", "U+000A" for a control character); empty when they
// are no character of it.
std::string DescribeCharacter(const BYTE* p, int n, int nTextEncode, UINT nCodePage);
