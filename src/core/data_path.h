#pragma once

#include <QString>
#include <QStringList>

// The product's folder name inside the per-user and shared data folders.
inline constexpr char kDataFolderName[] = "lumenic";

// The folders the program's data files are looked for in, each already joined with kDataFolderName where it
// is one of the user's or the system's data folders. A folder that does not apply is empty.
struct DataFolders {
    QString program; // beside the executable (the build tree keeps its data there)
    QString installed; // the program's own installed data folder: <prefix>/share/lumenic
    QString roaming; // $XDG_CONFIG_HOME/lumenic: the user's settings, which travel with the user
    QString local; // $XDG_DATA_HOME/lumenic: the user's data on this machine
    QStringList shared; // each of $XDG_DATA_DIRS joined with lumenic: data shared by all users

    // The folders of the running program and user.
    static DataFolders Current();
    // Tests: Current() gives `folders` from now on (null: the real ones again).
    static void SetCurrentForTesting(const DataFolders* folders);
};

// Finds a data file or folder `name` in `folders`: program, installed; then, unless `sharedOnly`, roaming
// (only with `includeRoaming`) and local; then the shared folders. When none holds it and `create` is set (and
// the run is not a console run), creates it as a folder in the first of roaming (with `includeRoaming`, not
// `sharedOnly`), local (not `sharedOnly`), shared that succeeds. On success `path` receives the cleaned path,
// with a trailing "/" when it is a folder, and the result is true; otherwise `path` is untouched.
// Raises CQNXNoDataFolder when the program's temporary folder cannot be made.
bool FindDataPathIn(
    const DataFolders& folders, const QString& name, QString& path, bool create, bool sharedOnly, bool includeRoaming);
bool FindDataPath(const QString& name, QString& path, bool create, bool sharedOnly, bool includeRoaming);

// The search without creation, over every folder: the path found, or empty when there is none.
QString FindDataPath(const QString& name);

// The program's own temporary folder, made on first use inside the system's temporary folder with a name no
// other process can predict, readable by this user only (0700). The same folder for the rest of the run.
// False when it cannot be made. Making it also removes the folders that ended runs of this user left behind.
bool GetAppTempFolder(QString& path);
// Deletes the temporary folder and everything in it (at exit); the next GetAppTempFolder makes a new one.
void DeleteAppTempFolder();
