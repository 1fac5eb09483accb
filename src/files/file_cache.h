#pragma once

// The files a structure window has shown or may show next: per file its path, the last view rectangle, its
// type, the model once loaded and a preview picture. An entry lives while anything holds it; once abandoned
// it reports its file as missing and loads no more previews. Every entry operation holds the entry's own
// (recursive) lock, so documents and windows may share an entry.
#include "core/mutex.h"
#include "core/qn_rect.h"
#include "files/preview_image.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct StructureRec;

// What holds a cache: asked for its identifier when it abandons its entries.
class IFileCacheOwner {
public:
    virtual ~IFileCacheOwner();
    virtual intptr_t CacheOwnerId() const = 0;
};

// The picture an open structure window shows of the document at a path, fitted into 512 x 512; installed by
// the structure windows. Null when no window shows the path.
using DocumentPreviewSource = std::unique_ptr<CPreviewImage> (*)(const QString& path);
void SetDocumentPreviewSource(DocumentPreviewSource source);
// The picture of the structure window that shows `structure`, fitted into 512 x 512; installed by the structure
// windows. Null when no window shows it.
using StructurePreviewSource = std::unique_ptr<CPreviewImage> (*)(const StructureRec* structure);
void SetStructurePreviewSource(StructurePreviewSource source);

class CFileCacheEntry {
public:
    CFileCacheEntry(IFileCacheOwner* owner, const QString& path);
    CFileCacheEntry(const CFileCacheEntry&) = delete;
    CFileCacheEntry& operator=(const CFileCacheEntry&) = delete;
    ~CFileCacheEntry();

    // Whether the file exists (tested again until it is found missing once) and the entry is not abandoned.
    bool FileExists();
    // The path; without evenIfMissing empty when FileExists is false.
    QString GetPath(bool evenIfMissing);
    // The type (QNFileType): from the model when one is loaded, else detected from the file once it is known.
    int GetFileType();
    void SetFileType(int type);
    // The model loaded for the entry, or null; not owned.
    StructureRec* GetModel();
    void SetModel(StructureRec* model);
    void GetViewState(CQNRect& out);
    void SetViewState(const CQNRect& view);

    // A copy of the preview, owned by the caller, or null. A missing preview is looked for first in the
    // file's PRVW record (once), then in the window that shows the document.
    std::unique_ptr<CPreviewImage> GetPreview();
    // With a picture: the preview, taken from a document window or from the file. Null forgets the preview
    // and lets the file be read again.
    void SetPreview(std::unique_ptr<CPreviewImage> image, bool fromDocument);
    bool LoadPreviewFromFile();
    bool LoadPreviewFromDocument();

    void Abandon();
    bool IsAbandoned();
    IFileCacheOwner* Owner() const { return owner_; }

private:
    IFileCacheOwner* owner_;
    QString path_;
    CQNRect viewRect_;
    bool abandoned_ = false;
    bool previewFromDocument_ = false;
    bool filePreviewPossible_ = true;
    CQNThreadMutex lock_;
    int fileType_ = 0;
    StructureRec* model_ = nullptr;
    std::unique_ptr<CPreviewImage> preview_;
    bool exists_ = true;
};

// The cache of one structure window.
class CFileCache {
public:
    explicit CFileCache(IFileCacheOwner* owner);

    std::shared_ptr<CFileCacheEntry> AddEntry(const QString& path);
    // The entry of a path (compared as the file system would, here with case), or null.
    std::shared_ptr<CFileCacheEntry> FindEntry(const QString& path) const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The entry added last, or null.
    std::shared_ptr<CFileCacheEntry> Newest() const;
    // Takes the entry added last out of the list (null when empty), to go onto another list with Add.
    std::shared_ptr<CFileCacheEntry> TakeNewest();
    void Add(std::shared_ptr<CFileCacheEntry> entry);

    // The window goes: every entry is abandoned, the windows hear "CacheUpdated" with the owner's identifier
    // (only when there were entries), and the list is emptied. Entries still held elsewhere stay valid.
    void AbandonAll();

private:
    IFileCacheOwner* owner_;
    std::vector<std::shared_ptr<CFileCacheEntry>> entries_;
};

// An application-wide service with a busy counter. This program creates none: GetAppService always answers
// null, and its callers test for that.
class CAppService {
public:
    // Release lowers the counter (not below 0), otherwise it is raised; returns whether the service is idle.
    bool SetBusy(bool release);
    bool IsIdle();

private:
    CQNThreadMutex lock_;
    int busy_ = 0;
};

CAppService* GetAppService(int kind);

// The preview a document is written with: the picture of the structure's file-cache entry when it gives one,
// else what the caller set on the file, else the picture of the window that shows the structure.
DocumentPreview PreviewForWriting(const CQNCrystalFile& file, const StructureRec& s);
