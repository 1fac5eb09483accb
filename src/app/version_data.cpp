#include "app/version_data.h"

#include "app/update_check_exceptions.h"
#include "core/version_utils.h"

#include <irrlicht/irrXML.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using irr::io::IrrXMLReader;

// Hands the reply buffer to the XML reader.
class CUpdateCheckReader : public irr::io::IFileReadCallBack {
public:
    explicit CUpdateCheckReader(const QByteArray& data)
        : data_(data)
    {
    }

    int read(void* buffer, int sizeToRead) override
    {
        const qsizetype left = data_.size() - position_;
        const qsizetype count = sizeToRead <= 0 ? 0 : std::min<qsizetype>(sizeToRead, left);
        if (count > 0)
            std::memcpy(buffer, data_.constData() + position_, static_cast<size_t>(count));
        position_ += count;
        return static_cast<int>(count);
    }

    long getSize() const override { return static_cast<long>(data_.size()); }

private:
    const QByteArray& data_;
    qsizetype position_ = 0;
};

[[noreturn]] void ThrowUnreadable(int line)
{
    throw CQNXUpdateManual(kExceptionQuestion, 0, line);
}

bool IsElement(IrrXMLReader& reader, const char* name)
{
    return reader.getNodeType() == irr::io::EXN_ELEMENT
        && QString::fromUtf8(reader.getNodeName()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The value of an attribute whose name matches exactly; empty when the element has none.
QString Attribute(IrrXMLReader& reader, const char* name)
{
    const char* value = reader.getAttributeValue(name);
    return value ? QString::fromUtf8(value) : QString();
}

// Reads on to the next element `name` whose attribute "name", when `nameValue` is given, matches it.
void ReadToElement(IrrXMLReader& reader, const char* name, const QString& nameValue = QString())
{
    while (reader.read()) {
        if (IsElement(reader, name)
            && (nameValue.isNull() || Attribute(reader, "name").compare(nameValue, Qt::CaseInsensitive) == 0))
            return;
    }
    ThrowUnreadable(69);
}

// The reply as the XML reader gets it: a well-formed XML document of elements, attributes and text, with its
// comments left out; false when the reply is anything else. The XML reader reads past the end of its buffer on some
// malformed documents (an element left open at the end, a comment holding a "<") and tokenises processing
// instructions and CDATA sections differently from the XML rules, so it only ever sees such a copy; a version file
// needs nothing else (no document type, instructions or CDATA sections).
bool PlainXmlWithoutComments(const QByteArray& reply, QByteArray& plain)
{
    QXmlStreamReader xml(reply);
    QXmlStreamWriter copy(&plain);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::StartElement:
            copy.writeStartElement(xml.qualifiedName().toString());
            copy.writeAttributes(xml.attributes());
            break;
        case QXmlStreamReader::EndElement:
            copy.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (xml.isCDATA())
                return false;
            copy.writeCharacters(xml.text().toString());
            break;
        default:
            return false;
        }
    }
    return !xml.hasError() && !copy.hasError();
}

} // namespace

void ParseVersionData(
    const QByteArray& reply, const QString& productId, const QString& platformName, uint32_t& upgrade, uint32_t& update)
{
    QByteArray plain;
    if (reply.size() > kMaxVersionDataSize || !PlainXmlWithoutComments(reply, plain))
        ThrowUnreadable(105);
    CUpdateCheckReader input(plain);
    const std::unique_ptr<IrrXMLReader> reader(irr::io::createIrrXMLReader(&input, false));
    if (!reader)
        ThrowUnreadable(109);

    while (reader->read() && reader->getNodeType() != irr::io::EXN_ELEMENT) { }
    bool formatRead = false;
    if (!IsElement(*reader, "versionfile") || Attribute(*reader, "version").trimmed().toInt(&formatRead) != 1
        || !formatRead)
        ThrowUnreadable(115);
    ReadToElement(*reader, "productlist");
    ReadToElement(*reader, "product", productId);
    ReadToElement(*reader, "platform", platformName);
    ReadToElement(*reader, "versionlist");

    int ownMajor = 0;
    int minor = 0;
    int revision = 0;
    char16_t stage = 0;
    int build = 0;
    CUtils::UnpackVersion(update, &ownMajor, &minor, &revision, &stage, &build);
    for (;;) {
        // A list without its end tag is a reply cut short: what is missing may be the newest version.
        if (!reader->read())
            ThrowUnreadable(130);
        if (reader->getNodeType() == irr::io::EXN_ELEMENT_END
            && QString::fromUtf8(reader->getNodeName()).compare(QLatin1String("versionlist"), Qt::CaseInsensitive) == 0)
            break;
        if (!IsElement(*reader, "version"))
            continue;
        if (!reader->read() || reader->getNodeType() != irr::io::EXN_TEXT)
            ThrowUnreadable(137);
        uint32_t version = 0;
        const QString text = QString::fromUtf8(reader->getNodeData()).trimmed();
        if (!CUtils::ParseVersionInRange(text, &version)) {
            // A version with a number out of range is a bad answer: packed, it would wrap into another version.
            if (CUtils::ParseVersion(text, nullptr))
                ThrowUnreadable(143);
            continue;
        }
        if (version > upgrade)
            upgrade = version;
        int major = 0;
        CUtils::UnpackVersion(version, &major, &minor, &revision, &stage, &build);
        if (version > update && major == ownMajor)
            update = version;
    }
}
