#pragma once

// The file association dialog: the rows of a CFileAssociationModel in a list with check boxes, buttons that
// check all, check the defaults or clear all, OK and Cancel. It can be made taller, not wider or narrower,
// and never shorter than five rows of the list.
#include "app/file_association.h"

#include <QDialog>

#include <optional>

class QTableWidget;

class CFileAssociation : public QDialog {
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

    explicit CFileAssociation(CFileAssociationModel& model, QWidget* parent = nullptr);

    // The control with one of the ids above, or null.
    QWidget* Control(int id) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refill();
    void TakeChecks();

    CFileAssociationModel& model_;
    QTableWidget* list_;
    bool filling_ = false;
};

// Shows the dialog for the registrable types with `types` checked (null: the types whose default handler the
// program is); the checked types on OK, nothing on Cancel.
std::optional<std::vector<int>> AskFileTypesInDialog(
    const std::vector<int>* types, const std::function<bool(int kind)>& isDefaultHandler);
