#pragma once

#include <cstdint>

// The operating-system version that Lumenic's old-system checks see. This system always reports the fixed
// profile of a Windows 6.1 workstation, so code meant only for older systems stays off; tests may set another.
// What the program really runs on is CurrentHostSystem's (host_system.h).
struct OsVersionInfo {
    uint32_t majorVersion = 6;
    uint32_t minorVersion = 1;
    uint32_t buildNumber = 7601;
    uint16_t servicePackMajor = 1;
    uint16_t servicePackMinor = 0;
    uint16_t suiteMask = 0x0100; // single user
    uint8_t productType = 1; // workstation
};

constexpr uint8_t kProductTypeWorkstation = 1;
constexpr uint16_t kSuitePersonal = 0x0200;
constexpr uint16_t kSuiteStorageServer = 0x2000;

OsVersionInfo CurrentOsVersion();

// For tests: replaces the reported profile until the next call.
void SetOsVersionProfileForTesting(const OsVersionInfo& info);
