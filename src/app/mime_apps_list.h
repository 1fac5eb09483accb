#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A desktop's mimeapps.list, kept as the bytes it was read as, so that every line this program does not change comes
// back as it was (whatever its encoding and line ends): groups ("[Default Applications]", "[Added Associations]")
// of "type=entry;entry;" lines whose entries name desktop files, the first entry preferred. Every operation is one
// pass over the lines.
class CMimeAppsList {
public:
    static constexpr char kDefaultApplications[] = "Default Applications";
    static constexpr char kAddedAssociations[] = "Added Associations";

    // The largest list read, as for the settings file: far beyond any desktop's, yet small enough to hold.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // Reads the file; a missing file is an empty list. False, with why in `problem` when given, when it exists but
    // cannot be read, is no regular file (a pipe would wait for a writer for good, a device never end) or is larger
    // than kMaxFileSize.
    bool Load(const QString& path, QString* problem = nullptr);
    // Writes the whole list in one step (the old file stays until the new one is complete); false on failure, with
    // why in `problem` when given.
    bool Save(const QString& path, QString* problem = nullptr) const;

    QStringList Entries(const QString& group, const QString& mimeType) const;
    // Puts `entry` first on the type's line of the group, the line's other entries staying as they are; a missing
    // line is added at the group's end, a missing group at the end of the list.
    void PrependEntry(const QString& group, const QString& mimeType, const QString& entry);
    // Takes `entry` off every line of the two groups above; a line left naming nothing goes. True when anything
    // changed.
    bool RemoveEntry(const QString& entry);
    bool HasGroup(const QString& group) const;
    // Removes the group's header when no line follows it before the next group. True when it went.
    bool RemoveGroupIfEmpty(const QString& group);
    // Whether any group still names a handler for a type.
    bool HasEntries() const;

private:
    struct Line {
        QByteArray text; // without its line end
        QByteArray end; // "\n", "\r\n", or nothing for a last line without one
    };

    // The line index of the group's header, or -1.
    qsizetype FindGroup(const QString& group) const;
    // The index after the group's last line.
    qsizetype GroupEnd(qsizetype header) const;
    // The line index of the type in the group starting at `header`, or -1.
    qsizetype FindKey(qsizetype header, const QByteArray& mimeType) const;
    // Inserts a line; one put after a last line without a line end gives that line one.
    void InsertLine(qsizetype at, const QByteArray& text);

    std::vector<Line> lines_;
    // What the file ends its lines with: new lines follow it.
    QByteArray newline_ = "\n";
};
