#include "dialogs/percent_columns.h"

#include <QHeaderView>
#include <QLayout>
#include <QTableView>

void SetPercentColumnWidths(QTableView* list, int columns, const std::function<int(int)>& percentOf)
{
    // The client width is known once the dialog has placed the list.
    if (QWidget* dialog = list->window(); dialog && dialog->layout())
        dialog->layout()->activate();
    // The viewport takes its size only when the list is shown; the room inside the list's frame is what it gets.
    const int client = list->maximumViewportSize().width();
    for (int column = 0; column < columns; ++column)
        list->horizontalHeader()->resizeSection(column, client * percentOf(column) / 100);
}
