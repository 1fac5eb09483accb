/*
 * Holds the current preference store and the two locks shared by preference code, and supplies the
 * store's defaults, locale codes and key lookup. ReplacePreferenceStore makes a store current and
 * owns it from then on, while g_pPreferenceStore merely points to it. The locks are created on
 * first request and live until DeletePreferenceLocks or the end of the program. ReadLocale fills
 * the fields that GetLocaleCodes joins, so it has to run first.
 */
#include "prefs/preference_store.h"

#include "core/mutex.h"
#include "platform/messages/window.h"
#include "platform/messages/window_lookup.h"
#include "prefs/shell_services.h"

#include <QByteArray>

#include <memory>
#include <mutex>
#include <utility>

CQNPreferences* g_pPreferenceStore = nullptr;

namespace {

std::unique_ptr<CQNPreferences> gPreferenceStoreOwner;

} // namespace

void ReplacePreferenceStore(std::unique_ptr<CQNPreferences> store)
{
    // The old store is destroyed last, when the pointer already names the new one, so code run by
    // its destructor finds the new store and the destructor leaves the pointer alone. Passing null
    // leaves no current store.
    std::unique_ptr<CQNPreferences> previous = std::exchange(gPreferenceStoreOwner, std::move(store));
    g_pPreferenceStore = gPreferenceStoreOwner.get();
    previous.reset();
}

namespace {

// Guards the creation and deletion of the two locks below, not the preferences themselves.
std::mutex gLockCreation;
std::unique_ptr<CQNThreadMutex> gThreadLock;
std::unique_ptr<CQNMutex> gNamedMutex;

// The first of the environment variables that is set and not empty.
QString FirstLocaleVariable(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return QString();
}

} // namespace

void CreatePreferenceLocks()
{
    PreferenceThreadLock();
    PreferenceNamedMutex();
}

// Pointers handed out earlier dangle after this, so no thread may still hold or use either lock. A
// later request creates a new one.
void DeletePreferenceLocks()
{
    std::lock_guard<std::mutex> guard(gLockCreation);
    gNamedMutex.reset();
    gThreadLock.reset();
}

CQNThreadMutex* PreferenceThreadLock()
{
    std::lock_guard<std::mutex> guard(gLockCreation);
    if (!gThreadLock)
        gThreadLock = std::make_unique<CQNThreadMutex>();
    return gThreadLock.get();
}

CQNMutex* PreferenceNamedMutex()
{
    std::lock_guard<std::mutex> guard(gLockCreation);
    if (!gNamedMutex)
        gNamedMutex = std::make_unique<CQNMutex>(QString::fromLatin1(kPreferencesMutexName));
    return gNamedMutex.get();
}

LocaleNameParts SplitLocaleName(const QString& name)
{
    LocaleNameParts parts;
    QString rest = name;
    // "de_AT.UTF-8@euro" is cut to "de_AT.UTF-8" and then "de_AT", giving language "de" and
    // country "AT".
    for (const QChar end : {QLatin1Char('@'), QLatin1Char('.')}) {
        const qsizetype at = rest.indexOf(end);
        if (at >= 0)
            rest.truncate(at);
    }
    // Tested after the cuts, so that "C.UTF-8" counts as "C" and yields two empty parts.
    if (rest.isEmpty() || rest == QLatin1String("C") || rest == QLatin1String("POSIX"))
        return parts;
    const qsizetype underscore = rest.indexOf(QLatin1Char('_'));
    parts.language = rest.left(underscore < 0 ? rest.size() : underscore).toLower();
    if (underscore >= 0)
        parts.country = rest.mid(underscore + 1).toUpper();
    return parts;
}

// The base keys join the list as they are constructed; the store becomes current through ReplacePreferenceStore.
CQNPreferences::CQNPreferences() = default;

CQNPreferences::~CQNPreferences()
{
    // A store that was replaced, or never made current, must not clear the pointer to another one.
    if (g_pPreferenceStore == this)
        g_pPreferenceStore = nullptr;
}

