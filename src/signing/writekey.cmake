# Writes the public key file's hex text into a header.
file(READ ${PUBLIC} key)
string(STRIP "${key}" key)
file(WRITE ${OUT}.tmp "#pragma once\n#define VORNIK_UPDATE_PUBLIC_KEY \"${key}\"\n")
file(RENAME ${OUT}.tmp ${OUT})
