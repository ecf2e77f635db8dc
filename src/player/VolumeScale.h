#pragma once
// The volume slider's scale: 0 (top) is full volume, 2000 (bottom) is -20 dB, in hundredths of a
// decibel, and the tip that reads the volume back as a percentage of the slider's travel.

#include <QLocale>
#include <QString>

namespace VolumeScale
{

// Linear gain for an attenuation in hundredths of a decibel (0 → 1, -2000 → 0.1): 10^(v / 2000).
double gainFor(int hundredthsOfDecibel);
// The attenuation back from a linear gain, rounded to the nearest hundredth of a decibel.
int hundredthsOfDecibelFor(double gain);
// The volume slider's tip for a volume read back: (volume + 2000) / 20 followed by " %", with the
// locale's decimal separator and no trailing zeros (-400 → "80 %", -50 → "97,5 %" in French).
QString tipFor(int hundredthsOfDecibel, const QLocale &locale = QLocale());

} // namespace VolumeScale
