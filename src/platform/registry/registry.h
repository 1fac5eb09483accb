#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// A hierarchical store of keys and typed values in place of the system registry. Each hive is one file under
// "$XDG_CONFIG_HOME/lumenic/" (~/.config when unset), shared by every process of the user: every operation
// takes the hive's lock (in the process and across processes), reads the file again when another process has
// changed it, and a change is written at once to a temporary file that then replaces the old one, so a file is
// never left half written. Key and value names are compared without regard to case and keep the case they were
// created with; a path separates key names with backslashes.
//
// A file that cannot be read as a hive is set aside under a new name (".damaged-<time>") and reported; the hive
// then starts empty. Nothing is ever emptied silently.

enum class RegistryHive {
    CurrentUser,
    LocalMachine,
};

enum class RegistryType : uint32_t {
    String = 1, // text
    Binary = 3, // bytes
    Dword = 4, // unsigned 32-bit number
};

struct RegistryValue {
    RegistryType type = RegistryType::String;
    QString text;
    uint32_t number = 0;
    QByteArray bytes;

    bool operator==(const RegistryValue&) const = default;
};

// An open key: the hive and the path of the key. A key that is deleted while open stays invalid for every
// further operation. Keys opened read-only refuse every change.
class RegistryKey {
public:
    RegistryKey() = default;

    // The root of a hive (always exists).
    static RegistryKey Root(RegistryHive hive, bool writable = true);

    bool IsValid() const { return valid_; }
    bool IsWritable() const { return writable_; }
    // The key's path below its hive's root.
    QString Path() const { return path_.join(QLatin1Char('\\')); }
    RegistryHive Hive() const { return hive_; }

    // An existing key below this one; invalid when it does not exist.
    RegistryKey Open(const QString& subPath, bool writable = true) const;
    // The key below this one, created with any missing keys on the way; invalid when it cannot be made.
    RegistryKey Create(const QString& subPath) const;

    bool SetString(const QString& name, const QString& value);
    bool SetDword(const QString& name, uint32_t value);
    bool SetBinary(const QString& name, const QByteArray& value);
    bool SetValue(const QString& name, const RegistryValue& value);

    std::optional<RegistryValue> Query(const QString& name) const;
    // The value when it exists with that type.
    std::optional<QString> QueryString(const QString& name) const;
    std::optional<uint32_t> QueryDword(const QString& name) const;
    std::optional<QByteArray> QueryBinary(const QString& name) const;

    bool DeleteValue(const QString& name);
    // Deletes a subkey that has no subkeys of its own (as the system does).
    bool DeleteSubKey(const QString& name);
    // Deletes a subkey with everything below it.
    bool DeleteTree(const QString& name);

    // Names in the order of their folded (case-insensitive) text.
    QStringList SubKeyNames() const;
    QStringList ValueNames() const;

private:
    RegistryKey(RegistryHive hive, QStringList path, bool writable)
        : hive_(hive)
        , path_(std::move(path))
        , writable_(writable)
        , valid_(true)
    {
    }

    RegistryHive hive_ = RegistryHive::CurrentUser;
    QStringList path_;
    bool writable_ = false;
    bool valid_ = false;
};

// The file that holds a hive (for diagnostics and tests).
QString RegistryHiveFile(RegistryHive hive);

// Where reports of damaged or unwritable hive files go; the default writes a warning. Returns the previous one.
using RegistryProblemHandler = std::function<void(const QString& problem)>;
RegistryProblemHandler SetRegistryProblemHandler(RegistryProblemHandler handler);
