/*
 * Reaches the skinning component through function pointers looked up at run time. component()
 * hands out a table that is either complete or empty, and SkinObject::ensure asks for it before
 * each operation, making the skin object when there is none or the component has changed.
 * ApplyWindowSkin runs the steps on top of that, and failures come back as false.
 */
#include "ui/skin.h"

#include "shell/folders.h"
#include "signing/verifiedlibrary.h"
#include "skin/skinapi.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

struct Component
{
    VornikSkinCreateFn create = nullptr;
    VornikSkinDestroyFn destroy = nullptr;
    VornikSkinDetachFn detach = nullptr;
    VornikSkinLoadFn load = nullptr;
    VornikSkinApplyFn apply = nullptr;
    bool ready() const { return create && destroy && detach && load && apply; }
};

// The component of the component folder, loaded on first use and looked
// for again whenever its file is missing, fails its signature or the folder
// changed. Only a component signed as the component is loaded.
const Component &component()
{
    static Component loaded;
    static Component none;
    static QString loadedPath;
    const QString path = skinComponentPath();
    // What was loaded before is kept, so when the file comes back at the same path the table is
    // used again without a second load.
    if (!QFileInfo::exists(path))
        return none;
    if (loaded.ready() && loadedPath == path)
        return loaded;
    loaded = Component();
    // The library stays loaded for the program's life: skin objects may
    // still use it.
    auto *candidate = signing::loadVerifiedLibrary(path, signing::Role::Component).release();
    if (!candidate)
        return none;
    auto version = reinterpret_cast<VornikSkinInterfaceFn>(candidate->resolve("vornik_skin_interface"));
    Component c;
    c.create = reinterpret_cast<VornikSkinCreateFn>(candidate->resolve("vornik_skin_create"));
    c.destroy = reinterpret_cast<VornikSkinDestroyFn>(candidate->resolve("vornik_skin_destroy"));
    c.detach = reinterpret_cast<VornikSkinDetachFn>(candidate->resolve("vornik_skin_detach"));
    c.load = reinterpret_cast<VornikSkinLoadFn>(candidate->resolve("vornik_skin_load"));
    c.apply = reinterpret_cast<VornikSkinApplyFn>(candidate->resolve("vornik_skin_apply"));
    // The interface number is compared before any other function of the library is called, and one
    // missing function turns the whole table down.
    if (!version || version() != VORNIK_SKIN_INTERFACE || !c.ready())
        return none;
    loaded = c;
    loadedPath = path;
    return loaded;
}

} // namespace

QString skinComponentPath()
{
    return QDir(folders::componentFolder()).filePath(QStringLiteral("ACTSKIN4.OCX"));
}

SkinObject::SkinObject() = default;

bool SkinObject::ensure()
{
    // The skin object comes from the component present now; without it
    // every operation fails.
    const Component &c = component();
    if (!c.ready())
        return false;
    // A different destroy function shows that another component has been loaded since. The old
    // skin is released by the function it came with, as the new component knows nothing of it.
    if (!m_skin || m_destroy != c.destroy) {
        if (m_skin && m_destroy)
            m_destroy(m_skin);
        m_skin = c.create();
        m_destroy = c.destroy;
    }
    return m_skin != nullptr;
}

SkinObject::~SkinObject()
{
    if (m_skin && m_destroy)
        m_destroy(m_skin);
}

bool SkinObject::detach(QWidget *window)
{
    return ensure() && component().detach(m_skin, window) == 1;
}

bool SkinObject::load(const QString &path)
{
    // The UTF-8 bytes last until the end of this statement, so they are valid during the call
    // only.
    return ensure() && component().load(m_skin, path.toUtf8().constData()) == 1;
}

bool SkinObject::apply(QWidget *window, bool recolourControls)
{
    return ensure() && component().apply(m_skin, window, recolourControls ? 1 : 0) == 1;
}

bool ApplyWindowSkin(QWidget *window, SkinObject &skin, SkinFailure mode, bool recolourControls)
{
    skin.folder = folders::skinFolder();
    skin.fileName = QStringLiteral("SoftCrystal.skn");
    const QString path = QDir(skin.folder).filePath(skin.fileName);
    bool ok = skin.detach(window);
    if (!ok && mode == SkinFailure::AllOrNothing)
        return false;
    const bool loaded = skin.load(path);
    // Remembers a failed detach: with StepByStep the later steps still run, but the result stays
    // false.
    ok = ok && loaded;
    if (!loaded && mode == SkinFailure::AllOrNothing)
        return false;
    const bool applied = skin.apply(window, recolourControls);
    return ok && applied;
}
