/*
 * Splits the list into lines, edits single lines in memory and joins them again for writing. Load
 * fills lines_, the one state that the lookups and edits share, and nothing reaches the disk until
 * Save. A lookup goes from the group's header to its end and then to a type's line within that
 * range, comparing trimmed text while the stored bytes stay untouched. Line indexes hold only
 * until the next insertion or removal, so each operation looks its own up afresh.
 */
#include "app/mime_apps_list.h"

#include "platform/system/regular_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace {

bool IsGroupHeader(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

bool IsComment(const QByteArray& line)
{
    return line.trimmed().startsWith('#');
}

// The key of a "key=value" line; empty for any other line.
QByteArray KeyOf(const QByteArray& line)
{
    // Comments and headers may contain '=' too, so they are ruled out before the search for it.
    if (IsComment(line) || IsGroupHeader(line))
        return QByteArray();
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.left(equals).trimmed();
}

QByteArray HeaderOf(const QString& group)
{
    return '[' + group.toUtf8() + ']';
}

bool IsAssociationGroup(const QByteArray& header)
{
    return header == HeaderOf(QLatin1String(CMimeAppsList::kDefaultApplications))
        || header == HeaderOf(QLatin1String(CMimeAppsList::kAddedAssociations));
}

// The line's entries with `entry` taken out, each other entry (and what surrounds it) byte for byte.
QByteArrayList EntriesWithout(const QByteArray& line, const QByteArray& entry, bool* found)
{
    QByteArrayList kept;
    *found = false;
    // The empty part after a final ';' is kept, so joining gives the ';' back: "t=a;b;" without
    // "a" yields "b" and "", joined as "b;". A repeated entry is taken out everywhere.
    for (const QByteArray& part : line.mid(line.indexOf('=') + 1).split(';')) {
        if (part.trimmed() == entry)
            *found = true;
        else
            kept << part;
    }
    return kept;
}

} // namespace

bool CMimeAppsList::Load(const QString& path, QString* problem)
{
    // Cleared before reading: after a failure the list is as empty as for a missing file, and only
    // the result tells them apart. Saving after false would replace the file's contents with
    // nothing.
    lines_.clear();
    newline_ = "\n";
    int openError = 0;
    const auto read = ReadRegularFile(path, kMaxFileSize, &openError);
    if (openError == ENOENT)
        return true;
    if (const QString* why = std::get_if<QString>(&read)) {
        if (problem)
            *problem = *why;
        return false;
    }
    const QByteArray& bytes = std::get<QByteArray>(read);
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            lines_.push_back({bytes.mid(start), QByteArray()});
            break;
        }
        // For "a=b\r\nc" the '\n' is at 4 and the '\r' at 3, so the text is "a=b" and the next
        // line starts at 5. The test against start keeps an empty line from looking at the byte
        // before it.
        const bool crlf = newline > start && bytes.at(newline - 1) == '\r';
        const qsizetype end = crlf ? newline - 1 : newline;
        lines_.push_back({bytes.mid(start, end - start), crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n")});
        start = newline + 1;
    }
    // With mixed line ends the first one found decides; without any, "\n" stays.
    for (const Line& line : lines_)
        if (!line.end.isEmpty()) {
            newline_ = line.end;
            break;
        }
    return true;
}

bool CMimeAppsList::Save(const QString& path, QString* problem) const
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const Line& line : lines_)
        bytes += line.text + line.end;
    // The old file is replaced only by commit(); when an earlier step fails, the chain stops and
    // QSaveFile drops what was written.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (problem)
        *problem = file.errorString();
    return false;
}

qsizetype CMimeAppsList::FindGroup(const QString& group) const
{
    const QByteArray header = HeaderOf(group);
    // The first header that matches wins, so a second group of the same name is not reached from
    // here.
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i)
        if (lines_[i].text.trimmed() == header)
            return i;
    return -1;
}

