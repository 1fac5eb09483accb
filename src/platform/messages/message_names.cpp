/*
 * Turns message names into ids by hashing, and ids back into names. Two maps under one lock hold
 * the two directions; entries are only added, so an id once given stays with its name.
 */
#include "platform/messages/message_names.h"

#include "platform/messages/message_types.h"

#include <map>
#include <mutex>

namespace {

struct NameTable {
    std::mutex guard;
    std::map<QString, uint32_t> idByName;
    std::map<uint32_t, QString> nameById;
};

NameTable& Names()
{
    static auto* table = new NameTable; // never freed: ids stay valid until the process ends
    return *table;
}

// 32-bit FNV-1a over the UTF-16 code units, then over the probe number: stable across runs and builds.
uint32_t Slot(const QString& name, uint32_t probe)
{
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](uint32_t byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (const QChar c : name) {
        // Split by shifts, low byte first, so the byte order of the machine does not affect the
        // id.
        mix(c.unicode() & 0xFF);
        mix(c.unicode() >> 8);
    }
    // The probe number is mixed in for probe 0 too. A further probe thus gives a new hash, not the
    // neighbouring slot.
    for (int i = 0; i < 4; ++i)
        mix((probe >> (8 * i)) & 0xFF);
    constexpr uint32_t span = kLastRegisteredMessage - kFirstRegisteredMessage + 1;
    return kFirstRegisteredMessage + hash % span;
}

} // namespace

uint32_t RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    NameTable& table = Names();
    std::lock_guard lock(table.guard);
    if (const auto it = table.idByName.find(name); it != table.idByName.end())
        return it->second;
    constexpr uint32_t span = kLastRegisteredMessage - kFirstRegisteredMessage + 1;
    // The loop below ends only when it finds a free id, so a full table has to be caught here.
    if (table.nameById.size() >= span)
        return 0; // every id is taken
    for (uint32_t probe = 0;; ++probe) {
        const uint32_t id = Slot(name, probe);
        // The emplace changes nothing when the id is taken, so one call both tests and claims it;
        // the loop then tries the next probe.
        if (table.nameById.emplace(id, name).second) {
            table.idByName.emplace(name, id);
            return id;
        }
    }
}

QString RegisteredMessageName(uint32_t id)
{
    NameTable& table = Names();
    std::lock_guard lock(table.guard);
    const auto it = table.nameById.find(id);
    return it == table.nameById.end() ? QString() : it->second;
}
