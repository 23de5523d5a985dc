#pragma once
// The program's own JSON files in the per-user data folder (the kept lists,
// the history): read with their version checked, written whole under a
// temporary name, flushed and renamed into place. A file that cannot be
// read, or that a newer Vornik wrote, is set aside under a name of its own
// and never written over.

#include <QJsonObject>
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

} // namespace datafile
