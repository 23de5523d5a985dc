#pragma once
// Detached Ed25519 signatures over whole files (the pre-hashed form, so a
// file is read in pieces). Keys and signatures travel as hex text.

#include <QByteArray>
#include <QString>

namespace signing {

// The public key the programs trust (a build setting), as 32 bytes;
// defined by the vornik_trust library.
QByteArray trustedKey();

// A new key pair: secret (64 bytes) and public (32 bytes).
bool makeKeyPair(QByteArray &secretKey, QByteArray &publicKey);
// The signature (64 bytes) of the file, or empty on failure.
QByteArray signFile(const QString &path, const QByteArray &secretKey);
// True when `signature` is the file's signature by `publicKey`.
bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

// The signature file that lies beside a published file.
inline QString signatureName(const QString &name) { return name + QStringLiteral(".sig"); }

} // namespace signing