qsizetype CMimeAppsList::GroupEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < qsizetype(lines_.size()) && !IsGroupHeader(lines_[end].text))
        ++end;
    return end;
}

qsizetype CMimeAppsList::FindKey(qsizetype header, const QByteArray& mimeType) const
{
    const qsizetype end = GroupEnd(header);
    // The type must not be empty: blank lines and comments have an empty key and would match it.
    for (qsizetype i = header + 1; i < end; ++i)
        if (KeyOf(lines_[i].text) == mimeType)
            return i;
    return -1;
}

void CMimeAppsList::InsertLine(qsizetype at, const QByteArray& text)
{
    if (at > 0 && lines_[at - 1].end.isEmpty())
        lines_[at - 1].end = newline_;
    lines_.insert(lines_.begin() + at, Line{text, newline_});
}

QStringList CMimeAppsList::Entries(const QString& group, const QString& mimeType) const
{
    const qsizetype header = FindGroup(group);
    const qsizetype line = header < 0 ? -1 : FindKey(header, mimeType.toUtf8());
    if (line < 0)
        return {};
    const QByteArray& text = lines_[line].text;
    QStringList entries;
    for (const QByteArray& part : text.mid(text.indexOf('=') + 1).split(';'))
        if (!part.trimmed().isEmpty())
            entries << QString::fromUtf8(part.trimmed());
    return entries;
}

void CMimeAppsList::PrependEntry(const QString& group, const QString& mimeType, const QString& entry)
{
    const QByteArray type = mimeType.toUtf8();
    const QByteArray ours = entry.toUtf8();
    qsizetype header = FindGroup(group);
    if (header < 0) {
        header = qsizetype(lines_.size());
        InsertLine(header, HeaderOf(group));
    }
    if (const qsizetype line = FindKey(header, type); line >= 0) {
        QByteArray& text = lines_[line].text;
        bool found = false;
        const QByteArrayList others = EntriesWithout(text, ours, &found);
        // Moves an entry already listed to the front instead of doubling it: "t=a;b;" with "b"
        // becomes "t=b;a;".
        text = text.left(text.indexOf('=') + 1) + ours + ';' + others.join(';');
        return;
    }
    // After the group's last non-empty line, so that a blank line before the next group stays where it was.
    qsizetype insertAt = GroupEnd(header);
    while (insertAt > header + 1 && lines_[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    InsertLine(insertAt, type + '=' + ours + ';');
}

bool CMimeAppsList::RemoveEntry(const QString& entry)
{
    const QByteArray ours = entry.toUtf8();
    bool changed = false;
    bool inAssociations = false;
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    for (Line& line : lines_) {
        // A header sets the state for the lines after it, so repeated groups are covered as well,
        // and lines before the first header are left alone.
        if (IsGroupHeader(line.text))
            inAssociations = IsAssociationGroup(line.text.trimmed());
        if (inAssociations && !KeyOf(line.text).isEmpty()) {
            bool found = false;
            const QByteArrayList others = EntriesWithout(line.text, ours, &found);
            if (found) {
                changed = true;
                // Joined without separators, so leftover ';' and blanks count as nothing: "t=a;"
                // without "a" is dropped whole.
                if (others.join().trimmed().isEmpty())
                    continue;
                line.text = line.text.left(line.text.indexOf('=') + 1) + others.join(';');
            }
        }
        kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
    return changed;
}

bool CMimeAppsList::HasGroup(const QString& group) const
{
    return FindGroup(group) >= 0;
}

bool CMimeAppsList::RemoveGroupIfEmpty(const QString& group)
{
    const qsizetype header = FindGroup(group);
    // Even a blank line or a comment below the header keeps the group.
    if (header < 0 || GroupEnd(header) != header + 1)
        return false;
    lines_.erase(lines_.begin() + header);
    return true;
}

bool CMimeAppsList::HasEntries() const
{
    for (const Line& line : lines_)
        if (!KeyOf(line.text).isEmpty())
            return true;
    return false;
}
