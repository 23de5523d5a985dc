#pragma once
// The entry points of the skinning component "ACTSKIN4.OCX". A skin object
// belongs to one window; the window is passed as its QWidget. Every call
// returns 1 on success and 0 on failure.

#ifdef _WIN32
#define VORNIK_SKIN_EXPORT __declspec(dllexport)
#else
#define VORNIK_SKIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

struct VornikSkin;

// The interface version this component offers.
VORNIK_SKIN_EXPORT int vornik_skin_interface(void);
VORNIK_SKIN_EXPORT VornikSkin *vornik_skin_create(void);
VORNIK_SKIN_EXPORT void vornik_skin_destroy(VornikSkin *skin);
// Frees the window from a skin applied earlier.
VORNIK_SKIN_EXPORT int vornik_skin_detach(VornikSkin *skin, void *window);
// Loads a *.skn file (UTF-8 path) into the skin object.
VORNIK_SKIN_EXPORT int vornik_skin_load(VornikSkin *skin, const char *path);
// Dresses the window with the loaded skin: its client area always, its
// standard controls when `recolourControls` is non-zero.
VORNIK_SKIN_EXPORT int vornik_skin_apply(VornikSkin *skin, void *window, int recolourControls);

typedef int (*VornikSkinInterfaceFn)(void);
typedef VornikSkin *(*VornikSkinCreateFn)(void);
typedef void (*VornikSkinDestroyFn)(VornikSkin *);
typedef int (*VornikSkinDetachFn)(VornikSkin *, void *);
typedef int (*VornikSkinLoadFn)(VornikSkin *, const char *);
typedef int (*VornikSkinApplyFn)(VornikSkin *, void *, int);
}

#define VORNIK_SKIN_INTERFACE 1
