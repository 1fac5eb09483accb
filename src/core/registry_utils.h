#pragma once

class RegistryKey;

namespace CUtils {

// Copies every value and, recursively, every subkey of `source` into `target`. Values and keys of `target` that
// `source` lacks stay; values of the same name are overwritten. The first failure (a key that cannot be read,
// opened or created, a value that cannot be written) ends the copy with false, keeping what was copied before.
bool CopyRegistryKey(const RegistryKey& source, RegistryKey& target);

} // namespace CUtils
