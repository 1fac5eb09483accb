/*
 * Checks the table that links file extensions and type numbers, in both directions, together with
 * the tests for cache paths and molecule types. The outputs of the path lookup and the default
 * extension lookup start with a marker value, which shows whether a call cleared them or left them
 * alone. A path that matches nothing empties its vector, whereas a failed default extension lookup
 * leaves the string as it was.
 */
#include "files/file_types.h"

#include <gtest/gtest.h>

TEST(FileTypes, PathsYieldEveryTypeOfTheirExtensionInTableOrder)
{
    struct Case {
        const char* path;
        std::vector<int> types;
    };
    // Matching ignores case and takes only the last suffix of the file name, so .QNDF gives 1 and
    // 6 while archive.qndf.bak gives nothing. A dot in a folder name does not count, with either
    // kind of slash.
    const Case cases[] = {
        {"/data/Quartz.QNDF", {1, 6}},
        {"benzene.qnmf", {2, 7}},
        {"old.qnd5", {4}},
        {"/tmp/readings.dat", {12}},
        {"notes.txt", {12, 13, 14, 15, 17, 18, 57}},
        {"film.mov", {52, 53}},
        {"model.str", {19, 37}},
        {"thumbs.cache", {9}},
        {"/folder.qndf/noextension", {}},
        {"C:\\Documents\\Quartz.crystal", {1}},
        {"C:\\folder.qndf\\noextension", {}},
        {"trailingdot.", {}},
        {"archive.qndf.bak", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<int> types = {99};
        EXPECT_EQ(GetFileTypesForPath(QString::fromUtf8(c.path), types), !c.types.empty());
        EXPECT_EQ(types, c.types);
    }
}

TEST(FileTypes, ExtensionsOfATypeStartWithTheDefault)
{
    struct Case {
        int type;
        std::vector<QString> extensions;
    };
    const Case cases[] = {
        {1, {QStringLiteral(".qndf"), QStringLiteral(".crystal")}},
        {39, {QStringLiteral(".vasp"), QStringLiteral(".poscar"), QStringLiteral(".contcar")}},
        {9, {QStringLiteral(".cache")}},
        {49, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<QString> extensions;
        EXPECT_EQ(GetExtensionsForType(c.type, extensions), !c.extensions.empty());
        EXPECT_EQ(extensions, c.extensions);
        QString defaultExtension = QStringLiteral("unchanged");
        EXPECT_EQ(GetDefaultExtension(c.type, defaultExtension), !c.extensions.empty());
        EXPECT_EQ(defaultExtension, c.extensions.empty() ? QStringLiteral("unchanged") : c.extensions.front());
    }
}

TEST(FileTypes, CacheFilesAndMoleculeTypes)
{
    EXPECT_TRUE(IsCacheFilePath(QStringLiteral("/home/u/x.CACHE")));
    EXPECT_FALSE(IsCacheFilePath(QStringLiteral("/home/u/x.qndf")));
    EXPECT_FALSE(IsCacheFilePath(QStringLiteral("/home/u/cache")));

    std::vector<int> molecules;
    // The scan starts below the real types, so -1 and 0 must be answered with false as well.
    for (int type = -1; type <= 61; ++type) {
        if (IsMoleculeFileType(type))
            molecules.push_back(type);
    }
    EXPECT_EQ(molecules, (std::vector<int>{2, 5, 7, 21, 31, 32, 35, 42}));
}
