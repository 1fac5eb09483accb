/*
 * Keeps the atoms in one vector and links them by index, so handles stay valid as it grows; Bytes
 * writes the tree depth first from the root.
 */
#include "platform_ui/video/qt_atom_container.h"

#include "platform_ui/video/byte_sink.h"

namespace {
// Size, type and id of 4 bytes each, 2 reserved, a 2-byte child count and 4 reserved.
constexpr qsizetype kAtomHeader = 20;
constexpr qsizetype kContainerHeader = 12; // reserved bytes and the lock count
} // namespace

CQtAtomContainer::CQtAtomContainer()
{
    // The root must be the first entry, as kRoot is index 0.
    atoms_.push_back({FourCC("sean"), 1, {}, {}});
}

int CQtAtomContainer::Insert(int parent, uint32_t type, uint32_t id, const QByteArray& data)
{
    if (id == 0) {
        id = 1;
        // Repeats until a pass finds no clash, because siblings may come in any id order: with ids
        // 2 and 1 taken, the passes reach 2, then 3. An id given by the caller is not checked for
        // duplicates.
        for (bool used = true; used;) {
            used = false;
            for (int child : atoms_[size_t(parent)].children)
                if (atoms_[size_t(child)].type == type && atoms_[size_t(child)].id == id) {
                    ++id;
                    used = true;
                }
        }
    }
    atoms_.push_back({type, id, data, {}});
    const int handle = int(atoms_.size() - 1);
    atoms_[size_t(parent)].children.push_back(handle);
    return handle;
}

qsizetype CQtAtomContainer::AtomSize(int atom) const
{
    qsizetype size = kAtomHeader + atoms_[size_t(atom)].data.size();
    for (int child : atoms_[size_t(atom)].children)
        size += AtomSize(child);
    return size;
}

void CQtAtomContainer::Write(int atom, QByteArray& out) const
{
    const Atom& a = atoms_[size_t(atom)];
    CByteSink header;
    header.PutBE32(uint32_t(AtomSize(atom)));
    header.PutFourCC(a.type);
    header.PutBE32(a.id);
    header.PutBE16(0);
    header.PutBE16(uint16_t(a.children.size()));
    header.PutBE32(0);
    out.append(header.Bytes());
    out.append(a.data);
    for (int child : a.children)
        Write(child, out);
}

QByteArray CQtAtomContainer::Bytes() const
{
    QByteArray out(kContainerHeader, '\0');
    Write(kRoot, out);
    return out;
}
