#pragma once
// The updater's window "Updating Vornik": waits for the main program to
// end, downloads the new main program, checks it, puts it in place, says so
// and starts it. Whatever goes wrong, a working main program stays in place.

#include "ui/skin.h"
#include "updater/bajaarchivos.h"

#include <QWidget>

#include <functional>

class Dialogs;
class QLabel;
class QProgressBar;

class UpdaterWindow : public QWidget
{
    Q_OBJECT
public:
    explicit UpdaterWindow(Dialogs &dialogs, QWidget *parent = nullptr);

    static constexpr int ClientWidthTwips = 5430;
    static constexpr int ClientHeightTwips = 990;
    static constexpr const char *TitleText = QT_TR_NOOP("Updating Vornik");
    static inline const QString Title = QString::fromLatin1(TitleText);

    // The opening: skin, the 3-second pause, the start of the transfer.
    void open();
    // Returns once `interval` seconds have passed, events running meanwhile.
    static void Pause(double interval);
    // The percentage as the window shows it: the single-precision value
    // with at most seven significant digits and the user's decimal separator.
    static QString percentText(float value);

    void onProgress(qint32 DownLoadedBytes, qint32 TotalBytes, const QString &sId);
    void onCompleted(qint32 Bytes, const QString &sId);

    // The version an update must be newer than: the program that handed
    // over (VORNIK_RUNNING_VERSION), and never older than the updater.
    static int runningVersion();

    // The main program's file and where the new one is received.
    static QString mainProgramPath();
    static QString receivedPath();
    QString address() const;

    // How the main program is started, and how the updater ends.
    std::function<bool(const QString &)> startProgram;
    std::function<void()> endProgram;
    double pauseSeconds = 3;

    QLabel *lbl1 = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *pB = nullptr;
    BajaArchivos j;
    bool skinned = false;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString installReceivedFile();
    static void testHook(const char *point);

    Dialogs &m_dialogs;
    SkinObject m_skin;
    float m_bar = 0;
};
