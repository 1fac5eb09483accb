#include "app/mime_apps_list.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool IsGroupHeader(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

QString KeyOf(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

} // namespace

bool CMimeAppsList::Load(const QString& path)
{
    lines_.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines_ = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
    return true;
}

bool CMimeAppsList::Save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines_)
        file.write(line.toUtf8() + '\n');
    return file.commit();
}

qsizetype CMimeAppsList::FindGroup(const QString& group) const
{
    const QString header = u'[' + group + u']';
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].trimmed() == header)
            return i;
    return -1;
}

qsizetype CMimeAppsList::GroupEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < lines_.size() && !IsGroupHeader(lines_[end]))
        ++end;
    return end;
}

qsizetype CMimeAppsList::FindKey(qsizetype header, const QString& mimeType) const
{
    const qsizetype end = GroupEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (!lines_[i].trimmed().startsWith(u'#') && KeyOf(lines_[i]) == mimeType)
            return i;
    return -1;
}

QStringList CMimeAppsList::Entries(const QString& group, const QString& mimeType) const
{
    const qsizetype header = FindGroup(group);
    const qsizetype line = header < 0 ? -1 : FindKey(header, mimeType);
    if (line < 0)
        return {};
    QStringList entries = lines_[line].mid(lines_[line].indexOf(u'=') + 1).split(u';', Qt::SkipEmptyParts);
    for (QString& entry : entries)
        entry = entry.trimmed();
    entries.removeAll(QString());
    return entries;
}

void CMimeAppsList::SetEntries(const QString& group, const QString& mimeType, const QStringList& entries)
{
    qsizetype header = FindGroup(group);
    const qsizetype line = header < 0 ? -1 : FindKey(header, mimeType);
    if (entries.isEmpty()) {
        if (line >= 0)
            lines_.removeAt(line);
        return;
    }
    const QString text = mimeType + u'=' + entries.join(u';') + u';';
    if (line >= 0) {
        lines_[line] = text;
        return;
    }
    if (header < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(u'[' + group + u']');
        header = lines_.size() - 1;
    }
    // After the group's last non-empty line, so that a blank line before the next group stays where it was.
    qsizetype insertAt = GroupEnd(header);
    while (insertAt > header + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, text);
}

QStringList CMimeAppsList::Types(const QString& group) const
{
    QStringList types;
    const qsizetype header = FindGroup(group);
    if (header < 0)
        return types;
    const qsizetype end = GroupEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (!lines_[i].trimmed().startsWith(u'#') && !KeyOf(lines_[i]).isEmpty())
            types << KeyOf(lines_[i]);
    return types;
}

bool CMimeAppsList::HasEntries() const
{
    for (const QString& line : lines_)
        if (!line.trimmed().startsWith(u'#') && !IsGroupHeader(line) && !KeyOf(line).isEmpty())
            return true;
    return false;
}
