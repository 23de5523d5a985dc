/*
 * Shows a small frameless strip with one centred line of text during start-up. The constructor
 * sets the fixed size first and then stretches the label over it, so no layout is needed;
 * setStatus replaces the text after looking up its translation.
 */
#include "ui/startupwindow.h"

#include "shell/mainmodel.h"
#include "ui/theme.h"
#include "ui/translations.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

StartupWindow::StartupWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(MainModel::Title);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    theme::fixedBackground(this, QColor(0xE0, 0xE0, 0xE0));
    const qreal dpi = logicalDpiX();
    setFixedSize(twips::toPixels(WidthTwips, dpi), twips::toPixels(HeightTwips, dpi));
    status = new QLabel(QCoreApplication::translate("StartupWindow", "Please wait.."), this);
    status->setObjectName(QStringLiteral("status"));
    status->setAlignment(Qt::AlignCenter);
    QFont font = status->font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    status->setFont(font);
    status->setGeometry(rect());
    twips::centre(this);
}

namespace {
// The start-up steps report in English; the strip shows the user's language.
[[maybe_unused]] const char *const Steps[] = {QT_TRANSLATE_NOOP("StartupWindow", "Downloading ACTSKIN4.OCX"),
                                              QT_TRANSLATE_NOOP("StartupWindow", "Downloaded ACTSKIN4.OCX")};
} // namespace

void StartupWindow::setStatus(const QString &text)
{
    status->setText(translations::shown("StartupWindow", text));
    // Draws at once. An ordinary update waits for the event loop, which a start-up step working in
    // this thread would hold up, leaving the old text on the screen.
    status->repaint();
}
