#pragma once

// What the preferences need of the application shell above them. The shell installs its pieces at start-up;
// until then each is absent and its use does nothing.
#include "platform/registry/registry.h"

#include <QString>

#include <functional>

class CWnd;

// The application's fast-rotation flag: the main frame's commands invert it, the imaging pane and the renderer
// read it. UI thread only.
extern bool gFastRotation;

struct PrefsShellServices {
    // One handshake with the application's background threads: the first of a pair of calls holds them, the
    // second lets them go on. False when a thread did not acknowledge in time.
    std::function<bool()> syncBackgroundThreads;
    // The active frame window of the main window, or null.
    std::function<CWnd*()> activeFrame;
};

void SetPrefsShellServices(PrefsShellServices services);
const PrefsShellServices& GetPrefsShellServices();

// Document windows store their layout and visibility in the preferences through this.
class CSavesWindowState {
public:
    virtual ~CSavesWindowState();
    virtual void SaveWindowState() = 0;
};

// The main frame stores its placement ("MainFrameMaximized", "MainFrameRect") through this.
class CSavesWindowPlacement {
public:
    virtual ~CSavesWindowPlacement();
    virtual void SaveWindowPlacement() = 0;
};

// The application's registry key ("Software\VelmoraWorks Software\RorEV") or a subkey of it (the key itself
// when `subKey` is empty), opened and created when missing under the current user's hive (the machine's with
// `machineWide`). Writable unless `readOnly`, or when the hive cannot be written; invalid when it cannot be
// opened.
RegistryKey OpenAppRegKey(const QString& subKey, bool machineWide, bool readOnly);
// "Software\VelmoraWorks Software\RorEV", the key's path below a hive.
QString AppRegKeyPath();
// Removes the application's key with all the user's settings from the current user's hive; true when it is gone
// (also when there was none).
bool DeleteAppRegKey();
