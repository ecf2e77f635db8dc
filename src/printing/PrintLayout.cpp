#include "PrintLayout.h"

#include "OptionsFile.h"

#include <algorithm>
#include <cmath>

namespace PrintLayout
{

bool Layout::operator==(const Layout &other) const
{
    for (int k = 0; k < Columns; ++k) {
        const Column &a = columns[size_t(k)];
        const Column &b = other.columns[size_t(k)];
        if (a.left != b.left || a.width != b.width || a.shown != b.shown)
            return false;
    }
    return lines == other.lines;
}

namespace
{

// w / r - narrowing in single precision, rounded half to even (the default rounding mode).
int scaled(int width, float ratio, int narrowing)
{
    const float share = float(width) / ratio;
    return int(std::nearbyint(share - float(narrowing)));
}

} // namespace

Layout compute(const std::array<int, Columns> &widths)
{
    std::array<int, Columns> w{};
    int sum = 0;
    for (int k = 0; k < Columns; ++k) {
        w[size_t(k)] = std::max(widths[size_t(k)], 0);
        sum += w[size_t(k)];
    }
    const float ratio = float(sum) / float(RowWidth);

    Layout layout;
    for (int k = 0; k < Columns; ++k) {
        Column &c = layout.columns[size_t(k)];
        // With no width at all nothing can be divided: each width stays as given.
        c.width = sum > 0 ? scaled(w[size_t(k)], ratio, k == 0 ? 100 : 50) : w[size_t(k)];
        c.shown = c.width >= MinimumWidth;
        if (!c.shown)
            c.width = MinimumWidth;
    }

    layout.lines.fill(0);
    layout.lines[LineCount - 1] = RowWidth;
    layout.columns[0].left = 50;
    // Column 1 ends where column 2 starts; every later column leaves a gap of 50 after itself. A
    // hidden column leaves no room and moves its separator to the left border.
    for (int k = 0; k + 1 < Columns; ++k) {
        const Column &c = layout.columns[size_t(k)];
        const int start = k == 0 ? 0 : c.left;
        Column &next = layout.columns[size_t(k) + 1];
        next.left = c.shown ? start + c.width + 50 : start + c.width - MinimumWidth;
        layout.lines[size_t(k) + 1] = c.shown ? next.left - 25 : 0;
    }
    return layout;
}

std::array<int, Columns> widthsOf(const QStringList &texts)
{
    std::array<int, Columns> widths{};
    for (int k = 0; k < Columns && k < texts.size(); ++k) {
        const QString &text = texts.at(k);
        const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (!digits)
            continue;
        // More than four digits only come from a file edited by hand.
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok);
        widths[size_t(k)] =
            ok ? int(std::min<qlonglong>(value, OptionsFile::MaxWidth)) : OptionsFile::MaxWidth;
    }
    return widths;
}

} // namespace PrintLayout
