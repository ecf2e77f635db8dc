#pragma once
// The look the windows were drawn for: their geometry assumes an 8-point sans-serif at 96 dots per
// inch (15 twips per pixel). Applies the Fusion style (through ProgramStyle) and a sans-serif sized
// in pixels, so every caption fits its control whatever the screen's dots per inch.

class QApplication;

namespace ApplicationLook
{

constexpr int FontPixelSize = 11; // 8 points at 96 dpi

void apply(QApplication &app);

} // namespace ApplicationLook
