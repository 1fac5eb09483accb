#pragma once

#include "platform/command_names.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;

// The Minerals menu: the example documents of the examples folder, each folder a submenu, each item a command
// id from kFirstExampleId on.
class CExamplesMenu {
public:
    static constexpr uint32_t kFirstExampleId = CommandIds::kExampleFirst;
    static constexpr uint32_t kLastExampleId = CommandIds::kExampleLast;
    static constexpr uint32_t kPopupTitleStringId = 1020;
    static constexpr uint32_t kPlaceholderStringId = 1021;

    struct Entry {
        QString title; // the file's title, or the folder's name
        uint32_t id = 0; // the item's command id; 0 for a folder
        std::vector<Entry> entries; // a folder's entries
    };

    // Fills the menu from `folder` (the examples folder), walking its subfolders; ids count on from `firstId`.
    // A document is a file whose extension is exactly ".qnmf" or ".qndf"; a folder without documents gives no
    // submenu, and a folder reached again through links is not walked twice. Returns the number of items.
    int Build(const QString& folder, uint32_t firstId = kFirstExampleId);

    const std::vector<Entry>& Entries() const { return entries_; }
    uint32_t NextFreeId() const { return nextId_; }
    // The document of an example id; empty for ids that are none, or lie beyond the examples' range.
    QString PathOf(uint32_t id) const;

    // Adds the entries to `popup` (submenus for folders); `bind` gets each item with its id, to make it a command
    // of the menu's window. Without entries the popup gets the disabled placeholder "Error loading examples".
    void AddTo(QMenu* popup, const std::function<void(QAction* item, uint32_t id)>& bind) const;

private:
    int Walk(const QString& folder, std::vector<Entry>& into, std::vector<QString>& visiting);

    std::vector<Entry> entries_;
    std::map<uint32_t, QString> paths_;
    uint32_t nextId_ = kFirstExampleId;
};
