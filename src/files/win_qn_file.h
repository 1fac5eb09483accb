#pragma once

// The file classes that carry a whole structure: a document is read into a structure record and written from
// one through ReadContents and WriteContents, which the document classes give.
#include "files/qn_file.h"

#include <functional>

class CQNException;
struct StructureRec;
struct DocFileInfoRec;

class CWinQNFile : public CQNFile {
public:
    explicit CWinQNFile(int fileType = 1);

    // Reads the open document into `target` and rebuilds its model. The document is read into a record of its
    // own first, so any failure leaves `target` exactly as it was. On success `target` keeps its GUID and
    // file-cache entry and takes everything else from the document. A document that cannot be read (a CQNXFile
    // exception of the header, the map or a record, or a CQNXMFC for a file whose bytes cannot be read) closes the
    // file, is reported (ReportFailure) and gives false; other exceptions pass to the caller.
    virtual bool ReadDocument(StructureRec* target, DocFileInfoRec* info, void* arg = nullptr);
    // Writes `source` into the open, empty file. A file error (the framework's, such as a full disc, or one of our
    // own) is reported through the failure reporter and gives false; the file then holds a partial document
    // without a map, which the caller aborts. Any other failure (memory) is thrown.
    virtual bool WriteDocument(const StructureRec* source, void* arg = nullptr);

    // ReadDocument for a caller that reports failures itself: the CQNXFile exception, or the CQNXMFC that carries
    // a read error of the file, is thrown after the file is closed.
    void ReadDocumentOrThrow(StructureRec* target, DocFileInfoRec* info, void* arg = nullptr);
    // How the reader and the writer report a document they cannot handle; without one the exception reports
    // itself (the alert).
    void SetFailureReporter(std::function<void(CQNException&)> reporter) { failureReporter_ = std::move(reporter); }

    // The record being read into while ReadContents runs, and the one being written.
    StructureRec* ReadTarget() const { return readTarget_; }
    void SetReadTarget(StructureRec* target) { readTarget_ = target; }
    const StructureRec* WriteSource() const { return writeSource_; }
    void SetWriteSource(const StructureRec* source) { writeSource_ = source; }
    DocFileInfoRec* FileInfo() const { return fileInfo_; }
    void SetFileInfo(DocFileInfoRec* info) { fileInfo_ = info; }

protected:
    void ReportFailure(CQNException& error);

private:
    std::function<void(CQNException&)> failureReporter_;

    StructureRec* readTarget_ = nullptr;
    const StructureRec* writeSource_ = nullptr;
    DocFileInfoRec* fileInfo_ = nullptr;
};
