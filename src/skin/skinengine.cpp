// The skin engine. A *.skn file is text:
//
//   VORNIK-SKIN 1
//   Name: SoftCrystal
//   Window: #e9eef5            (the client area's colour)
//   Text: #1d2733              (the text colour)
//   <blank line>
//   ...a Qt style sheet...
//
// Applying a skin gives the window the Fusion style, the skin's palette and
// its style sheet; with the controls left alone only the client area's
// colour and the text on it are taken.

#include "skin/skinapi.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

struct VornikSkin
{
    bool loaded = false;
    QString name;
    QColor window;
    QColor text;
    QString sheet;
};

namespace {

// What a window looked like before its first skin, so detach can restore it.
struct Plain
{
    QPalette palette;
    QString sheet;
    QStyle *style = nullptr;
};
QHash<QWidget *, Plain> &plainLooks()
{
    static QHash<QWidget *, Plain> looks;
    return looks;
}

QStyle *fusion()
{
    static QPointer<QStyle> style;
    if (!style)
        style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

void setStyleDeep(QWidget *widget, QStyle *style)
{
    widget->setStyle(style);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->setStyle(style);
}

} // namespace

extern "C" {

int vornik_skin_interface(void)
{
    return VORNIK_SKIN_INTERFACE;
}

VornikSkin *vornik_skin_create(void)
{
    return new VornikSkin;
}

void vornik_skin_destroy(VornikSkin *skin)
{
    delete skin;
}

int vornik_skin_detach(VornikSkin *skin, void *window)
{
    auto *widget = static_cast<QWidget *>(window);
    if (!skin || !widget)
        return 0;
    auto it = plainLooks().find(widget);
    if (it == plainLooks().end())
        return 1; // never skinned: nothing to free
    widget->setStyleSheet(it->sheet);
    widget->setPalette(it->palette);
    if (it->style)
        setStyleDeep(widget, QApplication::style());
    plainLooks().erase(it);
    return 1;
}

int vornik_skin_load(VornikSkin *skin, const char *path)
{
    if (!skin || !path)
        return 0;
    skin->loaded = false;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype split = text.indexOf(QLatin1String("\n\n"));
    const QString header = text.left(split < 0 ? text.size() : split);
    const QStringList lines = header.split(QLatin1Char('\n'));
    if (lines.value(0).trimmed() != QLatin1String("VORNIK-SKIN 1"))
        return 0;
    QString name;
    QColor window;
    QColor textColour;
    for (const QString &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            return 0;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("Name"))
            name = value;
        else if (key == QLatin1String("Window"))
            window = QColor::fromString(value);
        else if (key == QLatin1String("Text"))
            textColour = QColor::fromString(value);
    }
    if (name.isEmpty() || !window.isValid() || !textColour.isValid())
        return 0;
    skin->name = name;
    skin->window = window;
    skin->text = textColour;
    skin->sheet = split < 0 ? QString() : text.mid(split + 2);
    skin->loaded = true;
    return 1;
}

int vornik_skin_apply(VornikSkin *skin, void *window, int recolourControls)
{
    auto *widget = static_cast<QWidget *>(window);
    if (!skin || !widget || !skin->loaded)
        return 0;
    if (!plainLooks().contains(widget))
        plainLooks().insert(widget, {widget->palette(), widget->styleSheet(), recolourControls ? fusion() : nullptr});
    // A skin is a light look: it starts from a light palette of its window
    // colour, whatever the desktop's palette is, so no dark desktop colour
    // shows through where the sheet sets none.
    QPalette palette = recolourControls ? QPalette(skin->window, skin->window) : widget->palette();
    palette.setColor(QPalette::Window, skin->window);
    if (recolourControls) {
        palette.setColor(QPalette::WindowText, skin->text);
        palette.setColor(QPalette::ButtonText, skin->text);
        palette.setColor(QPalette::Text, skin->text);
        setStyleDeep(widget, fusion());
        widget->setStyleSheet(skin->sheet);
    } else {
        // Only the window's ground is the skin's: the text on it is the
        // skin's too, so that a dark desktop's light text never lies on it.
        // The controls keep the desktop's own colours.
        palette.setColor(QPalette::WindowText, skin->text);
        widget->setStyleSheet(QStringLiteral("QMainWindow, QDialog { background: %1; } QDialog > QLabel, QMainWindow > QLabel { color: %2; }")
                                  .arg(skin->window.name(), skin->text.name()));
    }
    widget->setPalette(palette);
    QObject::connect(widget, &QObject::destroyed, [widget] { plainLooks().remove(widget); });
    return 1;
}

} // extern "C"
