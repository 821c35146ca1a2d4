// VERSIONINFO statements: the version resource tree of base/Version.h.
#include "ResourceScript.h"

namespace tolvar_rc {

// A node of the tree: value holds raw bytes, and text decides whether EmitNode marks them as text
// (1) or binary (0).
struct VNode {
  std::string key;
  bool text = false;
  std::string value;
  std::vector<VNode> children;
};

// Writes six bytes of header, the key with its zero, padding, the value and then the children. The
// header stays zero until the end because the total length includes the children. Padding counts
// from the node's own start, which agrees with the whole because each child begins at a multiple
// of four: a key of two bytes ends at 9 and the value starts at 12.
std::string EmitNode(const VNode& n, CParser& p) {
  std::string out(6, '\0');
  out += n.key;
  out += '\0';
  Pad4(&out);
  out += n.value;
  for (const VNode& c : n.children) {
    Pad4(&out);
    out += EmitNode(c, p);
  }
  // Both lengths are stored in 16 bits.
  if (out.size() > 0xFFFF || n.value.size() > 0xFFFF) p.Fail("version information too large");
  PutU16(&out, 0, out.size());
  PutU16(&out, 2, n.value.size());
  PutU16(&out, 4, n.text ? 1 : 0);
  return out;
}

void VersionBlock(CParser& p, VNode* parent, int depth) {
  // Bounds the recursion here and, with it, the one in EmitNode.
  if (depth > 16) p.Fail("blocks nested too deep");
  p.ExpectBegin();
  while (!p.IsEndWord()) {
    if (p.Peek().kind == Tok::End) p.Fail("END expected");
    VNode n;
    if (p.IsWord("BLOCK")) {
      p.Take();
      n.key = p.String();
      VersionBlock(p, &n, depth + 1);
    } else if (p.IsWord("VALUE")) {
      p.Take();
      n.key = p.String();
      p.SkipComma();
      if (p.Peek().kind == Tok::String) {
        // Texts are kept with exactly one terminating zero.
        std::string s = p.String();
        // Texts joined by commas become a single value.
        while (p.IsPunct(',') ) {
          p.Take();
          s += p.String();
        }
        n.text = true;
        n.value = s.substr(0, s.find('\0')) + '\0';
      } else {
        while (p.Peek().kind == Tok::Number) {
          // Read before Number consumes the token. A number with L takes four bytes, any other
          // two.
          bool isLong = p.Peek().isLong;
          uint32_t v = p.Number();
          n.value.push_back(static_cast<char>(v & 0xFF));
          n.value.push_back(static_cast<char>((v >> 8) & 0xFF));
          if (isLong) {
            n.value.push_back(static_cast<char>((v >> 16) & 0xFF));
            n.value.push_back(static_cast<char>((v >> 24) & 0xFF));
          }
          p.SkipComma();
        }
      }
    } else {
      p.Fail("BLOCK or VALUE expected");
    }
    parent->children.push_back(n);
  }
  p.Take();
}

std::string CompileVersionInfo(CParser& p) {
  uint32_t fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
  uint32_t flagsMask = 0x3F, flags = 0, os = 0x4, type = 0x2, subtype = 0;
  // Parts left out stay 0: 1,2,3,4 gives 0x00010002 and 0x00030004, while 1,2 gives 0x00010002 and
  // 0.
  auto four = [&](uint32_t* ms, uint32_t* ls) {
    uint32_t v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && p.Peek().kind == Tok::Number; ++i) {
      v[i] = p.Number() & 0xFFFF;
      p.SkipComma();
    }
    *ms = (v[0] << 16) | v[1];
    *ls = (v[2] << 16) | v[3];
  };
  // The statements may come in any order, and those left out keep the defaults above. The end of
  // the text is no identifier, so it fails instead of looping.
  while (!p.IsBegin()) {
    Token t = p.Take();
    if (t.kind != Tok::Ident) p.Fail("VERSIONINFO statement expected");
    if (t.text == "FILEVERSION") four(&fileMS, &fileLS);
    else if (t.text == "PRODUCTVERSION") four(&productMS, &productLS);
    else if (t.text == "FILEFLAGSMASK") flagsMask = p.Number();
    else if (t.text == "FILEFLAGS") flags = p.Number();
    else if (t.text == "FILEOS") os = p.Number();
    else if (t.text == "FILETYPE") type = p.Number();
    else if (t.text == "FILESUBTYPE") subtype = p.Number();
    else p.Fail("unknown VERSIONINFO statement " + t.text);
  }
  VNode root;
  root.key = "VS_VERSION_INFO";
  // Thirteen 32-bit values, 52 bytes in all, stored as the root's binary value. Their order is
  // fixed by the format.
  const uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, fileMS, fileLS, productMS, productLS, flagsMask,
                              flags,      os,         type,   subtype, 0,         0};
  for (uint32_t v : fixed) AppendU32(&root.value, v);
  VersionBlock(p, &root, 0);
  return EmitNode(root, p);
}


}  // namespace tolvar_rc
