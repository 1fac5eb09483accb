#pragma once

// The file association dialog: the rows of a CFileAssociationModel in a list with check boxes, buttons that
// check all, check the defaults or clear all, OK and Cancel. It can be made taller, not wider or narrower,
// and never shorter than five rows of the list.
#include "app/file_association.h"
#include "platform/messages/window.h"
#include "ui/sub_edit_list.h"

#include <QDialog>

#include <optional>

class CFileAssociation : public QDialog, public CWnd {
public:
    enum ControlId {
        kTypeListId = 1100,
        kCheckAllId = 1101,
        kCheckDefaultsId = 1102,
        kClearAllId = 1103,
        kOkId = 1,
        kCancelId = 2
    };
    static constexpr int kVisibleRows = 5;

    // The list of the types. It holds only the row count: every cell is asked of the model's row, in the model's
    // order; a click on a check box checks or clears the row in the model, and a click on a heading orders the
    // model's rows by that column.
    class CTypeList : public CSubEditList {
    public:
        CTypeList(CFileAssociationModel& model, QWidget* parent);

        bool IsCellEditable(int row, int column) override;
        bool IsColumnSortable(int column) const override;
        bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
        void SetSortColumn(int column, bool ascending) override;
        void CellValue(int row, int column, bool store, int* value) override;
        void CellText(int row, int column, bool store, QString& text) override;

    private:
        const FileAssociationItem* Row(int row) const;

        CFileAssociationModel& model_;
    };

    explicit CFileAssociation(CFileAssociationModel& model, QWidget* parent = nullptr);

    // The control with one of the ids above, or null.
    QWidget* Control(int id) const;
    CTypeList* TypeList() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitTypeList();

    CFileAssociationModel& model_;
    CTypeList* list_ = nullptr;
};

// Shows the dialog for the registrable types with `types` checked (null: the types whose default handler the
// program is); the checked types on OK, nothing on Cancel.
std::optional<std::vector<int>> AskFileTypesInDialog(
    const std::vector<int>* types, const std::function<bool(int kind)>& isDefaultHandler);
