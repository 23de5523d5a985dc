#pragma once
// Signature files for the tests that serve downloads.

#include "signing/signing.h"

#include <QFile>

// Writes the statement that signs `path` by `secretKey` as `role` and
// `version` beside it.
inline bool writeSignature(const QString &path, const QByteArray &secretKey,
                           signing::Role role = signing::Role::Program, int version = 10)
{
    QFile s(signing::signatureName(path));
    return s.open(QIODevice::WriteOnly | QIODevice::Truncate) && s.write(signing::signFile(path, role, version, secretKey)) > 0;
}
