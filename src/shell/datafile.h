#pragma once
// The program's own JSON files in the per-user data folder (the kept lists,
// the history): read with their version checked, written whole under a
// temporary name, flushed and renamed into place. A file that cannot be
// read, or that a newer Vornik wrote, is set aside under a name of its own
// and never written over.

#include <QJsonObject>
#include <QLockFile>
#include <QString>

#include <optional>

namespace datafile {

// The file `name` in the data folder.
QString pathOf(const QString &name);

struct Loaded
{
    std::optional<QJsonObject> root; // empty: no file, or it was set aside
    QString problem;                 // why it was set aside, for the user
};
// Reads `name`; its "version" must be 1 .. `version`. `what` names the
// contents in the message ("The kept lists").
Loaded load(const QString &name, int version, const QString &what);

// Writes `root` as `name`; the reason when it could not.
QString save(const QString &name, const QJsonObject &root);
// The same for bytes made elsewhere.
QString saveBytes(const QString &name, const QByteArray &bytes);

// Files that more than one Vornik writes (the window and the terminal): each
// writer holds the file's lock while it reads the file anew, applies only
// its own change and writes it, so that what another wrote meanwhile
// stays. A lock left by a program that died is taken over.
class Lock
{
public:
    explicit Lock(const QString &name);
    bool held() const { return m_held; }
    // Why it is not held, for the user.
    QString problem() const;

private:
    QString m_name;
    QLockFile m_file;
    bool m_held = false;
};

} // namespace datafile
