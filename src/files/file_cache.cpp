/*
 * Keeps per-file state for structure windows and settles which preview picture a document is saved
 * with. A list hands out shared entries, and each entry works out its existence, type and preview
 * when asked and remembers the answers. Previews flow from the file, or failing that from a window
 * callback, through SetPreview into the entry, and leave as copies that PreviewForWriting encodes.
 * Entry methods call one another with the lock held, so that lock has to stay recursive. The
 * callbacks must be installed before windows can supply pictures.
 */
#include "files/file_cache.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "files/file_type_detection.h"
#include "files/file_types.h"
#include "files/legacy_crystal_file.h"
#include "model/structure_rec.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Both pointers are read without a lock, and while one is null its source is simply skipped.
DocumentPreviewSource gDocumentPreviewSource = nullptr;
StructurePreviewSource gStructurePreviewSource = nullptr;

} // namespace

IFileCacheOwner::~IFileCacheOwner() = default;

void SetDocumentPreviewSource(DocumentPreviewSource source)
{
    gDocumentPreviewSource = source;
}

void SetStructurePreviewSource(StructurePreviewSource source)
{
    gStructurePreviewSource = source;
}

CFileCacheEntry::CFileCacheEntry(IFileCacheOwner* owner, const QString& path)
    : owner_(owner)
    , path_(path)
{
}

CFileCacheEntry::~CFileCacheEntry() = default;

bool CFileCacheEntry::FileExists()
{
    CQNMutexLock hold(&lock_);
    // Missing is remembered: after one failed test the disk is not asked again, even if the file
    // reappears. Abandonment is kept apart and only masks the result.
    if (exists_)
        exists_ = !path_.isEmpty() && QFileInfo::exists(path_);
    return exists_ && !abandoned_;
}

QString CFileCacheEntry::GetPath(bool evenIfMissing)
{
    CQNMutexLock hold(&lock_);
    if (!evenIfMissing && !FileExists())
        return QString();
    return path_;
}

int CFileCacheEntry::GetFileType()
{
    CQNMutexLock hold(&lock_);
    // Only an unsettled type is worked out again, so a type detected once or set by SetFileType
    // stays. A loaded model decides even when the file is gone; with neither model nor file the
    // old value is returned.
    if (fileType_ == QNFileType::kNone || fileType_ == QNFileType::kCache) {
        if (model_) {
            fileType_ = model_->isMolecule ? QNFileType::kMolecule : QNFileType::kCrystal;
        } else if (FileExists()) {
            int type = DetectCrystalFileType(path_, false);
            if (type == QNFileType::kNone)
                type = DetectCrystalFileType(path_, true);
            fileType_ = type;
        }
    }
    return fileType_;
}

void CFileCacheEntry::SetFileType(int type)
{
    CQNMutexLock hold(&lock_);
    fileType_ = type;
}

StructureRec* CFileCacheEntry::GetModel()
{
    CQNMutexLock hold(&lock_);
    // The lock covers the pointer only, not the model's lifetime after return.
    return model_;
}

void CFileCacheEntry::SetModel(StructureRec* model)
{
    CQNMutexLock hold(&lock_);
    model_ = model;
}

void CFileCacheEntry::GetViewState(CQNRect& out)
{
    CQNMutexLock hold(&lock_);
    out = viewRect_;
}

void CFileCacheEntry::SetViewState(const CQNRect& view)
{
    CQNMutexLock hold(&lock_);
    viewRect_ = view;
}

std::unique_ptr<CPreviewImage> CFileCacheEntry::GetPreview()
{
    CQNMutexLock hold(&lock_);
    // For a file without a picture, the first call reads it, gets false and clears the flag; later
    // calls skip the disk and ask only the window source, until SetPreview with null sets the flag
    // again.
    if ((!preview_ || previewFromDocument_) && filePreviewPossible_)
        filePreviewPossible_ = LoadPreviewFromFile();
    if (!preview_)
        LoadPreviewFromDocument();
    return preview_ ? preview_->Clone() : nullptr;
}

void CFileCacheEntry::SetPreview(std::unique_ptr<CPreviewImage> image, bool fromDocument)
{
    CQNMutexLock hold(&lock_);
    if (image) {
        preview_ = std::move(image);
        previewFromDocument_ = fromDocument;
        // A window's picture also stops further file reads, so GetPreview keeps it.
        filePreviewPossible_ = !fromDocument;
    } else {
        preview_.reset();
        previewFromDocument_ = false;
        filePreviewPossible_ = true;
    }
}

