// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ReadableProgress.h"

#include <algorithm>
#include <cmath>

namespace archiver {

namespace {

constexpr double kReadable = 4.5;

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// The fill is drawn as a gradient from a lighter shade of the highlight to the highlight
// itself; the text must stand out from both.
bool readableOnFill(const QColor &text, const QColor &fill)
{
    return contrastRatio(text, fill) >= kReadable && contrastRatio(text, fill.lighter(120)) >= kReadable;
}

// The fill moved step by step towards black (under light text) or white (under dark
// text), keeping its hue, until the text stands out from it.
QColor readableFill(const QColor &text, QColor fill)
{
    const bool lightText = luminance(text) > 0.5;
    for (int step = 0; step < 100 && !readableOnFill(text, fill); ++step) {
        const QColor hsl = fill.toHsl();
        const int lightness = std::clamp(hsl.lightness() + (lightText ? -5 : 5), 0, 255);
        fill = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
    }
    return fill;
}

QColor readableText(const QColor &text, const QColor &ground)
{
    if (contrastRatio(text, ground) >= kReadable)
        return text;
    return luminance(ground) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

double contrastRatio(const QColor &one, const QColor &other)
{
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QPalette readableProgressPalette(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor highlightedText = palette.color(group, QPalette::HighlightedText);
        palette.setColor(group, QPalette::Highlight,
                         readableFill(highlightedText, palette.color(group, QPalette::Highlight)));
        palette.setColor(group, QPalette::Text,
                         readableText(palette.color(group, QPalette::Text), palette.color(group, QPalette::Base)));
    }
    return palette;
}

} // namespace archiver
