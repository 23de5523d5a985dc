#pragma once
// Skins: every window dresses itself with "SoftCrystal.skn" from the SKN
// folder through the skinning component "ACTSKIN4.OCX", loaded at run time
// from the component folder. Without the component, the folder or the file
// a window keeps the plain look, and nothing is said.

#include <QString>

class QWidget;
struct VornikSkin;

class SkinObject
{
public:
    SkinObject();
    ~SkinObject();
    SkinObject(const SkinObject &) = delete;
    SkinObject &operator=(const SkinObject &) = delete;

    bool detach(QWidget *window);
    bool load(const QString &path);
    bool apply(QWidget *window, bool recolourControls);

    // The skin selection of a window: the folder and the file name.
    QString folder;
    QString fileName;

private:
    bool ensure();
    VornikSkin *m_skin = nullptr;
    void (*m_destroy)(VornikSkin *) = nullptr;
};

// The component file's full path.
QString skinComponentPath();

enum class SkinFailure {
    AllOrNothing, // the main window: the first failing step ends the routine
    StepByStep,   // other windows: each step is tried on its own
};

// Selects SKN/SoftCrystal.skn and applies it: detach, load, apply.
// True when every step succeeded.
bool ApplyWindowSkin(QWidget *window, SkinObject &skin, SkinFailure mode, bool recolourControls);
