/*
 * Chooses the path a job writes to and keeps it from being handed out twice. claim() tries
 * numbered candidates against two tables with the same path keys: m_byPath for this program's
 * owners and m_held for the marks other programs see. Both are filled only while a run goes on, so
 * beginRun has to come before the claims it should protect, and both are emptied when the last run
 * ends.
 */
#include "shell/outputnames.h"

#include "platform/platform.h"
#include "shell/settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

WhenExists NameBook::stored()
{
    const QString text = Settings().read(Key).value_or(QString()).trimmed().toLower();
    if (text == QLatin1String("replace"))
        return WhenExists::Replace;
    if (text == QLatin1String("ask"))
        return WhenExists::Ask;
    // Unknown texts fall back to the choice that overwrites nothing.
    return WhenExists::FreeName;
}

bool NameBook::store(WhenExists when)
{
    const char *text = when == WhenExists::Replace ? "replace" : when == WhenExists::Ask ? "ask" : "free";
    return Settings().store(Key, QString::fromLatin1(text));
}

QString NameBook::keyOf(const QString &path)
{
    // Makes relative and absolute spellings of one path equal. Links are not resolved here, which
    // is why claim() also compares canonical paths for the source.
    const QString absolute = QFileInfo(path).absoluteFilePath();
#ifdef Q_OS_WIN
    return absolute.toLower(); // one file, whatever the letter case
#else
    return absolute;
#endif
}

bool NameBook::holdForOthers(const QString &key, const QString &owner)
{
    // Enough for this program's own mark: claim() has already sorted out rival owners through
    // m_byPath.
    if (m_held.contains(key))
        return true;
    static const QString folder = platform::privateRuntimeFolder(QStringLiteral("names"));
    if (folder.isEmpty())
        return true; // nowhere to hold it: as before, this program's own rule only
    // A hash gives a file name of fixed length without separators, whatever the path looks like.
    const QString mark =
        QDir(folder).filePath(QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()));
    const qintptr handle = platform::holdMark(mark);
    // Taking the mark can fail for other reasons than a rival, so only a mark that is really held
    // refuses the name.
    if (handle < 0)
        return !platform::markHeld(mark); // held by another program: taken
    m_held.insert(key, {owner, mark, handle});
    return true;
}

void NameBook::letGoForOthers(const QString &owner)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (!owner.isEmpty() && it.value().owner != owner) {
            ++it;
            continue;
        }
        platform::releaseMark(it.value().handle, it.value().mark);
        it = m_held.erase(it);
    }
}

NameBook::~NameBook()
{
    // A book destroyed in the middle of a run still gives its marks back.
    letGoForOthers(QString());
}

void NameBook::release(const QString &owner)
{
    letGoForOthers(owner);
    for (auto it = m_byPath.begin(); it != m_byPath.end();)
        it = it.value() == owner ? m_byPath.erase(it) : std::next(it);
}

void NameBook::endRun()
{
    if (m_runs > 0)
        --m_runs;
    // With two runs going on, the end of the first releases nothing; names, marks and the "for
    // all" answer go together with the second.
    if (m_runs == 0) {
        letGoForOthers(QString());
        m_byPath.clear();
        m_forAll.reset();
    }
}

QString NameBook::claim(const QString &owner, const std::function<QString(int)> &candidate, const QString &source,
                        const std::function<bool(const QString &)> &alsoTaken)
{
    const WhenExists whenExists = when ? when() : WhenExists::FreeName;
    const QString sourceKey = source.isEmpty() ? QString() : keyOf(source);
    const QString sourceCanonical = source.isEmpty() ? QString() : QFileInfo(source).canonicalFilePath();
    // Let go first, so that an owner claiming again is not blocked by its own earlier reservation.
    release(owner);
    m_skipped = false;
    bool keepBoth = false; // asked once: the free names after are not asked about
    QString path;
    for (int n = 1;; ++n) {
        path = candidate(n);
        if (path.isEmpty() || n > 100000)
            break;
        const QString key = keyOf(path);
        // Tested before any replace choice, so even under Replace two jobs of a run do not share a
        // name.
        if (m_byPath.contains(key) || (alsoTaken && alsoTaken(path)))
            continue;
        const QFileInfo file(path);
        // The file being converted is never the file written.
        if (!sourceKey.isEmpty()
            && (key == sourceKey || (file.exists() && !sourceCanonical.isEmpty() && file.canonicalFilePath() == sourceCanonical)))
            continue;
        // exists() follows links and is false for a link whose target is gone; isSymLink() makes
        // such a name count as taken too.
        if (file.exists() || file.isSymLink()) {
            // A folder is passed over under every choice, since a file cannot replace it.
            if (whenExists == WhenExists::FreeName || file.isDir() || keepBoth)
                continue;
            if (whenExists == WhenExists::Ask) {
                // Stands when there is neither an answer for all nor anyone to ask.
                ExistsChoice choice = ExistsChoice::KeepBoth;
                if (m_forAll) {
                    choice = *m_forAll;
                } else if (askExisting) {
                    const Answer answer = askExisting(path);
                    choice = answer.choice;
                    if (answer.forAll)
                        m_forAll = choice;
                }
                if (choice == ExistsChoice::Skip) {
                    // Tells the caller that the empty result was the user's wish and not a lack of
                    // candidates.
                    m_skipped = true;
                    path.clear();
                    break;
                }
                if (choice == ExistsChoice::KeepBoth) {
                    // If "voice.m4a" and "voice (2).m4a" both exist, the user is asked about the
                    // first only; the second is passed over silently and "voice (3).m4a" is tried.
                    keepBoth = true;
                    continue;
                }
            }
            break;
        }
        // During a run the name is held for the other Vornik programs too;
        // one that another program holds is passed over.
        if (m_runs > 0 && !holdForOthers(key, owner))
            continue;
        break;
    }
    // Held while a run goes on; a file written outside a run holds nothing.
    if (!path.isEmpty() && m_runs > 0)
        m_byPath.insert(keyOf(path), owner);
    return path;
}