RegistryKey CQNPreferences::OpenKey(const QString& subKey)
{
    // A given name replaces "Preferences"; it is not appended to it.
    return OpenAppRegKey(subKey.isEmpty() ? QStringLiteral("Preferences") : subKey, false, false);
}

void CQNPreferences::SaveDocWindowState()
{
    // The cast yields null both when no window is found and when the window does not save its
    // state; either way nothing happens.
    if (auto* window = dynamic_cast<CSavesWindowState*>(FindDocWnd(nullptr)))
        window->SaveWindowState();
}

void CQNPreferences::SavePaletteState(const std::vector<CWnd*>*, bool)
{
}

void CQNPreferences::RefreshDefaultStructure()
{
}

void CQNPreferences::SaveAll()
{
    SavePaletteState(nullptr, false);
    SaveMainFrameState();
    SaveDocWindowState();
}

// Works through Set and Clear, so the values keep their keys, flag words and places in the list.
// Each call locks one value, so a reader on another thread can meet a mix of old settings and
// defaults.
void CQNPreferences::SetDefaults()
{
    BasePrefsVersion.Set(23);
    PrefsVersion.Set(0);
    AppVersionInt.Set(0);
    UpdateCheckNotify.Set(true);
    UpdateCheckHadInternet.Set(true);
    UpdateCheckInterval.Set(0);
    SYSTEMTIME epoch;
    epoch.wYear = 1970;
    epoch.wMonth = 1;
    epoch.wDay = 1;
    epoch.wDayOfWeek = 4; // a Thursday
    UpdateCheckLastCheck.Set(epoch);
    UpdateCheckLastUpdate.Set(0);
    UpdateCheckLastUpgrade.Set(0);
    FirstLaunch.Set(true);
    ReleaseNotesShown.Set(0);
    LastVisitedFolder.Set(QString());
    LastFileType.Clear(false);
    ToolbarVis.Set(true);
    ToolbarLarge.Set(false);
    ToolbarShowIcon.Set(true);
    ToolbarShowText.Set(true);
    ToolbarState.Clear(false);
    HelpWinVisible.Set(false);
    HelpWinRect.Set(CRect());
    DontHidePalettes.Set(false);
    DontInitPalettes.Set(false);
}

void CQNPreferences::ReadLocale()
{
    // The user's formats and measurement system come from the C library's locale variables, the interface
    // language from the message language. A locale that names no territory is not a US one: metric.
    const LocaleNameParts measurement = SplitLocaleName(FirstLocaleVariable({"LC_ALL", "LC_MEASUREMENT", "LANG"}));
    // The country is upper-cased by SplitLocaleName, so "en_us" also counts as US.
    metric_ = measurement.country != QLatin1String("US");

    const LocaleNameParts user = SplitLocaleName(FirstLocaleVariable({"LC_ALL", "LC_NUMERIC", "LANG"}));
    localeCountry_ = user.country;
    localeLanguage_ = user.language;

    // LANGUAGE may list several languages by priority; "de:en" gives "de".
    QString uiName = FirstLocaleVariable({"LANGUAGE"}).section(QLatin1Char(':'), 0, 0);
    if (uiName.isEmpty())
        uiName = FirstLocaleVariable({"LC_ALL", "LC_MESSAGES", "LANG"});
    const LocaleNameParts ui = SplitLocaleName(uiName);
    uiCountry_ = ui.country;
    uiLanguage_ = ui.language;
}

void CQNPreferences::GetLocaleCodes(QString& out) const
{
    // Empty parts keep their colons: user locale de_AT with interface language "de" gives
    // "AT:de::de".
    out = localeCountry_ + QLatin1Char(':') + localeLanguage_ + QLatin1Char(':') + uiCountry_ + QLatin1Char(':')
        + uiLanguage_;
}

CPrefValue* CQNPreferences::FindValue(const QString& key) const
{
    // Compares keys exactly, including case; if two values share a key, the earlier one in the
    // list is returned.
    for (CPrefValue* value : values_)
        if (value->GetKey() == key)
            return value;
    return nullptr;
}
