/*
 * Lists the elements by symbol and keeps the chosen one.
 */
#include "dialogs/other_element_model.h"

COtherPickerModel::COtherPickerModel()
{
    GetAllElementCodes(codes_);
    // Without any codes selected_ keeps its default value.
    if (!codes_.empty())
        selected_ = codes_.front();
}

QStringList COtherPickerModel::Items() const
{
    QStringList items;
    for (QNTypes::CQNElement element : codes_)
        items << ElementSymbolText(element).trimmed();
    return items;
}

void COtherPickerModel::Accept()
{
    // Set only here, so picked_ stays empty until OK.
    picked_ = ElementSymbolText(selected_).trimmed();
}
