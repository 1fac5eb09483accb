#pragma once

#include <QString>

// The system the program really runs on: the kernel uname reports and the distribution os-release names. What
// describes the installation to the outside (the web query of the support pages) takes it from here; the
// Windows-shaped profile of os_version.h only keeps the old-system behaviours off.
struct HostSystemInfo {
    QString kernelType; // "linux"
    QString kernelRelease; // "6.1.0-18-amd64"
    QString distribution; // os-release's ID, "debian"; empty when unknown
    QString distributionVersion; // os-release's VERSION_ID, "12"; empty when unknown
};

HostSystemInfo CurrentHostSystem();
