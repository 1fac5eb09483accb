#pragma once

class QMenu;

// In an open menu, the key of an item's mnemonic chooses that item only when no other item shares the key;
// otherwise it just moves the highlight to the next item with it. Items that are shown but disabled (commands
// this edition does not offer) would take the key away from the one item the user can choose: "Export &XYZ
// File..." left File > E&xit unreachable by Alt+F, X. With this, a key shared only with disabled items chooses
// the enabled item, as if the disabled ones had no mnemonic; among several enabled items the key still moves
// the highlight. Applies to the menu's later items too.
void LetMnemonicsPassOverDisabledItems(QMenu* menu);
