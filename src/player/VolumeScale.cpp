/*
 * Converts between linear gain, hundredths of a decibel and the slider's percentage.
 */
#include "VolumeScale.h"

#include <cmath>

namespace VolumeScale
{

double gainFor(int hundredthsOfDecibel)
{
    return std::pow(10.0, double(hundredthsOfDecibel) / 2000.0);
}

int hundredthsOfDecibelFor(double gain)
{
    // The logarithm has no finite value here, so -20000 (-200 dB) stands in for it.
    if (gain <= 0.0)
        return -2000 * 10; // silence: far below the slider's range
    return int(std::lround(2000.0 * std::log10(gain)));
}

QString tipFor(int hundredthsOfDecibel, const QLocale &locale)
{
    const double percent = double(hundredthsOfDecibel + 2000) / 20.0;
    return locale.toString(percent, 'g', QLocale::FloatingPointShortest) + QStringLiteral(" %");
}

} // namespace VolumeScale
