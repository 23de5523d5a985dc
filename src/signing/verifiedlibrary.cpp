/*
 * Reads a library and the statement beside it, checks them with verifyBytes and loads the library
 * only on a good verdict. Outside Windows the checked bytes are copied into a memory file and
 * loaded from there; resolve then looks up symbols through the handle. verifyBeside does the check
 * alone, reading the file in pieces and loading nothing.
 */
#include "signing/verifiedlibrary.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace signing {

namespace {

QByteArray readAll(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

VerifiedLibrary::~VerifiedLibrary() = default;

void *VerifiedLibrary::resolve(const char *symbol) const
{
#ifdef Q_OS_WIN
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(m_handle), symbol));
#else
    return dlsym(m_handle, symbol);
#endif
}

Verdict verifyBeside(const QString &path, Role role, const QByteArray &publicKey)
{
    bool ok = false;
    const QByteArray statement = readAll(signatureName(path), &ok);
    if (!ok)
        return Verdict{false, 0, QStringLiteral("the file came without a valid signature")};
    return verifyFile(path, statement, publicKey, role);
}

std::unique_ptr<VerifiedLibrary> loadVerifiedLibrary(const QString &path, Role role, QString *error, const QByteArray &publicKey)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::unique_ptr<VerifiedLibrary>();
    };
    bool ok = false;
    const QByteArray bytes = readAll(path, &ok);
    if (!ok)
        return fail(QStringLiteral("the file cannot be read"));
    const QByteArray statement = readAll(signatureName(path), &ok);
    // An unreadable statement becomes an empty one, which parseStatement refuses, so a missing
    // ".sig" ends in the same error as a malformed one.
    const Verdict verdict = verifyBytes(bytes, ok ? statement : QByteArray(), publicKey, role);
    if (!verdict.good)
        return fail(verdict.error);
    auto library = std::unique_ptr<VerifiedLibrary>(new VerifiedLibrary);
#ifdef Q_OS_WIN
    // The component folder of Windows is the system folder, which only
    // administrators can write.
    library->m_handle = LoadLibraryW(reinterpret_cast<const wchar_t *>(path.utf16()));
    if (!library->m_handle)
        return fail(QStringLiteral("the library cannot be loaded (error %1)").arg(GetLastError()));
#else
    // The checked bytes are loaded from memory of this process, so that the
    // file cannot be swapped between the check and the load.
    const int fd = memfd_create("ACTSKIN4.OCX", MFD_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("no memory file for the library"));
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n <= 0) {
            ::close(fd);
            return fail(QStringLiteral("the library cannot be copied to memory"));
        }
        written += n;
    }
    // dlopen wants a path, and descriptor 7, say, is reachable as /proc/self/fd/7 while it is
    // open.
    const QByteArray name = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
    // RTLD_NOW makes an unresolved function fail here and not at its first call. The mapping
    // outlasts the descriptor, so it can be closed straight after.
    library->m_handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!library->m_handle)
        return fail(QString::fromLocal8Bit(dlerror()));
#endif
    return library;
}

} // namespace signing
