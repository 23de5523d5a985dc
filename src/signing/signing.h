#pragma once
// Signed statements over whole files: Ed25519 (libsodium, the pre-hashed
// form, so a file is read in pieces). A statement says what the file is
// (its role: the main program or the skinning component), which version it
// is, and signs that together with the file's bytes, so that a signed file
// cannot pass for another role or another version. It travels as a small
// text file beside the file (name + ".sig"):
//   role: program
//   version: 10
//   signature: <128 hex digits>
// Keys travel as hex text.

#include <QByteArray>
#include <QString>

#include <optional>

namespace signing {

enum class Role { Program, Component };
QString roleName(Role role);

struct Statement
{
    Role role = Role::Program;
    int version = 0;
    QByteArray signature; // 64 bytes
};
QByteArray statementText(const Statement &statement);
std::optional<Statement> parseStatement(const QByteArray &text);

// The public key the programs trust (a build setting), as 32 bytes;
// defined by the vornik_trust library.
QByteArray trustedKey();

// A new key pair: secret (64 bytes) and public (32 bytes).
bool makeKeyPair(QByteArray &secretKey, QByteArray &publicKey);

// The statement text that signs the file (or the bytes) as `role` and
// `version`; empty on failure.
QByteArray signFile(const QString &path, Role role, int version, const QByteArray &secretKey);
QByteArray signBytes(const QByteArray &bytes, Role role, int version, const QByteArray &secretKey);

// What a check of a statement found: good, with the version it states, or
// why not.
struct Verdict
{
    bool good = false;
    int version = 0;
    QString error;
};
// Checks that `statementText` states `role` and is signed by `publicKey`
// over that role, its version and the file's (the bytes') contents.
Verdict verifyFile(const QString &path, const QByteArray &statementText, const QByteArray &publicKey, Role role);
Verdict verifyBytes(const QByteArray &bytes, const QByteArray &statementText, const QByteArray &publicKey, Role role);

// The statement file that lies beside a published file.
inline QString signatureName(const QString &name) { return name + QStringLiteral(".sig"); }

} // namespace signing
