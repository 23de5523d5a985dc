/*
 * Builds a small dialog that runs on its own beside the main window, and supplies the icon that it
 * and other windows carry. The constructor places fixed-size labels by twips, turned into pixels
 * at the screen's logical dpi, and gives three of them placeholder texts. The skin and the real
 * texts follow at the end, so those steps find every label already made.
 */
#include "ui/aboutwindow.h"

#include "shell/guarded.h"
#include "shell/mainmodel.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>

#include <exception>

QIcon programIcon()
{
    // The icon's file (packaging/icons/vornik.svg), rendered in its sizes.
    Q_INIT_RESOURCE(vornik_icons);
    // Q_INIT_RESOURCE has to be used outside any namespace, which is why this function stays at
    // global scope.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/vornik-%1.png").arg(size), QSize(size, size));
    return icon;
}

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    // Closing deletes the object, so it must be created with new, and a plain pointer to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(MainModel::Title);
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const qreal dpi = logicalDpiX();
    // At 96 dpi a pixel is 15 twips, so 4395 by 1320 twips gives 293 by 88 pixels.
    setFixedSize(twips::toPixels(ClientWidthTwips, dpi), twips::toPixels(ClientHeightTwips, dpi));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    twips::place(icon, 120, 120, 495, 615);
    // The picture is square, 33 pixels at 96 dpi, in a label that is taller than wide; the
    // alignment keeps it at the top.
    icon->setPixmap(programIcon().pixmap(twips::toPixels(495, dpi), twips::toPixels(495, dpi)));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto label = [this](const char *name, int x, int y, int w, int h, const QString &designed) {
        auto *l = new QLabel(designed, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        twips::place(l, x, y, w, h);
        return l;
    };
    titleLabel = label("title", 0, 120, 4575, 255, QStringLiteral("Label1"));
    versionLabel = label("version", 0, 360, 4575, 255, QStringLiteral("Label2"));
    descriptionLabel = label("description", 0, 600, 4575, 255, QStringLiteral("Label3"));
    creditLabel = label("credit", 240, 960, 4095, 375, tr("Made with care by the Vornik developers"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1);
    titleLabel->setFont(bold);
    QFont small = creditLabel->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    small.setItalic(true);
    creditLabel->setFont(small);

    // The load: the skin, then the labels, each step on its own.
    guarded([this] { skinned = ApplyWindowSkin(this, m_skin, SkinFailure::StepByStep, false); });
    guarded([this] {
        versionLabel->setText(tr("Version %1.%2.%3").arg(VORNIK_VERSION_MAJOR).arg(0).arg(0));
    });
    guarded([this] { titleLabel->setText(MainModel::Title); });
    guarded([this] {
        descriptionLabel->setText(tr("Video downloader and media converter"));
    });
}
