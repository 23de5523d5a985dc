#pragma once
// Code from the user's writable folders runs only when it is signed: a
// library is loaded only when the statement beside it signs it, in its role,
// with the trusted key, and the bytes loaded are the bytes that were checked.

#include "signing/signing.h"

#include <QString>

#include <memory>

namespace signing {

class VerifiedLibrary
{
public:
    ~VerifiedLibrary(); // the library stays loaded for the program's life
    void *resolve(const char *symbol) const;

private:
    friend std::unique_ptr<VerifiedLibrary> loadVerifiedLibrary(const QString &, Role, QString *, const QByteArray &);
    void *m_handle = nullptr;
};

// Loads the library at `path` when path + ".sig" signs it as `role` with
// `publicKey`; nullptr otherwise, with the reason in `error`.
std::unique_ptr<VerifiedLibrary> loadVerifiedLibrary(const QString &path, Role role, QString *error = nullptr,
                                                     const QByteArray &publicKey = trustedKey());

// Whether the file at `path` is signed as `role` by `publicKey`.
Verdict verifyBeside(const QString &path, Role role, const QByteArray &publicKey = trustedKey());

} // namespace signing
