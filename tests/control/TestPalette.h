// Puts a palette in force for the whole program, as the desktop's platform
// theme or the program itself would (the sources that reach Qt stay apart).
#pragma once

enum class TestPalette { Standard, Dark, HighContrast };
// Standard is the style's own palette, the one in force without a theme.
void UseTestPalette(TestPalette p);
