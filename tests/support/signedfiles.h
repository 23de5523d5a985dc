#pragma once
// Signature files for the tests that serve downloads.

#include "signing/signing.h"

#include <QFile>

// Writes the signature of `path` by `secretKey` beside it (hex text).
inline bool writeSignature(const QString &path, const QByteArray &secretKey)
{
    QFile s(signing::signatureName(path));
    return s.open(QIODevice::WriteOnly | QIODevice::Truncate) && s.write(signing::signFile(path, secretKey).toHex()) > 0;
}
