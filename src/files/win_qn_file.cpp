#include "files/win_qn_file.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "core/status.h"
#include "files/doc_file_info.h"
#include "files/file_exceptions.h"
#include "model/structure_rec.h"

#include <utility>

namespace {

constexpr int kLineReadNotOpen = 1154;
constexpr int kLineReadFrameworkFailure = 1156;
constexpr int kLineWriteNotOpen = 1304;
constexpr int kLineWriteFrameworkFailure = 1329;

constexpr uint32_t kStatusReading = 1300;
constexpr uint32_t kStatusWriting = 1301;

} // namespace

CWinQNFile::CWinQNFile(int fileType)
    : CQNFile(fileType)
{
}

void CWinQNFile::ReportFailure(CQNException& error)
{
    if (failureReporter_)
        failureReporter_(error);
    else
        error.ReportException();
}

bool CWinQNFile::ReadDocument(StructureRec* target, DocFileInfoRec* info, void* arg)
{
    try {
        ReadDocumentOrThrow(target, info, arg);
        return true;
    } catch (CQNXFile& error) {
        Close();
        ReportFailure(error);
        return false;
    } catch (CQNXMFC& error) {
        Close();
        ReportFailure(error);
        return false;
    }
}

void CWinQNFile::ReadDocumentOrThrow(StructureRec* target, DocFileInfoRec* info, void* arg)
{
    if (!IsOpen() || !target) {
        Close();
        throw CQNXFileNotOpen(kExceptionMessage, 0, kLineReadNotOpen);
    }
    SetWarningCount(0);
    SetFileInfo(info);
    if (info)
        info->ResetForRead();

    // The document goes into a record of its own: a failure part-way leaves the caller's record as it was.
    // It carries the target's GUID, so that what the model asks of the window while it builds reaches the
    // target's window.
    StructureRec scratch;
    scratch.CopyGuid(*target);
    SetReadTarget(&scratch);
    try {
        CStatus status(kStatusReading);
        ReadContents(arg);
    } catch (const CQNXFile&) {
        SetReadTarget(nullptr);
        Close();
        throw;
    } catch (CFrameworkException* error) {
        // The file itself could not be read (an I/O error, or a file of the system that refuses to be read):
        // told in the system's own words, as a failure of the document.
        SetReadTarget(nullptr);
        Close();
        throw CQNXMFC(error, kExceptionMessage, kLineReadFrameworkFailure, true);
    } catch (...) {
        SetReadTarget(nullptr);
        throw;
    }
    SetReadTarget(nullptr);

    const CUuid guid = target->guid;
    CFileCacheEntry* const cacheEntry = target->cacheEntry;
    target->TakeFrom(scratch);
    target->guid = guid;
    target->cacheEntry = cacheEntry;
    CQNMsgGeneral(QNMsgStructureInitializedAsync, reinterpret_cast<LPARAM>(target), 0, true).Send(0);
}

bool CWinQNFile::WriteDocument(const StructureRec* source, void* arg)
{
    SetWriteSource(source);
    CStatus status(kStatusWriting);
    try {
        if (!IsOpen())
            throw CQNXFileNotOpen(kExceptionMessage, 0, kLineWriteNotOpen);
        WriteContents(arg);
        return true;
    } catch (CQNXFile& error) {
        ReportFailure(error);
    } catch (CFrameworkException* error) {
        // A full disc, for one: reported with the system's own words.
        CQNXMFC converted(error, kExceptionMessage, kLineWriteFrameworkFailure, true);
        ReportFailure(converted);
    }
    return false;
}
