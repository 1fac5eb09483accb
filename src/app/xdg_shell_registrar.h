#pragma once

// Registration the freedesktop.org way: a desktop entry that opens documents, a shared-mime-info
// package that knows the document types by extension and by their first bytes, the program's icon and one for
// each document type, and the
// defaults and offered handlers in mimeapps.list; the desktop's databases are brought up to date when their
// tools are installed.
#include "app/shell_doc_types.h"
#include "app/shell_registrar.h"

class CXdgShellRegistrar : public IShellRegistrar {
public:
    // The folders the registration goes into ($XDG_DATA_HOME-like and $XDG_CONFIG_HOME-like) and the program
    // the desktop entry starts.
    struct Location {
        QString dataHome;
        QString configHome;
        QString executable;
    };

    static constexpr char kDesktopId[] = "lumenic.desktop";
    static constexpr char kIconName[] = "lumenic";
    // The desktop entry's key that lists what the registration made ("data/applications;config/mimeapps.list"),
    // so that removing it leaves the user's folders as they were before.
    static constexpr char kCreatedKey[] = "X-Lumenic-Created";

    explicit CXdgShellRegistrar(Location location, std::vector<ShellDocType> types = RegistrableDocTypes());

    // The current user's folders, as the environment names them.
    static Location PerUser(const QString& executable);
    // The folders of every user: the installation's data folder and the first system configuration folder.
    static Location MachineWide(const QString& executable);

    ShellRegistrationResult RegisterFileTypes(const std::vector<int>& defaultKinds) override;
    ShellRegistrationResult UnregisterFileTypes(bool keepShared) override;
    bool IsTypeRegistered(int kind, bool* isDefault) const override;
    QString Describe() const override;

    QString DesktopEntryPath() const;
    QString MimePackagePath() const;
    QString IconPath() const;
    // Where the icon of documents of `type` goes.
    QString TypeIconPath(const ShellDocType& type) const;
    QString MimeAppsPath() const;

private:
    void WriteDesktopEntry(const QStringList& created, ShellRegistrationResult& result) const;
    void WriteMimePackage(ShellRegistrationResult& result) const;
    // The program's icon and each document type's.
    void WriteIcons(ShellRegistrationResult& result) const;
    void WriteAssociations(const std::vector<int>& defaultKinds, ShellRegistrationResult& result) const;
    void RemoveAssociations(const QStringList& created, ShellRegistrationResult& result) const;
    // Names the list of associations that could not be read or written, with why: once, however many steps
    // needed it.
    void ReportUnusableList(const QString& problem, ShellRegistrationResult& result) const;
    // Where the user's own desktop entry of our name waits while ours stands in its place.
    QString KeptDesktopEntryPath() const;
    // The lines of the desktop entry at our path; none when it is missing, no regular file or larger than any
    // desktop entry (a pipe there would wait for a writer for good, a device never end).
    QList<QByteArray> DesktopEntryLines() const;
    // Whether the desktop entry there is the one a registration wrote (it records what the registration made).
    bool IsOurDesktopEntry() const;
    // Moves a desktop entry of the user's own aside before ours is written; false when it cannot be kept.
    bool KeepUsersDesktopEntry(ShellRegistrationResult& result) const;
    // Puts the user's own desktop entry back once ours has gone.
    void RestoreUsersDesktopEntry(ShellRegistrationResult& result) const;
    // Removes the MIME database files and our media types' empty folders from a database folder that was there
    // before the registration.
    void RemoveMimeDatabase(const QString& mime, ShellRegistrationResult& result) const;
    void RemoveFile(const QString& path, const QString& what, ShellRegistrationResult& result) const;
    // Brings the desktop's databases up to date; those in a folder of `created` that nothing else feeds go.
    void UpdateDatabases(const QStringList& created, ShellRegistrationResult& result) const;
    // The folders and the file a registration may make, each after the folder that holds it, named below the
    // data folder ("data", "data/applications") or the configuration folder ("config", "config/mimeapps.list").
    QStringList CreatableItems() const;
    QString ItemPath(const QString& item) const;
    // What the registration in place recorded that it made.
    QStringList RecordedCreations() const;
    // Of the folders in `created`, those now empty go, deepest first.
    void RemoveCreatedFolders(const QStringList& created) const;

    static constexpr char kMimeAppsItem[] = "config/mimeapps.list";

    Location location_;
    std::vector<ShellDocType> types_;
};

// The line of a desktop entry's Exec key that starts `program` with `arguments` (field codes such as "%F" are
// passed through): every argument quoted as desktop entries require, then escaped for the file's string syntax.
QString DesktopExecLine(const QString& program, const QStringList& arguments);
