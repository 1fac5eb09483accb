#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// A QuickTime atom container: a tree of QT atoms (size, type, id, child count) under one root, held in
// big-endian bytes as QuickTime VR reads them from samples and sample descriptions.
class CQtAtomContainer {
public:
    static constexpr int kRoot = 0;

    CQtAtomContainer();

    // Adds a child atom after the existing ones. Id 0 asks for the smallest id not yet used by a sibling of the
    // same type. Returns the new atom's handle, for its own children.
    int Insert(int parent, uint32_t type, uint32_t id, const QByteArray& data = {});
    QByteArray Bytes() const;

private:
    struct Atom {
        uint32_t type = 0;
        uint32_t id = 0;
        QByteArray data;
        std::vector<int> children;
    };

    qsizetype AtomSize(int atom) const;
    void Write(int atom, QByteArray& out) const;

    std::vector<Atom> atoms_;
};
