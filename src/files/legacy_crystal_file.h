#pragma once

// The file classes beside the current document: documents older than version 5, which are recognised and
// refused, and the preview reader, which reads only a document's PRVW picture. The factory makes the file
// object for a detected type.
#include "files/crystal_file.h"
#include "files/legacy_file_exceptions.h"
#include "files/preview_image.h"

#include <memory>

// A document older than version 5. Its header is read far enough to name its version; its contents are
// refused with CQNXFileViewerCantRead, and nothing is ever written.
class CQNCrystalFilePre5 : public CQNCrystalFile {
public:
    explicit CQNCrystalFilePre5(int fileType = 6);

    bool IsOldFormat() const override;
    // Magic "QNDF" or "QNMF" at offset 4 and the version text at offset 80; no record map.
    void ReadHeader(uint32_t& magic, QString& versionText) override;
    void ReadContents(void* arg) override;
    void WriteContents(void* arg) override;
    // Such documents cannot hand over their atoms: reports CQNXFilePre5CantPlaceMol and gives false.
    bool ReadMoleculeAtomCount(int& count) override;
    // Rectangles of these files are stored left, top, right, bottom.
    void ReadRect(CQNRect& rect) override;
};

// Opens a document only for its preview picture.
class CQNCrystalFilePreview : public CQNCrystalFileBase {
public:
    using CQNCrystalFileBase::CQNCrystalFileBase;

    void ReadContents(void*) override { }
    void WriteContents(void*) override { }
};

// The file object for a file-type code: a document for 1, 2, 4 and 5 (the reader refuses 4 and 5), a pre-5
// document for 6 and 7, none for anything else.
std::unique_ptr<CQNFile> CreateCrystalFile(int type);
