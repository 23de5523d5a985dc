// vornik-sign: the project's signing tool.
//   vornik-sign keygen SECRET PUBLIC                 make a key pair (hex text files)
//   vornik-sign sign SECRET FILE ROLE VERSION        write FILE.sig, the statement that
//                                                    FILE is the ROLE (program or
//                                                    component) of that VERSION
//   vornik-sign verify PUBLIC FILE ROLE              check FILE.sig (exit 0 when good)

#include "signing/signing.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file; the callers pass
// it on as the key. Trimming takes off the newline that writeText puts at the end.
QByteArray readHex(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QByteArray::fromHex(f.readAll().trimmed()) : QByteArray();
}

// Counts the added newline: a text of 10 bytes succeeds when write() accepts 11. The permissions
// of a secret file are narrowed after it is opened and before the key is written into it.
bool writeText(const QString &path, const QByteArray &text, bool secret)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (secret)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return f.write(text + '\n') == text.size() + 1;
}

// Returns 2 for a wrong call, so that scripts can tell it from 1, a failed operation or a bad
// signature.
int usage()
{
    std::fprintf(stderr, "usage: vornik-sign keygen SECRET PUBLIC | sign SECRET FILE ROLE VERSION | verify PUBLIC FILE ROLE\n"
                         "       ROLE: program or component\n");
    return 2;
}

// Matches exactly, letter case included. Other names give no value, which main tests before it
// dereferences the result.
std::optional<signing::Role> role(const QString &name)
{
    if (name == QLatin1String("program"))
        return signing::Role::Program;
    if (name == QLatin1String("component"))
        return signing::Role::Component;
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.value(1);
    // The program's own name counts as an argument, so keygen with two paths makes 4. Without a
    // command, value(1) is empty and the call ends in usage().
    if (command == QLatin1String("keygen") && args.size() == 4) {
        QByteArray secret, publicKey;
        // The order matters: nothing is written unless the pair was made, and the public key is
        // not written when the secret one failed.
        if (!signing::makeKeyPair(secret, publicKey) || !writeText(args[2], secret.toHex(), true)
            || !writeText(args[3], publicKey.toHex(), false)) {
            std::fprintf(stderr, "vornik-sign: cannot make the key pair\n");
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("sign") && args.size() == 6) {
        bool isNumber = false;
        const int version = args[5].toInt(&isNumber);
        // toInt gives 0 for text that is no number, so isNumber separates "abc" from a real 0,
        // which is accepted; -1 is refused.
        if (!role(args[4]) || !isNumber || version < 0)
            return usage();
        const QByteArray statement = signing::signFile(args[3], *role(args[4]), version, readHex(args[2]));
        // Trimmed because writeText adds its own newline.
        if (statement.isEmpty() || !writeText(signing::signatureName(args[3]), statement.trimmed(), false)) {
            std::fprintf(stderr, "vornik-sign: cannot sign %s\n", qPrintable(args[3]));
            return 1;
        }
        return 0;
    }
    // An unknown role fails this condition and falls through to usage(), giving 2 instead of the 1
    // of a bad signature.
    if (command == QLatin1String("verify") && args.size() == 5 && role(args[4])) {
        QFile statement(signing::signatureName(args[3]));
        // An unreadable signature file becomes an empty text and is left to verifyFile to judge,
        // so its error is printed like that of other bad signatures.
        const QByteArray text = statement.open(QIODevice::ReadOnly) ? statement.readAll() : QByteArray();
        const signing::Verdict verdict = signing::verifyFile(args[3], text, readHex(args[2]), *role(args[4]));
        if (verdict.good)
            std::printf("%s: good signature (%s, version %d)\n", qPrintable(args[3]), qPrintable(args[4]), verdict.version);
        else
            std::printf("%s: BAD signature: %s\n", qPrintable(args[3]), qPrintable(verdict.error));
        return verdict.good ? 0 : 1;
    }
    return usage();
}
