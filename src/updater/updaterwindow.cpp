/*
 * Carries one update attempt from the opening to the start of the main program. open() pauses and
 * begins the transfer; the downloader's Progress signal then feeds the bar, labels and title, and
 * its Completed signal reaches onCompleted(), which installs the file or reports why not. The new
 * program is received under a name of its own beside the installed one, so the failure and close
 * paths still find the installed program at its usual path. startProgram and endProgram are the
 * two ways out.
 */
#include "updater/updaterwindow.h"

#include "platform/platform.h"
#include "shell/automation.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/guarded.h"
#include "shell/settings.h"
#include "shell/sites.h"
#include "ui/aboutwindow.h"
#include "ui/theme.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QThread>

#include <chrono>

#ifndef Q_OS_WIN
#include <csignal>
#endif

namespace {

// The frame around the progress display.
class Frame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // With a one-pixel pen drawRect() covers one pixel more than the rectangle's width and
        // height. Taking one off both keeps the right and bottom lines inside the widget: a width
        // of 100 becomes 99 and is drawn on pixels 0 to 99.
        QPainter p(this);
        p.setPen(theme::readableOn(QColor(96, 96, 96), palette().color(QPalette::Window)));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

// Sets the default startProgram and endProgram. Both are public, so a caller can put others in
// their place before open().
UpdaterWindow::UpdaterWindow(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), startProgram([](const QString &program) { return folders::startMinimized(program); }), endProgram([] { QCoreApplication::exit(0); }), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr(TitleText));
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    theme::fixedBackground(this, QColor(0xE0, 0xE0, 0xE0));
    const qreal dpi = logicalDpiX();
    // At 96 dpi a pixel is 15 twips, so 5430 by 990 twips give 362 by 66 pixels.
    setFixedSize(twips::toPixels(ClientWidthTwips, dpi), twips::toPixels(ClientHeightTwips, dpi));

    // Created before the labels and the bar, so these siblings stack above it. In twips it spans
    // 120 to 5295 across and 120 to 855 down, which encloses them all.
    auto *frame = new Frame(this);
    frame->setObjectName(QStringLiteral("Shape1"));
    twips::place(frame, 120, 120, 5175, 735);
    lbl1 = new QLabel(QStringLiteral("00"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    twips::place(lbl1, 240, 240, 1935, 255);
    Label1 = new QLabel(QStringLiteral("00"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    twips::place(Label1, 3240, 240, 1935, 255);
    pB = new QProgressBar(this);
    pB->setObjectName(QStringLiteral("pB"));
    pB->setRange(0, 100);
    pB->setValue(0);
    pB->setTextVisible(false);
    twips::place(pB, 240, 480, 4935, 315);

    // Connected here, before open() can start a transfer, so that no signal of it is missed.
    connect(&j, &BajaArchivos::Progress, this, &UpdaterWindow::onProgress);
    connect(&j, &BajaArchivos::Completed, this, &UpdaterWindow::onCompleted);
    // Only the main program, signed as such, and newer than the one that
    // handed over (never older than the updater itself) is installed.
    j.setExpected(signing::Role::Program, runningVersion());
}

int UpdaterWindow::runningVersion()
{
    // An unset or non-numeric variable leaves ok false and counts as 0, so the built-in major
    // version is the floor. With a built-in 5, a variable of 7 gives 7, while 3 or "abc" gives 5.
    bool ok = false;
    const int handedOver = qEnvironmentVariableIntValue("VORNIK_RUNNING_VERSION", &ok);
    return qMax(VORNIK_VERSION_MAJOR, ok ? handedOver : 0);
}

QString UpdaterWindow::mainProgramPath()
{
    return folders::programFile(QStringLiteral("Vornik"));
}

QString UpdaterWindow::receivedPath()
{
    // Same folder as the program, hence normally the same file system, which a replacement by
    // renaming needs.
    return mainProgramPath() + QStringLiteral(".download");
}

QString UpdaterWindow::address() const
{
    return sites::productPage(QStringLiteral("ProgramFiles/Vornik.exe"));
}

void UpdaterWindow::Pause(double interval)
{
    using Clock = std::chrono::steady_clock;
    // The steady clock ignores changes to the system time. An interval of zero or less returns
    // without handling events.
    const auto end = Clock::now() + std::chrono::duration<double>(interval);
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Keeps the loop from using a whole processor core when no events come.
        QThread::msleep(5);
    }
}

QString UpdaterWindow::percentText(float value)
{
    // Seven significant digits at most, as a single-precision number shows.
    QString text = QString::number(static_cast<double>(value), 'g', 7);
    // QString::number() writes a point in every locale. One third arrives as 33.33333 and becomes
    // 33,33333 where the decimal sign is a comma.
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

void UpdaterWindow::open()
{
    guarded([this] { skinned = ApplyWindowSkin(this, m_skin, SkinFailure::StepByStep, true); });
    guarded([this] { Pause(pauseSeconds); });
    // The main program's file stays where it is until the new one has
    // arrived and passed its check; only then is it set aside and replaced.
    guarded([] { QFile::remove(receivedPath()); });
    // The removal above comes first, so that a file left by an earlier attempt is not taken for
    // this transfer's.
    guarded([this] { j.Download(address(), receivedPath()); });
}

void UpdaterWindow::onProgress(qint32 DownLoadedBytes, qint32 TotalBytes, const QString &sId)
{
    Q_UNUSED(sId);
    const qint32 d = DownLoadedBytes;
    const qint32 t = TotalBytes;
    if (d <= 0)
        return;
    // With a total of 0 there is no percentage: the last one stays, while the label still counts
    // bytes, as in 500/0.
    if (t != 0) {
        // Worked out in double because d * 100 leaves the qint32 range above 21,474,836 bytes.
        // 30,000,000 of 40,000,000 gives 75.
        const float bar = static_cast<float>(double(d) * 100.0 / double(t));
        if (bar >= 0.0f && bar <= 100.0f) {
            m_bar = bar;
            pB->setValue(static_cast<int>(bar));
        }
    }
    lbl1->setText(QString::number(d) + QLatin1Char('/') + QString::number(t));
    const QString p = percentText(m_bar);
    Label1->setText(p + QLatin1Char('%'));
    setWindowTitle(tr(TitleText) + QLatin1Char(' ') + p + QLatin1Char('%'));
    automation::log(QStringLiteral("caption ") + windowTitle());
}

// Returns an empty string on success, otherwise the reason, which onCompleted() puts into its
// message.
QString UpdaterWindow::installReceivedFile()
{
    const QString main = mainProgramPath();
    const QString received = receivedPath();
    const QFile::Permissions permissions = QFile::exists(main)
        ? QFile::permissions(main)
        : QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Set before the replacement, so the new program is executable from the moment it has its
    // final name.
    QFile::setPermissions(received, permissions | QFile::ExeOwner | QFile::ExeUser);
    testHook("before-replace");
    // One step: at every moment the folder holds either the old program or
    // the new one, whenever the updater is ended.
    const QString error = platform::replaceFile(received, main);
    if (!error.isEmpty())
        return QCoreApplication::translate("UpdaterWindow", "the new program could not be put in place (%1)").arg(error);
    testHook("after-replace");
    return {};
}

void UpdaterWindow::testHook(const char *point)
{
#ifndef Q_OS_WIN
    // The update tests end the updater at a chosen point, as a power cut would.
    if (qEnvironmentVariable("VORNIK_UPDATER_TEST_KILL") == QLatin1String(point))
        ::raise(SIGKILL);
#else
    Q_UNUSED(point);
#endif
}

void UpdaterWindow::closeEvent(QCloseEvent *event)
{
    // Closed during the transfer: the transfer ends at once, leaves nothing
    // behind, and the installed program starts again.
    if (j.isPending(QStringLiteral("Id"))) {
        j.CancelDownload();
        // endProgram is not called here: closing the last window ends the application by Qt's
        // default.
        guarded([this] { startProgram(mainProgramPath()); });
    }
    event->accept();
}

void UpdaterWindow::onCompleted(qint32 Bytes, const QString &sId)
{
    Q_UNUSED(Bytes);
    QString failure = j.failure(sId);
    if (failure.isEmpty())
        failure = installReceivedFile();
    if (failure.isEmpty()) {
        guarded([this] { setWindowTitle(tr("Update is completed")); });
        guarded([this] { m_dialogs.inform(tr("Update is completed"), tr(TitleText)); });
    } else {
        // Reached by a failed transfer and by a failed replacement alike; neither leaves the
        // received file behind.
        QFile::remove(receivedPath());
        // The messages put their own full stop after %1, so a reason ending in one would show two.
        if (failure.endsWith(QLatin1Char('.')))
            failure.chop(1);
        guarded([this] { setWindowTitle(tr("Update failed")); });
        // The old program starts again only where the settings hold the
        // mark of this attempt: without it, its start would hand over to
        // the updater again, for ever.
        if (Settings().read(Settings::UpdateAttemptKey).value_or(QString()).isEmpty()) {
            guarded([this, &failure] {
                m_dialogs.message(tr("The update could not be installed: %1.\nVornik is not started again, because its "
                                     "settings do not record this update: it would try the same update again at once. "
                                     "Make the settings folder writable, then start Vornik.")
                                      .arg(failure),
                                  tr(TitleText), DialogButtons::Ok, DialogIcon::Exclamation);
            });
            endProgram();
            // endProgram() by default only asks the event loop to end and then returns; without
            // this return the start below would still run.
            return;
        }
        guarded([this, &failure] {
            m_dialogs.message(tr("The update could not be installed: %1.\nThe installed version of Vornik is started again.")
                                  .arg(failure),
                              tr(TitleText), DialogButtons::Ok, DialogIcon::Exclamation);
        });
    }
    // Success and failure meet here: the path now holds the new program or still the old one.
    guarded([this] { startProgram(mainProgramPath()); });
    endProgram();
}
