// Feeds arbitrary bytes to the native document container as a file on disk, then walks the records the way a
// document reader does and reads their payloads with the primitives. The walk must reach the record map in one
// pass through the map's entries; anything else is a fault, and so is any crash or sanitizer report. Then the
// same bytes go through the document reader itself: every record reader, the repairs and the model rebuild.
#include "core/qn_rect.h"
#include "files/crystal_file.h"
#include "files/crystal_file_base.h"
#include "files/file_exceptions.h"
#include "model/structure_rec.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

class FuzzedDocument final : public CQNCrystalFileBase {
public:
    void ReadContents(void*) override { }
    void WriteContents(void*) override { }
};

QString ScratchPath()
{
    const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return folder + QStringLiteral("/lumenic-fuzz-container-%1.qndf").arg(::getpid());
}

const QString& ScratchFile()
{
    static const QString path = [] {
        std::atexit([] { QFile::remove(ScratchPath()); });
        return ScratchPath();
    }();
    return path;
}

// Reads a record's payload as fields of every kind, with counts taken from the payload itself.
void ReadPayload(CQNFile& file, uint32_t length)
{
    const uint64_t end = file.GetPosition() + length;
    QString text;
    while (file.GetPosition() + 4 <= end) {
        switch (file.ReadByte() % 7) {
        case 0:
            file.ReadU16();
            break;
        case 1:
            file.ReadFloat();
            break;
        case 2:
            file.ReadColour();
            break;
        case 3:
            file.ReadMacRomanString(file.ReadByte(), text);
            break;
        case 4:
            file.ReadUTF16String(file.ReadU32(), text);
            break;
        case 5: {
            CQNRect rect;
            file.ReadRect(rect);
            break;
        }
        default:
            file.ReadBytes(file.ReadU16(), nullptr);
            break;
        }
    }
}

void Walk(FuzzedDocument& file)
{
    uint32_t magic = 0;
    QString version;
    file.ReadHeader(magic, version);
    const auto& map = file.RecordMap();
    uint64_t position = file.FirstRecordPosition();
    for (size_t step = 0;; ++step) {
        if (step > map.size())
            std::abort(); // the walk went round in circles
        file.Seek(int64_t(position), CFile::begin);
        const uint32_t tag = file.ReadU32BigEndian();
        if (tag == CQNCrystalFileBase::kMapTag)
            return;
        const auto it = map.find(tag);
        if (it == map.end() || it->second.offset != position)
            std::abort(); // a record the map does not account for
        try {
            ReadPayload(file, it->second.length);
        } catch (const CQNXFileEOF&) {
        }
        position = it->second.offset + 4 + it->second.length;
    }
}

// A refused document must leave the structure it was read into exactly as it was.
void ReadAsDocument(const QString& path)
{
    CQNCrystalFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return;
    StructureRec structure;
    structure.title = QStringLiteral("open");
    try {
        file.ReadDocumentOrThrow(&structure, nullptr);
    } catch (const CQNException&) {
        if (structure.title != QStringLiteral("open") || structure.numAtoms != 0 || structure.numSites != 0)
            std::abort();
    } catch (CFrameworkException* e) {
        delete e;
    }
}

} // namespace

// The reader's log lines and messages are posted to the thread, as in the program; the program's event loop
// takes them, here the loop of a core application after each input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = ScratchFile();
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FuzzedDocument file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return 0;
    try {
        Walk(file);
    } catch (const CQNException&) {
    } catch (CFrameworkException* e) {
        delete e;
    }
    file.HasPreview();
    file.Close();
    ReadAsDocument(path);
    QCoreApplication::sendPostedEvents();
    return 0;
}
