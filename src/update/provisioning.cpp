#include "update/provisioning.h"

#include "download/inettransfer.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/guarded.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"
#include "shell/sites.h"
#include "signing/verifiedlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

bool startRegistrationTool()
{
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    const QStringList command = Provisioning::registrationCommand(windows);
    return folders::startMinimized(command.first(), command.mid(1), folders::componentFolder());
}

} // namespace

QStringList Provisioning::registrationCommand(bool windows)
{
    // The system's tool is started without its silent switch, so that it
    // shows its own result, a failure above all. Vornik's own tool says a
    // failure also with /s, and is silent only where all went well.
    if (windows)
        return {QStringLiteral("regsvr32"), ComponentName};
    return {folders::programFile(QStringLiteral("vornik-regsvr")), QStringLiteral("/s"), ComponentName};
}

Provisioning::Provisioning(Dialogs &dialogs, InetTransfer &fetcher)
    : startRegistration(startRegistrationTool), publicKey(signing::trustedKey()), m_dialogs(dialogs), m_fetcher(fetcher)
{
}

QString Provisioning::componentPath()
{
    return QDir(folders::componentFolder()).filePath(ComponentName);
}

bool Provisioning::parseFlag(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && (value == 1 || value == 2);
}

void Provisioning::run()
{
    guarded([this] {
        if (setStatus)
            setStatus(QStringLiteral("Please wait.."));
    });
    guarded([this] { readFlags(); });
    checkStep();
    downloadStep();
}

void Provisioning::readFlags()
{
    Settings settings;
    componentRegistered = parseFlag(settings.read(QStringLiteral("UserCheck")).value_or(QString()));
    componentDownloaded = parseFlag(settings.read(QStringLiteral("UserDownloadCheck")).value_or(QString()));
}

void Provisioning::checkStep()
{
    // A component that is missing, or whose signed statement does not sign
    // it as the component, is fetched again.
    const QFileInfo file(componentPath());
    if (!file.dir().isReadable() || !file.isFile()
        || !signing::verifyBeside(file.filePath(), signing::Role::Component, publicKey).good) {
        componentRegistered = false;
        componentDownloaded = false;
        return;
    }
    if (folders::isDistribution()) {
        // The package manager installed it: there is nothing to fetch or register.
        componentRegistered = true;
        componentDownloaded = true;
    }
}

void Provisioning::downloadStep()
{
    if (componentDownloaded) {
        registerStep();
        return;
    }
    QString temporary;
    try {
        if (setStatus)
            setStatus(QStringLiteral("Downloading ACTSKIN4.OCX"));
        const QString address = sites::productPage(QStringLiteral("ProgramFiles/ACTSKIN4.OCX"));
        QByteArray bytes;
        try {
            bytes = m_fetcher.OpenURL(address);
        } catch (const TransferError &error) {
            // The site is out of reach (or refuses): say so, not that a file
            // is in use, and go on in the plain look.
            m_fetcher.Cancel();
            m_dialogs.inform(QCoreApplication::translate("Provisioning", "The skinning component could not be fetched from "
                                                                         "%1: %2\nVornik goes on in its plain look.")
                                 .arg(address, error.description()),
                             MainModel::Title);
            handOver();
            return;
        }
        QByteArray statement;
        try {
            statement = m_fetcher.OpenURL(signing::signatureName(address));
        } catch (const TransferError &) {
            statement.clear(); // rejected below
        }
        // The bytes go to a temporary file in the component folder; only a
        // file that passed its check takes the component's name.
        const QString target = componentPath();
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw TransferError(QStringLiteral("no component folder"));
        // Only a file signed as the component is installed as the component.
        if (!signing::verifyBytes(bytes, statement, publicKey, signing::Role::Component).good) {
            m_fetcher.Cancel();
            m_dialogs.inform(QCoreApplication::translate("Provisioning", RejectedText), MainModel::Title);
            handOver();
            return;
        }
        // The statement goes beside the component: every program checks it
        // before it loads the component.
        for (const auto &[content, name] : {std::pair{statement, signing::signatureName(target)}, std::pair{bytes, target}}) {
            temporary = platform::temporaryFile(QFileInfo(target).absolutePath());
            QFile file(temporary);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !platform::writeAll(file, content).isEmpty()
                || !file.flush())
                throw TransferError(QStringLiteral("cannot write"));
            file.close();
            const QString error = platform::replaceFile(temporary, name);
            if (!error.isEmpty())
                throw TransferError(error);
            temporary.clear();
        }
        if (setStatus)
            setStatus(QStringLiteral("Downloaded ACTSKIN4.OCX"));
        componentDownloaded = true;
    } catch (...) {
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        m_fetcher.Cancel();
        m_dialogs.inform(QCoreApplication::translate("Provisioning", CopyFailureText), MainModel::Title);
        handOver();
        return;
    }
    registerStep();
}

void Provisioning::registerStep()
{
    if (!componentRegistered) {
        componentRegistered = true;
        guarded([this] {
            if (startRegistration)
                startRegistration();
        });
    }
    handOver();
}

void Provisioning::handOver()
{
    // The flags are written before the main window's start-up, which may
    // end the program at once.
    Settings settings;
    settings.write(QStringLiteral("UserCheck"), componentRegistered ? QStringLiteral("1") : QStringLiteral("0"));
    settings.write(QStringLiteral("UserDownloadCheck"), componentDownloaded ? QStringLiteral("1") : QStringLiteral("0"));
    settings.sync();
}
