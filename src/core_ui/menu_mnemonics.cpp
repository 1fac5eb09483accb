#include "core_ui/menu_mnemonics.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace {

// Whether the item's text marks `key` (upper case) as its mnemonic, read as the menu itself reads it.
bool HasMnemonic(const QAction* item, QChar key)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(item->text());
    return !mnemonic.isEmpty() && (mnemonic[0].toCombined() & 0xffff) == key.unicode();
}

// The key an open menu takes as a mnemonic: one character, alone or with Alt or Shift.
bool IsMnemonicKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return key.text().size() == 1
        && (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier || modifiers == Qt::ShiftModifier);
}

class CMnemonicFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress || !IsMnemonicKey(*static_cast<QKeyEvent*>(event)))
            return false;
        const QChar key = static_cast<QKeyEvent*>(event)->text().at(0).toUpper();
        QAction* enabled = nullptr;
        int enabledCount = 0;
        bool disabledShareIt = false;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible() || !HasMnemonic(item, key))
                continue;
            if (item->isEnabled()) {
                enabled = item;
                ++enabledCount;
            } else {
                disabledShareIt = true;
            }
        }
        if (enabledCount != 1 || !disabledShareIt)
            return false;
        // Chosen as Return chooses the highlighted item: a command runs and the menus close, a submenu opens.
        menu->setActiveAction(enabled);
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &choose);
        return true;
    }
};

} // namespace

void LetMnemonicsPassOverDisabledItems(QMenu* menu)
{
    if (menu)
        menu->installEventFilter(new CMnemonicFilter(menu));
}
