#pragma once

// The base of the application's preference set: the list of values, the base keys every version of the set
// has, the user's locale codes and the shared locks. Exactly one store exists at a time: building a new one
// destroys the old one (with the whole set it is part of).
#include "platform/registry/registry.h"
#include "prefs/pref_value.h"

#include <QString>

#include <memory>

class CQNMutex;
class CQNThreadMutex;
class CWnd;

class CQNPreferences {
public:
    virtual ~CQNPreferences();
    CQNPreferences(const CQNPreferences&) = delete;
    CQNPreferences& operator=(const CQNPreferences&) = delete;

    // The registry key of the given subkey, or of "Preferences" when none is given, under the application's key,
    // created when missing; invalid when it can neither be opened nor created. No value is kept there.
    virtual RegistryKey OpenKey(const QString& subKey = QString());
    virtual unsigned GetPrefsVersion() const = 0;
    virtual unsigned GetPrefsVersionLimit() const = 0;
    // Has the current document window store its layout (FindDocWnd with no window).
    virtual void SaveDocWindowState();
    virtual void SaveMainFrameState() = 0;
    // Palettes hide through this; nothing is kept.
    virtual void SavePaletteState(const std::vector<CWnd*>* windows, bool hiding);
    virtual void SaveCurrentAsDefaults(bool takeCurrent) = 0;
    virtual void RefreshDefaultStructure();
    // SavePaletteState, SaveMainFrameState, SaveDocWindowState.
    virtual void SaveAll();
    // Replaces the whole set: the object it is called on is destroyed during the call.
    virtual void ResetToDefaults() = 0;
    // Gives the base keys their defaults ("CustomColors" is left as it is).
    virtual void SetDefaults();
    virtual bool UpdateOldPrefs(unsigned version, bool skip) = 0;

    // Fills the metric flag and the locale texts from the user's locale.
    void ReadLocale();
    // "country:language:UI country:UI language"; any part may be empty.
    void GetLocaleCodes(QString& out) const;
    bool IsMetric() const { return metric_; }

    // Every value of the set, base keys first, in declaration order.
    const PrefValueList& Values() const { return values_; }
    // The value with this key, or null.
    CPrefValue* FindValue(const QString& key) const;

protected:
    CQNPreferences();

    PrefValueList values_;

public:
    // Base keys, in declaration order.
    CPrefUnsigned BasePrefsVersion{QStringLiteral("BasePrefsVersion"), 1, &values_};
    CPrefUnsigned PrefsVersion{QStringLiteral("PrefsVersion"), 1, &values_};
    CPrefUnsigned AppVersionInt{QStringLiteral("AppVersionInt"), 1, &values_};
    CPrefBool UpdateCheckNotify{QStringLiteral("UpdateCheckNotify"), 28, &values_};
    CPrefBool UpdateCheckHadInternet{QStringLiteral("UpdateCheckHadInternet"), 28, &values_};
    CPrefUnsigned UpdateCheckInterval{QStringLiteral("UpdateCheckInterval"), 28, &values_};
    CPrefTime UpdateCheckLastCheck{QStringLiteral("UpdateCheckLastCheck"), 28, &values_};
    CPrefUnsigned UpdateCheckLastUpdate{QStringLiteral("UpdateCheckLastUpdate"), 28, &values_};
    CPrefUnsigned UpdateCheckLastUpgrade{QStringLiteral("UpdateCheckLastUpgrade"), 28, &values_};
    CPrefBool FirstLaunch{QStringLiteral("FirstLaunch"), 16, &values_};
    CPrefUnsigned ReleaseNotesShown{QStringLiteral("ReleaseNotesShown"), 8192, &values_};
    CPrefPath LastVisitedFolder{QStringLiteral("LastVisitedFolder"), 16, &values_};
    CPrefFilterSelVector LastFileType{QStringLiteral("LastFileType"), 16, &values_};
    CPrefColorDeque CustomColors{QStringLiteral("CustomColors"), 24, &values_};
    CPrefBool ToolbarVis{QStringLiteral("ToolbarVis"), 88, &values_};
    CPrefBool ToolbarLarge{QStringLiteral("ToolbarLarge"), 88, &values_};
    CPrefBool ToolbarShowIcon{QStringLiteral("ToolbarShowIcon"), 88, &values_};
    CPrefBool ToolbarShowText{QStringLiteral("ToolbarShowText"), 88, &values_};
    CPrefToolbarStateVector ToolbarState{QStringLiteral("ToolbarState"), 88, &values_};
    CPrefBool HelpWinVisible{QStringLiteral("HelpWinVisible"), 72, &values_};
    CPrefRect HelpWinRect{QStringLiteral("HelpWinRect"), 72, &values_};
    CPrefBool DontHidePalettes{QStringLiteral("DontHidePalettes"), 0x8000, &values_};
    CPrefBool DontInitPalettes{QStringLiteral("DontInitPalettes"), 0x8000, &values_};

private:
    bool metric_ = false;
    QString localeCountry_;
    QString localeLanguage_;
    QString uiCountry_;
    QString uiLanguage_;
};

// The one store, or null. Not an owner: the store belongs to ReplacePreferenceStore.
extern CQNPreferences* g_pPreferenceStore;

// Makes `store` the one store and then destroys the previous one with the whole set it belongs to; null only
// destroys the current store.
void ReplacePreferenceStore(std::unique_ptr<CQNPreferences> store);

// The name of the named preference mutex, shared by every running instance of the program.
inline constexpr char kPreferencesMutexName[] = "Lumenic-Preferences-7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374";

// Creates the preference thread lock and the named preference mutex (start-up, once; the named mutex throws
// CQNXCantCreateMutex when it cannot be created). Each is also created on its first use when start-up has not
// done it.
void CreatePreferenceLocks();
void DeletePreferenceLocks();
// The lock held while the whole preference set is replaced.
CQNThreadMutex* PreferenceThreadLock();
// The mutex held while the registry key of the preferences is worked on.
CQNMutex* PreferenceNamedMutex();

// The user's locale as the C library names it ("language[_TERRITORY][.codeset][@modifier]"), split up.
struct LocaleNameParts {
    QString language; // ISO 639, lower case; empty for the C and POSIX locales
    QString country; // ISO 3166, upper case; empty when the name has none
};
LocaleNameParts SplitLocaleName(const QString& name);
