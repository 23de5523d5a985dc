#pragma once
// The start-up window's work: makes sure the skinning component is in the
// component folder, fetching it from the product site (and checking its
// signature) when needed, and has it registered; then hands over to the main
// window. Two flags in the settings store remember what has been done.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class InetTransfer;

class Provisioning
{
public:
    Provisioning(Dialogs &dialogs, InetTransfer &fetcher);

    static inline const QString ComponentName = QStringLiteral("ACTSKIN4.OCX");
    // The registration tool's command line at the first start: the program
    // and its arguments, on Windows (`windows`) or elsewhere.
    static QStringList registrationCommand(bool windows);
    // The two messages, in English; they are shown in the user's language.
    static constexpr const char *CopyFailureText = QT_TRANSLATE_NOOP(
        "Provisioning", "Cannot copy ACTSKIN4.OCX: It's being used by another person or program. Close any programs "
                        "that might be using the file and try again");
    static constexpr const char *RejectedText = QT_TRANSLATE_NOOP(
        "Provisioning", "ACTSKIN4.OCX from the product site did not pass its signature check and was not installed. "
                        "The windows keep their plain look; the next start tries again.");
    static inline const QString CopyFailure = QString::fromUtf8(CopyFailureText);
    static inline const QString Rejected = QString::fromUtf8(RejectedText);

    // The whole sequence: read the flags, check, download, register, hand over.
    void run();

    // The component file, in the component folder.
    static QString componentPath();
    // A stored flag: a whole number, 1 and 2 count as set.
    static bool parseFlag(const QString &text);

    bool componentDownloaded = false;
    bool componentRegistered = false;

    // What the status label shows.
    std::function<void(const QString &)> setStatus;
    // Starts the registration tool, minimized, not waited for.
    std::function<bool()> startRegistration;
    // The key the component's signature must verify with.
    QByteArray publicKey;

private:
    void readFlags();
    void checkStep();
    void downloadStep();
    void registerStep();
    void handOver();

    Dialogs &m_dialogs;
    InetTransfer &m_fetcher;
};
