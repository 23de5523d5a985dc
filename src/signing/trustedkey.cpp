/*
 * Decodes the build's public key from hex text into bytes.
 */
#include "signing/signing.h"

#include "updatekey.h"

namespace signing {

QByteArray trustedKey()
{
    return QByteArray::fromHex(QByteArrayLiteral(VORNIK_UPDATE_PUBLIC_KEY));
}

} // namespace signing
