#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One registrable document type as the desktop sees it.
struct ShellDocType {
    int kind = 0;
    QString progId; // the registry file-type id without version suffix ("RorEV.Crystal")
    QString typeWord; // its part after the last dot ("Crystal")
    QString description; // "VelmoraWorks Crystal File"
    QStringList extensions; // without dots ("qndf", "crystal")
    QString mimeType; // "application/x-lumenic-crystal"
    std::vector<QByteArray> magics; // the first bytes of a document of the type
    uint32_t iconId = 0; // the picture file managers show on a document of the type (":/icons/<id>.png")
    QString iconName; // its name in the icon theme ("lumenic-crystal")
    bool isDefaultRow = false; // one of the "&" types
};

// The registrable rows of the document-type table, in table order.
std::vector<ShellDocType> RegistrableDocTypes();
