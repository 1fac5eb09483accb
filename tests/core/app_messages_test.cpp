/*
 * Checks the registered messages built from QN_APP_MESSAGES: the ids, the texts behind them, and
 * the lookup from an id back to its pair. AllIds() turns the macro list into a table that both the
 * tests and a second role of this binary read. When an environment variable is set, the
 * initializer of gIdPrinterRole prints that table and ends the process before any test runs. The
 * last test starts the binary in that role and compares the printed ids with its own, so the
 * printed format and the order of AllIds() must match on both sides.
 */
#include "core/app_messages.h"
#include "core/uuid.h"
#include "platform/messages/message_names.h"
#include "platform/messages/message_types.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <unistd.h>

namespace {

// Makes one initializer per name: Idle becomes {"Idle", QNMsgIdle, QNMsgIdleAsync}. The trailing
// comma lets the macro list expand to consecutive entries of the table.
#define QN_LIST_IDS(Name) {QStringLiteral(#Name), QNMsg##Name, QNMsg##Name##Async},
struct NamedIds {
    QString name;
    uint32_t syncId;
    uint32_t asyncId;
};

const std::vector<NamedIds>& AllIds()
{
    // Built on the first call. As a local static it is ready even when the initializer of
    // gIdPrinterRole asks for it during static initialization.
    static const std::vector<NamedIds> ids{QN_APP_MESSAGES(QN_LIST_IDS)};
    return ids;
}
#undef QN_LIST_IDS

// Started as a second instance by the test below: prints every name's two ids and ends.
const bool gIdPrinterRole = [] {
    // An ordinary test run leaves here; what follows happens only in the child process started by
    // AnotherInstanceGetsTheSameIds.
    if (!std::getenv("LUMENIC_TEST_PRINT_MESSAGE_IDS"))
        return false;
    // One line per name, "name syncId asyncId" in decimal, in table order. The parent compares
    // line by line, so a change here needs the same change there.
    for (const NamedIds& ids : AllIds())
        std::printf("%s %u %u\n", ids.name.toUtf8().constData(), ids.syncId, ids.asyncId);
    // _exit() does not flush stdio, and output to a pipe is normally buffered, so without this the
    // parent could read nothing.
    std::fflush(stdout);
    ::_exit(0);
}();

TEST(AppMessagesTest, EveryNameHasTwoDistinctRegisteredIdsFiledBothWays)
{
    // Holds both kinds of id for all names, so a sync id of one name equal to the async id of
    // another fails as well.
    std::set<uint32_t> seen;
    for (const NamedIds& ids : AllIds()) {
        SCOPED_TRACE(ids.name.toStdString());
        EXPECT_TRUE(IsRegisteredMessageRange(ids.syncId));
        EXPECT_TRUE(IsRegisteredMessageRange(ids.asyncId));
        EXPECT_TRUE(seen.insert(ids.syncId).second);
        EXPECT_TRUE(seen.insert(ids.asyncId).second);
        EXPECT_EQ(RegisteredMessageName(ids.syncId), AppMessageText(ids.name, false, kProductGuidText));
        EXPECT_EQ(RegisteredMessageName(ids.asyncId), AppMessageText(ids.name, true, kProductGuidText));

        // Either id must lead to the same pair; activeId and IsAsync() tell which of the two was
        // looked up.
        const auto sync = FindRegisteredMessage(ids.syncId);
        const auto async = FindRegisteredMessage(ids.asyncId);
        // Has to stop the test here, because the optionals are dereferenced below.
        ASSERT_TRUE(sync && async);
        EXPECT_EQ(sync->activeId, ids.syncId);
        EXPECT_EQ(async->activeId, ids.asyncId);
        for (const auto& entry : {*sync, *async}) {
            EXPECT_EQ(entry.syncId, ids.syncId);
            EXPECT_EQ(entry.asyncId, ids.asyncId);
        }
        EXPECT_FALSE(sync->IsAsync());
        EXPECT_TRUE(async->IsAsync());
    }
    // The names, in their order of declaration, as peers and the other instances know them.
    const char* const declared[] = {
        "AtomColorChanged",
        "AtomInfoChanged",
        "AtomRadiusChanged",
        "AutoRotate",
        "AutoScale",
        "AVIDoCompressionDlg",
        "BondInfoChanged",
        "CacheFile",
        "CacheUpdated",
        "ChangeScale",
        "ChangeUnits",
        "CrystalReplotted",
        "CrystalToMolecule",
        "DoCenter",
        "DoGenSiteColors",
        "DoGenElementColours",
        "DoGenCoordColours",
        "DoConvertColoursToGreyscale",
        "DoGenSiteLabels",
        "DoSetSitesByElement",
        "DoSetSitesToDefault",
        "DuplicateAtoms",
        "EditBondingSelElement",
        "ElementTable",
        "FindSGSymbol",
        "InitPalettes",
        "LoadDataset",
        "MakePolyhedron",
        "MoleculeToCrystal",
        "PlayCacheFiles",
        "PlayCacheFilesBegin",
        "PlayCacheFilesEnd",
        "RecordQTVRFrame",
        "RecordRotMovieFrame",
        "RelaxMoleculeDone",
        "RelaxMoleculeRequestPlot",
        "RelaxMoleculeRequestWrite",
        "Rotate",
        "RotationModeChange",
        "SelectionChanged",
        "ShowHideAtom",
        "ShowHideLabel",
        "StructureInitialized",
        "SyncView",
        "VideoCmd",
        "LeapRotate",
        "LeapScale",
        "AlphaButtonChanged",
        "AlphaButtonMenuItem",
        "AltKeyEvt",
        "AreYouMe",
        "Cancel",
        "QNEditUpdate",
        "CrystalSyncAction",
        "CrystalSyncInit",
        "CrystalSyncPending",
        "DatasetRead",
        "DialogInitialized",
        "DocWndActive",
        "DocWndClosed",
        "DocWndInactive",
        "DocWndModified",
        "EditCancel",
        "EditEnd",
        "EditShift",
        "EditStart",
        "ExitSizeMove",
        "FrameRendered",
        "GetAnchorEdges",
        "HasEmptyWindow",
        "HeaderChanged",
        "Idle",
        "InitialOpen",
        "LogFlush",
        "LogShow",
        "LogString",
        "LogStringBuffer",
        "LogStringColor",
        "LogSubtitleNewOutput",
        "MainFrameActivate",
        "NewTool",
        "OpenDocumentFile",
        "OpenDocumentFiles",
        "OptionsApplied",
        "PaletteOpened",
        "PaletteSync",
        "PaneModified",
        "ProcessShellCmd",
        "ReadDocumentBegin",
        "ReadDocumentEnd",
        "ResetPalette",
        "ResetPane",
        "ScreenMode",
        "ShowHidePalettes",
        "SplitterDoubleClick",
        "SplitterRecalcLayout",
        "StatusIncProgress",
        "StatusSetProgress",
        "StatusSetSubtitle",
        "SubEditExitSizeMove",
        "ToolbarChange",
        "WatchdogPoke",
        "Zoom",
    };
    // Comes before the loop so that the index stays inside both lists. A name added to or taken
    // from QN_APP_MESSAGES fails here until the list above is changed too.
    ASSERT_EQ(AllIds().size(), std::size(declared));
    for (size_t i = 0; i < std::size(declared); ++i)
        EXPECT_EQ(AllIds()[i].name, QLatin1String(declared[i])) << "name " << i;
    // Written out in full because the loop above compares with AppMessageText(), and would still
    // pass if the text format and the registration changed together. The async text has "-Async"
    // between the name and the GUID.
    EXPECT_EQ(RegisteredMessageName(QNMsgIdle), QStringLiteral("QNMsgIdle-7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374"));
    EXPECT_EQ(
        RegisteredMessageName(QNMsgIdleAsync), QStringLiteral("QNMsgIdle-Async-7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374"));
}

TEST(AppMessagesTest, RegisteringAgainChangesNothing)
{
    // The registry is shared by the whole process, so the test counts from its present size rather
    // than from zero.
    const size_t before = RegisteredMessageCount();
    const RegisteredMessagePair first = RegisterAppMessage(QStringLiteral("TestOnlyMessage"));
    const RegisteredMessagePair second = RegisterAppMessage(QStringLiteral("TestOnlyMessage"));
    EXPECT_EQ(first.syncId, second.syncId);
    EXPECT_EQ(first.asyncId, second.asyncId);
    // The first call adds a sync and an async id, the second adds none: before + 2, not before +
    // 4.
    EXPECT_EQ(RegisteredMessageCount(), before + 2);
    // Idle is already registered through the macro list, so registering it by its text must give
    // back the ids of the constants and leave the count alone.
    const RegisteredMessagePair idle = RegisterAppMessage(QStringLiteral("Idle"));
    EXPECT_EQ(idle.syncId, QNMsgIdle);
    EXPECT_EQ(idle.asyncId, QNMsgIdleAsync);
    EXPECT_EQ(RegisteredMessageCount(), before + 2);
}

TEST(AppMessagesTest, IdsNotMadeHereAreUnknown)
{
    // Registered directly, not through RegisterAppMessage(), so these ids exist but are not filed
    // as this program's messages.
    const uint32_t foreign = RegisterWindowMessage(QStringLiteral("AnotherProgramsMessage"));
    const uint32_t otherGuid = RegisterWindowMessage(
        AppMessageText(QStringLiteral("Idle"), false, QStringLiteral("0b5f7a3c-1d2e-4f60-8a9b-123456789abc")));
    // Two registered strings that are not this program's, one standard message number and zero:
    // each must give an empty result, not a pair.
    for (const uint32_t id : {foreign, otherGuid, WM_COMMAND, 0u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(FindRegisteredMessage(id).has_value());
    }
    // A program with another GUID gets other ids for the same name.
    EXPECT_NE(otherGuid, QNMsgIdle);
    EXPECT_NE(otherGuid, QNMsgIdleAsync);
}

TEST(AppMessagesTest, AnotherInstanceGetsTheSameIds)
{
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMENIC_TEST_PRINT_MESSAGE_IDS"), QStringLiteral("1"));
    other.setProcessEnvironment(environment);
    // The role is taken before main, so the argument normally has no effect. Should the role not
    // be taken, the child would only list its tests instead of running them and starting yet
    // another child.
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(other.waitForFinished(20000));
    // Trimming removes the last newline; otherwise split() would add an empty entry and the count
    // below would be one too many.
    const QList<QByteArray> lines = other.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(AllIds().size()));
    for (size_t i = 0; i < AllIds().size(); ++i) {
        const NamedIds& ids = AllIds()[i];
        // Rebuilds the line as the child's printf writes it, so the name and both ids are compared
        // at once.
        EXPECT_EQ(
            QString::fromUtf8(lines[i]), QStringLiteral("%1 %2 %3").arg(ids.name).arg(ids.syncId).arg(ids.asyncId));
    }
}

} // namespace
