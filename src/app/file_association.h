#pragma once

// The choice of the document types that the program is to handle by default: one row per registrable type
// with a check box, its short name, description and extensions, sortable by every column. Without widgets;
// the dialog (file_association_dialog.h) shows it.
#include "app/shell_doc_types.h"

#include <functional>
#include <vector>

struct FileAssociationItem {
    int fileType = 0;
    QString shortName; // the type word of the registry file-type id ("Crystal")
    QString description;
    QString extensions; // ".qndf; .crystal"
    bool isDefaultRow = false;
    bool checked = false;
};

class CFileAssociationModel {
public:
    enum Column { kDefaultColumn = 1, kFileTypeColumn = 2, kDescriptionColumn = 3, kExtensionsColumn = 4 };

    // `types`: the kinds to show checked; null checks those that `isDefaultHandler` names (the kinds whose
    // default handler the program is now).
    CFileAssociationModel(const std::vector<ShellDocType>& docTypes, const std::vector<int>* types,
        const std::function<bool(int kind)>& isDefaultHandler);

    const std::vector<FileAssociationItem>& Rows() const { return rows_; }
    void SetChecked(size_t row, bool checked);

    // Orders the rows by one column (stable): the check (unchecked first), or the short name, description or
    // extensions, case-sensitively; descending reverses it. Any other column leaves the order as it is.
    void Sort(int column, bool ascending);

    void CheckAll();
    void CheckDefaults();
    void ClearAll();

    // The checked types in display order: what OK hands back.
    std::vector<int> CheckedTypes() const;

private:
    std::vector<FileAssociationItem> rows_;
};
