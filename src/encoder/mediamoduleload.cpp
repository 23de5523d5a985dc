/*
 * Loads the shared library vornik_media from the program's folder at most once and reads files
 * through two functions it exports. preload() starts the loading on another thread; without it,
 * the first call that needs the module loads it in its own thread. Both go through one once_flag,
 * so the first to come decides the way and the rest share its future. Where the library is absent,
 * facts() and streams() give nullopt and read() runs ffprobe instead.
 */
#include "encoder/mediamodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <atomic>
#include <future>
#include <mutex>

namespace mediamodule {

namespace {

using ReadFacts = void (*)(const QString *, outputfacts::Facts *);
using ReadStreams = void (*)(const QString *, encoder::StreamFacts *);

struct Module
{
    ReadFacts facts = nullptr;
    ReadStreams streams = nullptr;
};

Module load()
{
    static QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vornik_media")));
    Module module;
    if (!library.load())
        return module;
    // Objects cross this boundary by pointer, so library and program must agree on their layout.
    module.facts = reinterpret_cast<ReadFacts>(library.resolve("vornik_media_facts"));
    module.streams = reinterpret_cast<ReadStreams>(library.resolve("vornik_media_streams"));
    // One name missing drops both, so loaded() can test facts alone.
    if (!module.facts || !module.streams)
        module = {};
    return module;
}

std::once_flag g_begun;
std::atomic<bool> g_hasBegun{false};
std::shared_future<Module> g_module;

const Module &module()
{
    std::call_once(g_begun, [] {
        g_module = std::async(std::launch::deferred, load).share();
        g_hasBegun = true;
    });
    // Waits here while a load begun by preload() is still running.
    return g_module.get();
}

} // namespace

void preload()
{
    std::call_once(g_begun, [] {
        g_module = std::async(std::launch::async, load).share();
        g_hasBegun = true;
    });
}

bool begun()
{
    return g_hasBegun;
}

bool loaded()
{
    return module().facts != nullptr;
}

namespace {
template <typename Facts>
std::optional<Facts> readWith(void (*reader)(const QString *, Facts *), const QString &file)
{
    if (!reader)
        return std::nullopt;
    Facts read;
    reader(&file, &read);
    return read;
}
} // namespace

std::optional<outputfacts::Facts> facts(const QString &file)
{
    return readWith(module().facts, file);
}

std::optional<encoder::StreamFacts> streams(const QString &file)
{
    return readWith(module().streams, file);
}

std::optional<outputfacts::Facts> read(const QString &file)
{
    if (const std::optional<outputfacts::Facts> here = facts(file))
        return here;
    return outputfacts::probe(file);
}

} // namespace mediamodule
