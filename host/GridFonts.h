// The fonts the property dialog's font dialog offers for the control: those
// that keep its grid, every half-width character one cell wide (the control
// lays its text on cells of the font's pitch, so a proportional face breaks
// the columns). Qt's own fixed-pitch test follows fontconfig, which calls
// the Japanese faces that keep the grid "dual" (a full-width character is
// two cells) and not fixed; the advances themselves are measured instead.
#pragma once
#include <QStringList>

class QFontDialog;

bool KeepsTheGrid(const QString& family);

// Narrows the dialog's list of families to those that keep the grid, and
// the one it is open on; the dialog's other lists and choice are its own.
void OfferGridFonts(QFontDialog* dlg);
// The families the dialog offers now.
QStringList OfferedFamilies(QFontDialog* dlg);
