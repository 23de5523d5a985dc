/*
 * Signs and checks contents by feeding a role-and-version head and then the contents into one
 * Ed25519 pre-hash state. The public functions wrap a file or a byte array in a callback and pass
 * it to sign or verify, which share hashStatement, so both sides hash the same sequence. sign
 * returns the text made by statementText; verify takes such text apart with parseStatement before
 * it hashes anything. A signature made from a file also fits the same contents given as bytes.
 */
#include "signing/signing.h"

#include <QFile>

#include <sodium.h>

#include <functional>

namespace signing {

namespace {

// sodium_init returns 0 the first time and 1 when it has already run, and both count as ready. The
// static keeps the answer, so this code asks the library once.
bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// What is signed goes first into the hash: the statement's role and version.
void hashStatement(crypto_sign_state &state, Role role, int version)
{
    // For the program at version 10 the head ends in "role: program", "version: 10" and an empty
    // line. A change to this text makes every earlier signature fail.
    const QByteArray head = QStringLiteral("Vornik signed statement 1\nrole: %1\nversion: %2\n\n")
                                .arg(roleName(role))
                                .arg(version)
                                .toUtf8();
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(head.constData()),
                       static_cast<unsigned long long>(head.size()));
}

void hashBlock(crypto_sign_state &state, const char *data, qint64 size)
{
    crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(data), static_cast<unsigned long long>(size));
}

// Feeds the file to the hash in pieces; false when it cannot be read.
bool hashFile(const QString &path, crypto_sign_state &state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // A file of 150 KiB may come as 64, 64 and 22 KiB; the cuts do not affect the hash. 0
        // means the end, a negative count an error.
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        hashBlock(state, block.constData(), n);
    }
}

QByteArray sign(Role role, int version, const QByteArray &secretKey, const std::function<bool(crypto_sign_state &)> &content)
{
    // libsodium takes the key as a bare pointer, so a wrong length has to be stopped here, before
    // it reads past the end.
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_state state;
    hashStatement(state, role, version);
    if (!content(state))
        return {};
    Statement statement{role, version, QByteArray(crypto_sign_BYTES, Qt::Uninitialized)};
    if (crypto_sign_final_create(&state, reinterpret_cast<unsigned char *>(statement.signature.data()), nullptr,
                                 reinterpret_cast<const unsigned char *>(secretKey.constData()))
        != 0)
        return {};
    return statementText(statement);
}

Verdict verify(const QByteArray &text, const QByteArray &publicKey, Role role,
               const std::function<bool(crypto_sign_state &)> &content)
{
    Verdict verdict;
    const std::optional<Statement> statement = parseStatement(text);
    if (!ready() || !statement || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        verdict.error = QStringLiteral("the file came without a valid signature");
        return verdict;
    }
    if (statement->role != role) {
        verdict.error = QStringLiteral("the file is signed as the %1, not as the %2").arg(roleName(statement->role), roleName(role));
        return verdict;
    }
    crypto_sign_state state;
    // The version hashed is the one the text states: a text edited from 10 to 11 gives another
    // hash and fails at the final step.
    hashStatement(state, statement->role, statement->version);
    if (!content(state)) {
        verdict.error = QStringLiteral("the file cannot be read");
        return verdict;
    }
    QByteArray copy = statement->signature; // the final step wants a writable buffer
    if (crypto_sign_final_verify(&state, reinterpret_cast<unsigned char *>(copy.data()),
                                 reinterpret_cast<const unsigned char *>(publicKey.constData()))
        != 0) {
        verdict.error = QStringLiteral("the file's signature does not match");
        return verdict;
    }
    // The version is passed on only after a match; a failed verdict keeps 0.
    verdict.good = true;
    verdict.version = statement->version;
    return verdict;
}

} // namespace

QString roleName(Role role)
{
    return role == Role::Program ? QStringLiteral("program") : QStringLiteral("component");
}

QByteArray statementText(const Statement &statement)
{
    return QStringLiteral("role: %1\nversion: %2\nsignature: %3\n")
        .arg(roleName(statement.role))
        .arg(statement.version)
        .arg(QString::fromLatin1(statement.signature.toHex()))
        .toUtf8();
}

std::optional<Statement> parseStatement(const QByteArray &text)
{
    Statement statement;
    bool haveRole = false, haveVersion = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        // Trimming also takes off the carriage return of Windows line ends.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return std::nullopt;
        const QByteArray key = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "role") {
            if (value == "program")
                statement.role = Role::Program;
            else if (value == "component")
                statement.role = Role::Component;
            else
                return std::nullopt;
            haveRole = true;
        } else if (key == "version") {
            bool ok = false;
            // toInt fails on text that is not a number or does not fit an int, such as 2147483648.
            statement.version = value.toInt(&ok);
            if (!ok || statement.version < 0)
                return std::nullopt;
            haveVersion = true;
        } else if (key == "signature") {
            statement.signature = QByteArray::fromHex(value);
        }
    }
    // fromHex skips characters that are not hex digits, so the length is what counts: 128 digits
    // give the 64 bytes needed. The lines may come in any order, but each of the three is
    // required.
    if (!haveRole || !haveVersion || statement.signature.size() != crypto_sign_BYTES)
        return std::nullopt;
    return statement;
}

bool makeKeyPair(QByteArray &secretKey, QByteArray &publicKey)
{
    if (!ready())
        return false;
    // Both arrays get their full size first, as libsodium writes through the pointers; it takes
    // the public key before the secret one.
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    return crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                               reinterpret_cast<unsigned char *>(secretKey.data()))
        == 0;
}

QByteArray signFile(const QString &path, Role role, int version, const QByteArray &secretKey)
{
    return sign(role, version, secretKey, [&path](crypto_sign_state &state) { return hashFile(path, state); });
}

QByteArray signBytes(const QByteArray &bytes, Role role, int version, const QByteArray &secretKey)
{
    return sign(role, version, secretKey, [&bytes](crypto_sign_state &state) {
        hashBlock(state, bytes.constData(), bytes.size());
        return true;
    });
}

Verdict verifyFile(const QString &path, const QByteArray &statementText, const QByteArray &publicKey, Role role)
{
    return verify(statementText, publicKey, role, [&path](crypto_sign_state &state) { return hashFile(path, state); });
}

Verdict verifyBytes(const QByteArray &bytes, const QByteArray &statementText, const QByteArray &publicKey, Role role)
{
    return verify(statementText, publicKey, role, [&bytes](crypto_sign_state &state) {
        hashBlock(state, bytes.constData(), bytes.size());
        return true;
    });
}

} // namespace signing
