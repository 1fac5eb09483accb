#pragma once

#include <QString>
#include <QStringList>

// A desktop's mimeapps.list, read and written as text so that every line this program does not change comes
// back as it was: groups ("[Default Applications]", "[Added Associations]") of "type=entry;entry;" lines whose
// entries name desktop files, the first entry preferred.
class CMimeAppsList {
public:
    static constexpr char kDefaultApplications[] = "Default Applications";
    static constexpr char kAddedAssociations[] = "Added Associations";

    // Reads the file; a missing file is an empty list. False when it exists but cannot be read.
    bool Load(const QString& path);
    // Writes the whole list in one step (the old file stays until the new one is complete); false on failure.
    bool Save(const QString& path) const;

    QStringList Entries(const QString& group, const QString& mimeType) const;
    // Replaces the entries of a type; no entries remove its line. A missing group is added at the end.
    void SetEntries(const QString& group, const QString& mimeType, const QStringList& entries);
    // Whether any group still names a handler for a type.
    bool HasEntries() const;
    // Every type that has a line in the group.
    QStringList Types(const QString& group) const;

private:
    // The line index of the group's header, or -1.
    qsizetype FindGroup(const QString& group) const;
    // The line index of the type in the group starting at `header`, or -1.
    qsizetype FindKey(qsizetype header, const QString& mimeType) const;
    qsizetype GroupEnd(qsizetype header) const;

    QStringList lines_;
};
