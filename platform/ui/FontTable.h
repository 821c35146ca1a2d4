// The font substitution table: what a face name of the original platform is
// drawn with here. Kept apart from the Qt sources because its names are code
// page 932 literals.
// Not installed: the platform's own.
#pragma once

namespace ui {

struct Substitute {
  const char* face;    // code page 932
  const char* family;  // installed family
  bool fixed;          // drawn on the fixed pitch
};

// The entry for a face name (letter case ignored), or null.
const Substitute* FindSubstitute(const char* face);

extern const char* const kDefaultFamily;
extern const char* const kStockFace;       // the system and dialog font
extern const char* const kFixedStockFace;  // the fixed system font

}  // namespace ui
