#pragma once

// A folder of documents with a link to another folder inside it, for the walks that open a folder's files.
#include <QDir>
#include <QFile>
#include <QString>

// Under `root`: named/Benzene.qnmf, named/sub/Calcite.qndf, named/linkdir -> other, other/Quartz.qndf, and
// other/back -> named, a link back up the tree that a walk must not go round. The three documents are copies of the
// examples. False when any of it could not be made.
inline bool MakeFolderWithALinkedFolder(const QString& root, QString* named)
{
    const QString examples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");
    *named = root + QStringLiteral("/named");
    const QString other = root + QStringLiteral("/other");
    return QDir().mkpath(*named + QStringLiteral("/sub")) && QDir().mkpath(other)
        && QFile::copy(examples + QStringLiteral("Benzene.qnmf"), *named + QStringLiteral("/Benzene.qnmf"))
        && QFile::copy(examples + QStringLiteral("Calcite.qndf"), *named + QStringLiteral("/sub/Calcite.qndf"))
        && QFile::copy(examples + QStringLiteral("Quartz.qndf"), other + QStringLiteral("/Quartz.qndf"))
        && QFile::link(other, *named + QStringLiteral("/linkdir"))
        && QFile::link(*named, other + QStringLiteral("/back"));
}
