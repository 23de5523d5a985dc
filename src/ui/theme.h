#pragma once
// Colours that stay readable under any desktop palette, light or dark.

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace theme {

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);
// Text that people read comfortably needs at least this ratio.
constexpr double Readable = 4.5;
// `wanted` where it is readable on `background`; otherwise the same hue made
// lighter (on a dark background) or darker (on a light one) until it is.
QColor readableOn(const QColor &wanted, const QColor &background);
// Whether a palette with this window colour is a dark one.
bool isDark(const QColor &window);
// Gives `widget` the fixed window colour `colour` where the text of its
// palette stays readable on it; otherwise the desktop's window colour.
void fixedBackground(QWidget *widget, const QColor &colour);

// The look chosen in Preferences (stored as "Look"): as the desktop (the
// skin on a light desktop, the desktop's own colours on a dark one), light
// (the skin), dark (dark colours of Vornik's own) or no skin at all.
enum class Look { Desktop, Light, Dark, Plain };
inline const QString LookKey = QStringLiteral("Look");
Look storedLook();
bool storeLook(Look look);
// A dark palette whose every colour is readable on its own ground.
QPalette darkPalette();

} // namespace theme
