/*
 * Keeps text values in a QSettings store, each under the one section. A write opens its own store,
 * syncs it to disk and then narrows the permissions of file and folder. A read opens a fresh
 * store, or with OneLook keeps the first one in m_looked for the reads that follow.
 */
#include "shell/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <cmath>

namespace {
QString fullKey(const QString &key)
{
    return Settings::Section + QLatin1Char('/') + key;
}

// The settings name every folder and address the user worked with: the
// file is the user's alone, in a folder of the user's alone.
void keepPrivate(QSettings &store)
{
    // The sync comes first because a new file may not exist until it is written out, and its
    // permissions could not be set before that.
    store.sync();
    const QFileInfo file(store.fileName());
    if (!file.exists())
        return;
    // The folder keeps its execute bit, without which the owner could not reach the files in it.
    QFile::setPermissions(file.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(file.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

std::optional<QString> Settings::read(const QString &key) const
{
    std::shared_ptr<QSettings> looked = m_looked;
    if (!looked) {
        looked = std::make_shared<QSettings>(Application, Application);
        if (m_look == OneLook)
            m_looked = looked;
    }
    const QSettings &store = *looked;
    if (store.status() != QSettings::NoError)
        return std::nullopt;
    const QVariant value = store.value(fullKey(key));
    if (!value.isValid())
        return std::nullopt;
    // A value that is not a single text (a list written by another tool) is unreadable.
    if (value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return value.toString();
}

void Settings::write(const QString &key, const QString &value)
{
    QSettings store(Application, Application);
    store.setValue(fullKey(key), value);
    keepPrivate(store);
}

bool Settings::store(const QString &key, const QString &value)
{
    QSettings store(Application, Application);
    store.setValue(fullKey(key), value);
    keepPrivate(store);
    // setValue only changes the store in memory; a failed write shows in the status after the sync
    // inside keepPrivate.
    return store.status() == QSettings::NoError;
}

void Settings::sync()
{
    QSettings store(Application, Application);
    keepPrivate(store);
}

std::optional<bool> Settings::parseTruth(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (word.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    // The C locale reads "0.5" alike under every desktop language. So "-1" gives true, "0.0"
    // false, and "yes" nullopt; infinities and NaN are turned away below.
    const double number = QLocale::c().toDouble(word, &isNumber);
    if (!isNumber || !std::isfinite(number))
        return std::nullopt;
    return number != 0.0;
}
