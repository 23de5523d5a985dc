#include "signing/signing.h"

#include <QFile>

#include <sodium.h>

namespace signing {

namespace {

bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool hashFile(const QString &path, crypto_sign_state &state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    crypto_sign_init(&state);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(block.constData()),
                           static_cast<unsigned long long>(n));
    }
}

} // namespace

bool makeKeyPair(QByteArray &secretKey, QByteArray &publicKey)
{
    if (!ready())
        return false;
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    return crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                               reinterpret_cast<unsigned char *>(secretKey.data()))
        == 0;
}

QByteArray signFile(const QString &path, const QByteArray &secretKey)
{
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_state state;
    if (!hashFile(path, state))
        return {};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    if (crypto_sign_final_create(&state, reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                                 reinterpret_cast<const unsigned char *>(secretKey.constData()))
        != 0)
        return {};
    return signature;
}

bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    if (!ready() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    crypto_sign_state state;
    if (!hashFile(path, state))
        return false;
    QByteArray copy = signature; // the final step wants a writable buffer
    return crypto_sign_final_verify(&state, reinterpret_cast<unsigned char *>(copy.data()),
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

} // namespace signing