bool CFileCacheEntry::LoadPreviewFromFile()
{
    CQNMutexLock hold(&lock_);
    if (FileExists()) {
        CQNCrystalFilePreview file;
        if (file.Open(path_, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            std::unique_ptr<CPreviewImage> picture = file.ReadPreviewImage();
            file.Close();
            if (picture)
                SetPreview(std::move(picture), false);
        }
    }
    // Tells whether the entry holds a preview at all, which may be an earlier one that this call
    // left in place.
    return preview_ != nullptr;
}

bool CFileCacheEntry::LoadPreviewFromDocument()
{
    CQNMutexLock hold(&lock_);
    if (FileExists() && gDocumentPreviewSource) {
        // The callback runs with this entry's lock held, so it must not wait for another thread
        // that needs the entry.
        if (std::unique_ptr<CPreviewImage> picture = gDocumentPreviewSource(path_))
            SetPreview(std::move(picture), true);
    }
    return preview_ != nullptr;
}

void CFileCacheEntry::Abandon()
{
    CQNMutexLock hold(&lock_);
    abandoned_ = true;
}

bool CFileCacheEntry::IsAbandoned()
{
    CQNMutexLock hold(&lock_);
    return abandoned_;
}

CFileCache::CFileCache(IFileCacheOwner* owner)
    : owner_(owner)
{
}

std::shared_ptr<CFileCacheEntry> CFileCache::AddEntry(const QString& path)
{
    entries_.push_back(std::make_shared<CFileCacheEntry>(owner_, path));
    return entries_.back();
}

std::shared_ptr<CFileCacheEntry> CFileCache::Newest() const
{
    return entries_.empty() ? nullptr : entries_.back();
}

std::shared_ptr<CFileCacheEntry> CFileCache::TakeNewest()
{
    if (entries_.empty())
        return nullptr;
    // The entry keeps the owner it was created with, whichever list it joins next.
    std::shared_ptr<CFileCacheEntry> entry = std::move(entries_.back());
    entries_.pop_back();
    return entry;
}

void CFileCache::Add(std::shared_ptr<CFileCacheEntry> entry)
{
    if (entry)
        entries_.push_back(std::move(entry));
}

std::shared_ptr<CFileCacheEntry> CFileCache::FindEntry(const QString& path) const
{
    // Asks for the path even if missing, so entries of deleted files still match. AddEntry does
    // not check for duplicates; the oldest match wins.
    const auto it = std::find_if(
        entries_.begin(), entries_.end(), [&path](const auto& entry) { return entry->GetPath(true) == path; });
    return it != entries_.end() ? *it : nullptr;
}

void CFileCache::AbandonAll()
{
    const bool hadEntries = !entries_.empty();
    intptr_t ownerId = 0;
    if (hadEntries) {
        // The owner is called here, so it must still be alive.
        IFileCacheOwner* owner = entries_.front()->Owner();
        ownerId = owner ? owner->CacheOwnerId() : 0;
    }
    // Entries are abandoned before the message goes out, so a receiver that queries one already
    // sees it as missing.
    for (const auto& entry : entries_)
        entry->Abandon();
    if (hadEntries) {
        CQNMsgGeneral message(QNMsgCacheUpdatedAsync, LPARAM(ownerId), 0, false);
        message.SetStopAfterFirst(false);
        message.Send(CQNMessage::kAsBuilt);
    }
    entries_.clear();
}

bool CAppService::SetBusy(bool release)
{
    CQNMutexLock hold(&lock_);
    if (release)
        busy_ = std::max(busy_ - 1, 0);
    else
        ++busy_;
    // Reports the state after the change: from 2, one release gives 1 and false, the next gives 0
    // and true.
    return busy_ < 1;
}

bool CAppService::IsIdle()
{
    CQNMutexLock hold(&lock_);
    return busy_ < 1;
}

CAppService* GetAppService(int)
{
    return nullptr;
}

DocumentPreview PreviewForWriting(const CQNCrystalFile& file, const StructureRec& s)
{
    // The cached picture, when there is one, is the document's preview: one that cannot be encoded leaves the
    // document without a preview rather than with another picture.
    if (s.cacheEntry) {
        if (const std::unique_ptr<CPreviewImage> picture = s.cacheEntry->GetPreview())
            return EncodeDocumentPreview(*picture);
    }
    // Without a window source this returns the file's own preview even when it is empty.
    if (!file.Preview().jpeg.isEmpty() || !gStructurePreviewSource)
        return file.Preview();
    const std::unique_ptr<CPreviewImage> shown = gStructurePreviewSource(&s);
    return shown ? EncodeDocumentPreview(*shown) : DocumentPreview();
}
