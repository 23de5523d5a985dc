/*
 * Measures how well two colours stand apart and picks colours and palettes that keep text legible.
 * The luminance of a colour feeds the contrast ratio, which decides whether a wanted colour is
 * kept, shifted in lightness or dropped for the inherited one. The chosen look is stored as a word
 * and read back through one table, so reading and storing share its order.
 */
#include "ui/theme.h"

#include "shell/settings.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <cmath>
#include <iterator>

namespace theme {

namespace {
double luminance(const QColor &c)
{
    // Undoes the sRGB curve, since the weights below hold for linear light only.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the arguments does not matter; white and black give 1.05 / 0.05 = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readableOn(const QColor &wanted, const QColor &background)
{
    if (contrast(wanted, background) >= Readable)
        return wanted;
    // Keep the hue and the saturation; move the lightness only.
    const bool lighter = luminance(background) < 0.18;
    const QColor hsl = wanted.toHsl();
    // A grey has no hue and reports -1; with its saturation of 0, hue 0 adds no tint.
    const float hue = hsl.hslHueF() < 0 ? 0.0F : hsl.hslHueF();
    for (int step = 1; step <= 40; ++step) {
        // Lightness 0.5 on a dark ground becomes 0.625 at step 10 and 1 at step 40.
        const float l = lighter ? hsl.lightnessF() + (1.0F - hsl.lightnessF()) * step / 40.0F : hsl.lightnessF() * (1.0F - step / 40.0F);
        const QColor moved = QColor::fromHslF(hue, hsl.hslSaturationF(), l);
        if (contrast(moved, background) >= Readable)
            return moved;
    }
    // Near luminance 0.18 white and black contrast about equally, some 4.6, so either end still
    // reaches Readable.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

bool isDark(const QColor &window)
{
    return luminance(window) < 0.18;
}

void fixedBackground(QWidget *widget, const QColor &colour)
{
    QWidget *parent = widget->parentWidget();
    // The parent's palette is used because the widget's own may still hold the colour of an
    // earlier call.
    const QPalette inherited = parent ? parent->palette() : QApplication::palette(widget);
    const bool fits = contrast(inherited.color(QPalette::WindowText), colour) >= Readable;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, fits ? colour : inherited.color(QPalette::Window));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

namespace {
// The stored words, in the order of Look.
const char *const LookWords[] = {"desktop", "light", "dark", "plain"};
} // namespace

Look storedLook()
{
    const QString word = Settings().read(LookKey).value_or(QString());
    for (int i = 0; i < int(std::size(LookWords)); ++i)
        if (word == QLatin1String(LookWords[i]))
            return Look(i);
    // A missing or unknown word ends here.
    return Look::Desktop;
}

bool storeLook(Look look)
{
    return Settings().store(LookKey, QString::fromLatin1(LookWords[int(look)]));
}

QPalette darkPalette()
{
    const QColor ground(45, 45, 48), base(30, 30, 32), text(235, 235, 235), button(60, 60, 64);
    QPalette dark(button, ground);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, ground);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    dark.setColor(QPalette::Highlight, QColor(58, 110, 190));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(120, 170, 255));
    // Set after the calls without a group, which write every group and would overwrite these
    // greys.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(140, 140, 140));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 140, 140));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 140, 140));
    return dark;
}

} // namespace theme
