#include "app/win_qn_doc.h"

#include "app/app_exceptions.h"
#include "app/create_document.h"
#include "app/crystal_sync_data.h"
#include "app/doc_template.h"
#include "app/doc_wnd.h"
#include "app/document_icon.h"
#include "app/report_caught.h"
#include "core/app_messages.h"
#include "core/exception.h"
#include "core/message.h"
#include "core/status.h"
#include "files/crystal_file.h"
#include "files/file_cache.h"
#include "files/file_type_detection.h"
#include "files/file_types.h"
#include "files/legacy_crystal_file.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform/system/framework_exception.h"
#include "ui/scoped_flag.h"

#include <QFileInfo>

#include <utility>

CWinQNDoc::CWinQNDoc(CQNDocTemplate* docTemplate)
    : template_(docTemplate)
    , structure_(std::make_unique<StructureRec>())
    , fileInfo_(std::make_unique<DocFileInfoRec>())
{
}

CWinQNDoc::~CWinQNDoc() = default;

void CWinQNDoc::SetTitle(const QString& title)
{
    title_ = title;
    if (frame_)
        frame_->UpdateFrameTitle();
}

void CWinQNDoc::SetPathName(const QString& path)
{
    QString title = sourceName_;
    if (title.isEmpty())
        title = QFileInfo(path).completeBaseName();
    if (title.isEmpty())
        title = LoadResString(StringIds::kUntitled);
    SetTitle(title);
    path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void CWinQNDoc::SetFrame(CQNDocWnd* frame)
{
    frame_ = frame;
    TakeFrameGuid();
}

void CWinQNDoc::TakeFrameGuid()
{
    structure_->guid = frame_ ? frame_->Guid() : CUuid();
    structure_->title.clear();
}

bool CWinQNDoc::OnNewDocument()
{
    // Resetting leaves the record without identity; it stays the window's.
    structure_->Reset(true);
    TakeFrameGuid();
    structure_->isMolecule = template_ && template_->Kind() == QNFileType::kMolecule ? 1 : 0;
    path_.clear();
    modified_ = false;
    // A window that already shows the document drops the picture of what it held, measures the empty structure
    // with its ruler at once and tells the program; one that does not yet is told by the template once it does.
    if (IsShownByFrame())
        frame_->UpdateDisplay(CQNDocWnd::kRedrawRendered, 1, 0, CQNDocWnd::kUpdateNewModel);
    return true;
}

bool CWinQNDoc::IsShownByFrame() const
{
    return frame_ && frame_->GetActiveDocument() == this;
}

void CWinQNDoc::ShowReadStructure() const
{
    // A window that does not show the document yet draws it, and tells the program, when it takes it.
    if (IsShownByFrame())
        frame_->UpdateDisplay(CQNDocWnd::kRedrawRendered, 1, 0, CQNDocWnd::kUpdateNewModel);
    // Windows linked to this one showed the structure it had before: their sessions end.
    if (frame_)
        CQNMsgTarget(frame_, QNMsgCrystalSyncAction, CrystalSyncData::kTerm, 0).Send(CQNMessage::kSync);
}

void CWinQNDoc::SendDocWndModified() const
{
    // A document its window does not show yet is announced by the template once the window takes it: heard now,
    // the window would still show nothing or the document before.
    if (IsShownByFrame())
        CQNMsgGeneral(QNMsgDocWndModified, reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()), 0, true)
            .Send(CQNMessage::kSync);
}

bool CWinQNDoc::OnOpenDocument(const QString& path, int type, int dataset)
{
    CScopedFlag opening(opening_);
    if (type == 0)
        type = DetectCrystalFileType(path, true);
    if (type == 0) {
        ReportDocumentError(
            std::make_exception_ptr(CQNXFileUnsupportedType(kExceptionMessage, 0, 65, qUtf16Printable(path))), path);
        return false;
    }
    return LoadFile(type, path, true, dataset);
}

bool CWinQNDoc::LoadFile(int type, const QString& path, bool useGivenPath, int dataset, CQNFile* shared)
{
    std::optional<CQNXFileUnsortedAtoms> repairNotice;
    {
        CScopedFlag loading(loading_);
        if (!ReadFile(type, path, useGivenPath, dataset, shared, repairNotice))
            return false;
    }
    try {
        ShowReadStructure();
    } catch (...) {
        ReportDocumentError(std::current_exception(), path);
        return false;
    }
    // A crystal the reader had to repair opens; the user hears about it once, over its picture.
    if (repairNotice)
        repairNotice->ReportException();
    return true;
}

