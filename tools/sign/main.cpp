// vornik-sign: the project's signing tool.
//   vornik-sign keygen SECRET PUBLIC     make a key pair (hex text files)
//   vornik-sign sign SECRET FILE         write FILE.sig
//   vornik-sign verify PUBLIC FILE       check FILE.sig (exit 0 when good)

#include "signing/signing.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

QByteArray readHex(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QByteArray::fromHex(f.readAll().trimmed()) : QByteArray();
}

bool writeText(const QString &path, const QByteArray &text, bool secret)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (secret)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return f.write(text + '\n') == text.size() + 1;
}

int usage()
{
    std::fprintf(stderr, "usage: vornik-sign keygen SECRET PUBLIC | sign SECRET FILE | verify PUBLIC FILE\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return usage();
    const QString command = args[1];
    if (command == QLatin1String("keygen")) {
        QByteArray secret, publicKey;
        if (!signing::makeKeyPair(secret, publicKey) || !writeText(args[2], secret.toHex(), true)
            || !writeText(args[3], publicKey.toHex(), false)) {
            std::fprintf(stderr, "vornik-sign: cannot make the key pair\n");
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("sign")) {
        const QByteArray signature = signing::signFile(args[3], readHex(args[2]));
        if (signature.isEmpty() || !writeText(signing::signatureName(args[3]), signature.toHex(), false)) {
            std::fprintf(stderr, "vornik-sign: cannot sign %s\n", qPrintable(args[3]));
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("verify")) {
        const bool good = signing::verifyFile(args[3], readHex(signing::signatureName(args[3])), readHex(args[2]));
        std::printf("%s: %s\n", qPrintable(args[3]), good ? "good signature" : "BAD signature");
        return good ? 0 : 1;
    }
    return usage();
}
