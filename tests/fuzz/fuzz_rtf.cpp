// Feeds arbitrary bytes to the notes' RTF reader as a file's bytes, then writes the document back and reads that
// again. Any crash or sanitizer report is a fault, and so is RTF of our own that does not read back to the same
// RTF: the writer's output must be a fixed point of reading and writing.
#include "ui/rtf_codec.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.startsWith("{\\rtf"))
        bytes.prepend("{\\rtf1 ");
    QTextDocument read;
    if (!RtfCodec::Read(QString::fromLatin1(bytes), read, true))
        std::abort();
    const QString written = RtfCodec::Write(read);
    QTextDocument again;
    if (!RtfCodec::Read(written, again))
        std::abort();
    if (RtfCodec::Write(again) != written) {
        std::fprintf(stderr, "written RTF reads back differently:\n%s\n", qPrintable(written));
        std::abort();
    }
    return 0;
}
