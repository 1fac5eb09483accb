#pragma once

#include "platform/system/os_version.h"

#include <QString>

#include <cstdint>

// Program versions packed into 32 bits (major 8, minor 8, revision 8, stage 2, build 6 bits, from the top),
// so that packed values order as versions: development < alpha < beta < release, and a plain release
// (build bits 63) above every numbered release build. Stage characters: 'd', 'a', 'b', 'f' (a release with a
// build number) and ' ' (a plain release).
namespace CUtils {

uint32_t PackVersion(int major, int minor, int revision, char16_t stage, int build);
void UnpackVersion(uint32_t packed, int* major, int* minor, int* revision, char16_t* stage, int* build);
void FormatVersion(int major, int minor, int revision, char16_t stage, int build, QString& text);

// Reads "2.1.0b3", "2.1.0", "2.1b3" or "2.1"; false for anything else.
bool ParseVersion(const QString& text, uint32_t* packed);
// As ParseVersion, but false as well when a number does not fit its place in the packed form (major, minor and
// revision 0 to 255, build 0 to 63), which would otherwise wrap into another version.
bool ParseVersionInRange(const QString& text, uint32_t* packed);

// Rewrites a version that ParseVersion accepts in its canonical form.
void NormalizeVersionString(QString& text);

// Reads a version-resource number "3, 1, 4, 301": the fourth number is stage * 100 + build.
bool ParseResourceVersion(const QString& text, uint32_t* packed, QString& versionText);

// The product name, copyright text and version of this program, from its version resource.
bool GetAppVersionInfo(QString& productName, QString& legalText, QString& versionText, uint32_t* packed);

// The display name of a Windows version ("Windows 7"), "Unknown" for versions the table does not know.
void GetWindowsVersionName(const OsVersionInfo& info, QString& name);

} // namespace CUtils
