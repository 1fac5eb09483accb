#pragma once

#include "files/doc_file_info.h"
#include "files/document_exceptions.h"
#include "platform_ui/commands/cmd_target.h"

#include <QString>

#include <memory>
#include <optional>

struct StructureRec;
class CQNDocTemplate;
class CQNDocWnd;
class CFileCacheEntry;
class CQNFile;

// The document of one open structure: it owns the structure record every window reads and the reader's file
// information, reads and writes structure files through the file objects of the files module, and shows itself
// in exactly one document frame.
//
// A read that fails keeps the structure that was open; a save writes a new file beside the old one that takes
// its place only when complete, so a failed save keeps the old file.
class CWinQNDoc : public CCmdTarget {
public:
    explicit CWinQNDoc(CQNDocTemplate* docTemplate);
    ~CWinQNDoc() override;
    CWinQNDoc(const CWinQNDoc&) = delete;
    CWinQNDoc& operator=(const CWinQNDoc&) = delete;

    // Null while the document closes, so panes and dialogs stop using it.
    StructureRec* GetStructure() const { return closing_ ? nullptr : structure_.get(); }
    CQNDocWnd* GetFrame() const { return closing_ ? nullptr : frame_; }
    // The structure takes the frame's GUID (the nil GUID without a frame): through it the model's messages and
    // look-ups reach the window that shows the structure.
    void SetFrame(CQNDocWnd* frame);
    CQNDocTemplate* GetDocTemplate() const { return template_; }

    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title);
    const QString& GetPathName() const { return path_; }
    // The title becomes the dataset's display name, else the file title of the path, else "Untitled".
    void SetPathName(const QString& path);
    const QString& SourceName() const { return sourceName_; }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsLoading() const { return loading_; }
    // While a file is opened into the document (OnOpenDocument), as opposed to a load from the history.
    bool IsOpening() const { return opening_; }
    bool IsClosing() const { return closing_; }
    const DocFileInfoRec& FileInfo() const { return *fileInfo_; }
    // A new document made without being shown is marked embedded: it serves another program, not the user.
    bool IsEmbedded() const { return embedded_; }
    void SetEmbedded() { embedded_ = true; }

    // A new empty document of the template's kind.
    bool OnNewDocument();
    // Reads dataset `dataset` of `path` (type 0: detected). Failures are reported once; false keeps the open
    // structure, file information and name.
    bool OnOpenDocument(const QString& path, int type = 0, int dataset = 0);
    // Reads `path` into the document; with `useGivenPath` the document takes `path` as its own, else it keeps the
    // path it has (a history entry read again from its file is still the document the user opened).
    bool LoadFile(int type, const QString& path, bool useGivenPath = true, int dataset = 0, CQNFile* shared = nullptr);
    // Shows the model of a file-cache entry: a copy of the model it holds, or else the file at its path read
    // again. The document keeps its identity (the window's GUID); false keeps what is open.
    bool LoadFromCacheEntry(CFileCacheEntry& entry);
    // Writes the structure to `path`; failures are reported once and leave the file that was there.
    bool OnSaveDocument(const QString& path);
    // Saves to `path`, or to the document's own path when it is empty; the result is whether it was written.
    bool DoSave(const QString& path);
    // Reads the document's file again; a failed read keeps what is open.
    bool Revert();
    // Moves the document to the template of `type` (1 crystal, 2 molecule): nothing when there is none or it is
    // the document's own. With `notify` the document takes the new template's default title.
    void ChangeDocType(int type, bool notify);
    // Starts closing: accessors return null from here on.
    void OnCloseDocument();
    // Tells every window of the program that the structure of the document's window changed ("DocWndModified");
    // nothing without a window, nor while the window does not show this document yet.
    void SendDocWndModified() const;

private:
    // The read itself, while the document is marked as loading: the open structure changes only when the whole
    // document was read. A repair the reader made is handed back, to be told once the new structure shows.
    bool ReadFile(int type, const QString& path, bool useGivenPath, int dataset, CQNFile* shared,
        std::optional<CQNXFileUnsortedAtoms>& repairNotice);
    void FinishLoad(const QString& path);
    // After a read: the window that shows the document draws the new structure afresh and tells the program; the
    // window's synchronisation sessions end.
    void ShowReadStructure() const;
    bool IsShownByFrame() const;
    void TakeFrameGuid();

    CQNDocTemplate* template_;
    CQNDocWnd* frame_ = nullptr;
    std::unique_ptr<StructureRec> structure_;
    std::unique_ptr<DocFileInfoRec> fileInfo_;
    QString sourceName_;
    QString title_;
    QString path_;
    bool modified_ = false;
    bool loading_ = false;
    bool opening_ = false;
    bool embedded_ = false;
    bool saving_ = false;
    bool closing_ = false;
};
