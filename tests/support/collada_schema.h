#pragma once

// The COLLADA 1.4.1 schema as the set-up installs it, copied into `folder` with its import of the XML namespace
// schema pointed at our own copy so that validation never reaches the network. Empty when the schema is not
// installed or the copy cannot be written.
#include <QDir>
#include <QFile>
#include <QString>

inline QString LocalColladaSchema(const QString& folder)
{
    QFile schema(QStringLiteral("/usr/lib/opencollada/collada_schema_1_4_1.xsd"));
    if (!schema.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = schema.readAll();
    text.replace("http://www.w3.org/2001/03/xml.xsd",
        QFile::encodeName(QStringLiteral(LUMENIC_SOURCE_DIR "/tests/files/data/xml_namespace.xsd")));
    const QString path = QDir(folder).filePath(QStringLiteral("collada_1_4_1.xsd"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return QString();
    return path;
}