bool CWinQNDoc::ReadFile(int type, const QString& path, bool useGivenPath, int dataset, CQNFile* shared,
    std::optional<CQNXFileUnsortedAtoms>& repairNotice)
{
    // A subtitle left over the picture spoke of the structure this read replaces.
    ClearStatusSubtitle(true);
    std::unique_ptr<CQNFile> own;
    CQNFile* file = shared && shared->GetFileType() == type ? shared : nullptr;
    if (!file) {
        own = CreateCrystalFile(type);
        file = own.get();
    }
    auto* reader = dynamic_cast<CQNCrystalFile*>(file);
    if (!reader) {
        CQNXFileNotCreated(kExceptionMessage, 0, 82).ReportException();
        return false;
    }
    bool done = false;
    try {
        CFileException error(path, 0);
        if (!reader->IsOpen()
            && !reader->Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
            throw new CFileException(error);
        // The reader fills a record of its own and hands it over only when the whole document was read, so a
        // failure leaves the open structure as it was.
        auto info = std::make_unique<DocFileInfoRec>();
        int index = dataset;
        // A document the reader cannot read is reported by the reader, naming the file, and opens nothing.
        struct ReporterScope {
            CQNCrystalFile* reader;
            ~ReporterScope() { reader->SetFailureReporter(nullptr); }
        } reporterScope{reader};
        reader->SetFailureReporter([&path](CQNException& failure) { ReportDocumentError(failure, path); });
        if (!reader->ReadDocument(structure_.get(), info.get(), &index)) {
            if (own && own->IsOpen())
                own->Abort();
            return false;
        }
        fileInfo_ = std::move(info);
        sourceName_ = IsCacheFilePath(reader->GetFilePath()) ? title_ : reader->GetFileTitle();
        FinishLoad(useGivenPath ? path : path_);
        // The document moves to the template of what it now holds; it keeps the file's name as its title.
        ChangeDocType(type, false);
        repairNotice = reader->RepairNotice();
        done = true;
    } catch (...) {
        ReportDocumentError(std::current_exception(), path);
    }
    if (own && own->IsOpen())
        own->Abort();
    return done;
}

bool CWinQNDoc::LoadFromCacheEntry(CFileCacheEntry& entry)
{
    const int type = entry.GetFileType();
    const StructureRec* model = entry.GetModel();
    if (!model)
        return LoadFile(type, entry.GetPath(false), false);
    ClearStatusSubtitle(true);
    try {
        {
            CScopedFlag loading(loading_);
            // The copy is made whole in a record of its own before anything changes, so that running out of
            // memory half-way leaves the open structure as it was; the document's record then takes it over, with
            // its identity, so that the window's views keep pointing at it.
            const CUuid identity = structure_->guid;
            auto info = std::make_unique<DocFileInfoRec>();
            StructureRec copy(model);
            structure_->TakeFrom(copy);
            structure_->guid = identity;
            fileInfo_ = std::move(info);
            const QString path = entry.GetPath(true);
            sourceName_ = IsCacheFilePath(path) ? title_ : QFileInfo(path).completeBaseName();
            FinishLoad(path_);
            ChangeDocType(type, false);
        }
        ShowReadStructure();
        return true;
    } catch (...) {
        ReportCaughtException(std::current_exception(), kExceptionMessage);
        return false;
    }
}

void CWinQNDoc::ChangeDocType(int type, bool notify)
{
    CQNDocTemplate* target = GetTemplateForType(type, structure_ && structure_->isMolecule);
    if (!target || target == template_ || !template_ || !template_->MoveDocument(this, *target))
        return;
    template_ = target;
    // The window wears the icon of the kind of document it now shows.
    if (frame_)
        SetTemplateIcon(frame_, template_);
    if (notify)
        template_->SetDefaultTitle(this);
}

void CWinQNDoc::FinishLoad(const QString& path)
{
    if (!path.isEmpty())
        SetPathName(path);
    TakeFrameGuid();
    // A molecule has no cell to show, whatever its file kept.
    if (structure_->isMolecule)
        structure_->display.showUnitCell = 0;
    // A structure still waiting for its rebuild gets its metric from the rebuild.
    if (!structure_->updatePending)
        ComputeMetricTensor(structure_.get());
    modified_ = false;
    // The panes and palettes of the window that shows this document refresh from it; the others stay.
    CQNMsgGeneral(QNMsgDatasetRead, reinterpret_cast<LPARAM>(this), 0, false).Send(CQNMessage::kSync);
    // The ruler's new scale, the fresh render and the news of the change all come once, with the display update
    // that follows every read (ShowReadStructure): told here, a palette would read the window before it shows this
    // document (a direct open hands it over only after the read) and show the structure the window still draws.
}

bool CWinQNDoc::OnSaveDocument(const QString& path)
{
    CScopedFlag saving(saving_);
    const int type = structure_->isMolecule ? QNFileType::kMolecule : QNFileType::kCrystal;
    CQNCrystalFile file(type);
    try {
        CFileException error(path, 0);
        // A file created with truncation is written beside the old one and replaces it on Close.
        if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary, &error))
            throw new CFileException(error);
        // The writer has reported its own failure.
        if (!file.WriteDocument(structure_.get())) {
            file.Abort();
            return false;
        }
        file.Close();
    } catch (...) {
        file.Abort();
        ReportCaughtException(std::current_exception(), kExceptionMessage);
        return false;
    }
    modified_ = false;
    return true;
}

bool CWinQNDoc::DoSave(const QString& path)
{
    if (path.isEmpty()) {
        // Without a name nothing is written: a document with changes, or without a file, is not saved this way,
        // and one whose file already holds it needs no writing.
        if (modified_ || path_.isEmpty())
            return false;
    } else {
        if (!OnSaveDocument(path))
            return false;
        SetPathName(path);
    }
    if (frame_)
        frame_->SendMessage(QNMsgCacheFile, 0, 0);
    return true;
}

bool CWinQNDoc::Revert()
{
    if (path_.isEmpty())
        return false;
    return OnOpenDocument(path_);
}

void CWinQNDoc::OnCloseDocument()
{
    closing_ = true;
}
