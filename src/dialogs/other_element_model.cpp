#include "dialogs/other_element_model.h"

COtherPickerModel::COtherPickerModel()
{
    GetAllElementCodes(codes_);
    selected_ = codes_.empty() ? -1 : 0;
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
    const bool valid = selected_ >= 0 && selected_ < static_cast<int>(codes_.size());
    picked_ = valid ? ElementSymbolText(codes_[static_cast<size_t>(selected_)]).trimmed() : QString();
}
