#pragma once

// Registration of the program's document types with the desktop, behind one interface: the program registers
// through the desktop's own mechanism, tests through the same one into folders of their own.
#include <QString>
#include <QStringList>

#include <vector>

// What a registration or unregistration did: each item names a thing written or removed (a file, an
// association, a database update); `failed` lists what could not be done. Partial work is a failure.
struct ShellRegistrationResult {
    QStringList done;
    // What was put back as it was before the program's registration (the user's own files).
    QStringList restored;
    QStringList failed;
    bool Succeeded() const { return failed.isEmpty(); }
};

class IShellRegistrar {
public:
    virtual ~IShellRegistrar() = default;
    // Registers every registrable type (earlier registrations of this program are removed first); the kinds in
    // `defaultKinds` get the program as their default handler, the others only offer it.
    virtual ShellRegistrationResult RegisterFileTypes(const std::vector<int>& defaultKinds) = 0;
    // Removes what this program registered, and only that: another program's association stays, and where
    // the program was the default the next handler named takes its place. `keepShared` keeps what all types
    // share (the program's desktop entry and icon).
    virtual ShellRegistrationResult UnregisterFileTypes(bool keepShared) = 0;
    // Whether the program is registered for the kind, and whether as its default handler.
    virtual bool IsTypeRegistered(int kind, bool* isDefault) const = 0;
    // Where the registration goes, for reports.
    virtual QString Describe() const = 0;
};
