#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CQNDocWnd;
class CWinQNDoc;

// The document template of one document kind (crystal 1001, molecule 1002): it makes the documents of its kind,
// gives each the frame it is shown in, and turns its document string into file-dialog filters.
//
// The frame a document gets comes from the frame factory; the structure window installs its own. The template
// owns its documents; a document ends with its frame.
class CQNDocTemplate {
public:
    // Makes the frame for a document; `show` says whether it is shown at once.
    using FrameFactory = std::function<CQNDocWnd*(CWinQNDoc* document, bool show)>;
    // Document string parts.
    enum DocStringIndex {
        kWindowTitle,
        kDocName,
        kFileNewName,
        kFilterName,
        kFilterExt,
        kRegFileTypeId,
        kRegFileTypeName
    };

    CQNDocTemplate(uint32_t resourceId, int kind);
    ~CQNDocTemplate();

    uint32_t ResourceId() const { return resourceId_; }
    int Kind() const { return kind_; }

    // A part of the document string; the filter extension is its first extension only (".qndf").
    QString GetDocString(int index) const;
    // Every extension of the document string (".qndf;.crystal").
    bool GetFullExtensionList(QString& out) const;
    // The patterns of the template's extensions ("*.qndf", "*.crystal").
    QStringList FilterPatterns() const;
    // "name|*.ext1;*.ext2|", plus the all-files entry and the closing "|" when asked; the number of entries.
    int BuildFilter(QString& out, bool addAllFiles, bool terminate) const;
    // The template's document name ("New Crystal"), else "Untitled"; without that string in the table the
    // resource failure is thrown (CResourceException).
    void SetDefaultTitle(CWinQNDoc* document) const;

    // Opens dataset `dataset` of `path` (type 0: detected) or, with no path, makes a new document (while the
    // direct-open flag is set, it is left as made, with its default title). The main window takes the document
    // while it shows nothing; otherwise the document gets a frame of its own, shown when `makeVisible`. A failure
    // is reported once, leaves every open document as it was and returns null; what the making of a frame throws
    // passes on, the new document gone first.
    CWinQNDoc* OpenDocumentFile(const QString& path, bool makeVisible, int type = 0, int dataset = 0);
    // Ends a document and its frame's hold on it.
    void CloseDocument(CWinQNDoc* document);
    // Hands one of this template's documents, still open, to `to`; false when this template does not hold it.
    bool MoveDocument(CWinQNDoc* document, CQNDocTemplate& to);
    const std::vector<std::unique_ptr<CWinQNDoc>>& Documents() const { return documents_; }

    static void SetFrameFactory(FrameFactory factory);
    // A new frame from the factory (the document frame base when none is installed); shown unless `show` is false,
    // and then shown on the screen by the first document that goes into it.
    static CQNDocWnd* CreateNewFrame(CWinQNDoc* document, bool show = true);

private:
    // Ends a document that did not open, and the frame made for it (null: none, or one lent that stays).
    void Abandon(CWinQNDoc* document, CQNDocWnd* madeFrame);

    uint32_t resourceId_;
    int kind_;
    std::vector<std::unique_ptr<CWinQNDoc>> documents_;
};

// The templates of the application, crystal first; made on first use.
std::vector<CQNDocTemplate*>& DocTemplates();
// The template of a kind (1 crystal, 2 molecule); null for other kinds.
CQNDocTemplate* FindDocTemplate(int kind);
// The template of a file type: the older crystal and molecule formats (6, 7) are crystals and molecules, any
// other type is the kind of its own number; null when there is none.
CQNDocTemplate* FindDocTemplateForFileType(int fileType);
// The template a document holding a file of this type belongs to: crystal formats to the crystal template,
// molecule formats to the molecule one, the text format to the third slot (which this program does not have);
// any other type to the molecule template for a molecule (`preferMolecule`), else to the crystal one.
CQNDocTemplate* GetTemplateForType(int fileType, bool preferMolecule);
// Ends every document and frame (at the end of the program).
void CloseAllDocuments();
