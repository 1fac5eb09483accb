/*
 * Copies a registry tree depth first: the values of a key go before its subkeys, and each level
 * reopens both keys before reading or writing.
 */
#include "core/registry_utils.h"

#include "platform/registry/registry.h"

namespace CUtils {

bool CopyRegistryKey(const RegistryKey& source, RegistryKey& target)
{
    // A key deleted while open would otherwise read as empty and "copy" successfully.
    if (!source.Open(QString(), false).IsValid() || !target.Open(QString()).IsValid())
        return false;
    for (const QString& name : source.ValueNames()) {
        const std::optional<RegistryValue> value = source.Query(name);
        if (!value || !target.SetValue(name, *value))
            return false;
    }
    for (const QString& name : source.SubKeyNames()) {
        const RegistryKey from = source.Open(name, false);
        RegistryKey to = target.Create(name);
        // Both handles are tested before recursing, so a subkey removed since the names were
        // listed ends the copy.
        if (!from.IsValid() || !to.IsValid() || !CopyRegistryKey(from, to))
            return false;
    }
    return true;
}

} // namespace CUtils
