/*
 * Checks that copying one registry key onto another merges into the target: values and nested
 * subkeys are written over what is there, and entries found only in the target stay. Each test
 * builds its keys under a current-user root held by the fixture, runs the copy and reads the
 * result back. The second test covers the boolean result, which must be false when either side
 * cannot be used.
 */
#include "core/registry_utils.h"
#include "platform/registry/registry.h"

#include "private_user_folders.h"

#include <gtest/gtest.h>

namespace {

class CopyRegistryKeyTest : public ::testing::Test {
protected:
    // Declared before root, so it is constructed first and destroyed last, and the root key is
    // opened and closed while it exists.
    PrivateUserFolders folders;
    RegistryKey root = RegistryKey::Root(RegistryHive::CurrentUser);
};

TEST_F(CopyRegistryKeyTest, CopiesValuesAndEverySubkeyRecursively)
{
    RegistryKey source = root.Create(QStringLiteral("Source"));
    source.SetString(QStringLiteral("Name"), QStringLiteral("crystal"));
    source.SetDword(QStringLiteral("Count"), 7);
    // The explicit length of 3 keeps the blob whole; it starts with a zero byte, so a length found
    // by searching for a terminator would be 0.
    source.Create(QStringLiteral("A")).SetBinary(QStringLiteral("Blob"), QByteArray("\x00\x01\xFF", 3));
    source.Create(QStringLiteral("B\\Deeper\\Deepest")).SetDword(QStringLiteral("Level"), 3);
    source.Create(QStringLiteral("C")); // empty keys are copied too

    RegistryKey target = root.Create(QStringLiteral("Target"));
    // Name exists on both sides with different values, so the copy has to overwrite it.
    target.SetString(QStringLiteral("Name"), QStringLiteral("old"));
    target.SetDword(QStringLiteral("OnlyInTarget"), 1);
    target.Create(QStringLiteral("Kept"));

    ASSERT_TRUE(CUtils::CopyRegistryKey(source, target));
    EXPECT_EQ(target.QueryString(QStringLiteral("Name")), QStringLiteral("crystal"));
    EXPECT_EQ(target.QueryDword(QStringLiteral("Count")), 7u);
    EXPECT_EQ(target.QueryDword(QStringLiteral("OnlyInTarget")), 1u);
    EXPECT_EQ(target.SubKeyNames(), (QStringList{"A", "B", "C", "Kept"}));
    EXPECT_EQ(target.Open(QStringLiteral("A")).QueryBinary(QStringLiteral("Blob")), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(target.Open(QStringLiteral("B\\Deeper\\Deepest")).QueryDword(QStringLiteral("Level")), 3u);
    // The source is untouched.
    EXPECT_EQ(source.QueryString(QStringLiteral("Name")), QStringLiteral("crystal"));
    EXPECT_EQ(source.SubKeyNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(CopyRegistryKeyTest, AFailureEndsTheCopyWithFalse)
{
    RegistryKey source = root.Create(QStringLiteral("Source"));
    source.SetDword(QStringLiteral("Value"), 1);
    source.Create(QStringLiteral("Sub")).SetDword(QStringLiteral("Inner"), 2);
    root.Create(QStringLiteral("Target"));

    RegistryKey readOnly = root.Open(QStringLiteral("Target"), false);
    // The source is readable here, so the false result comes from the target handle alone.
    EXPECT_FALSE(CUtils::CopyRegistryKey(source, readOnly));
    EXPECT_TRUE(root.Open(QStringLiteral("Target")).ValueNames().isEmpty());

    RegistryKey missing = root.Open(QStringLiteral("Missing"));
    RegistryKey target = root.Open(QStringLiteral("Target"));
    EXPECT_FALSE(CUtils::CopyRegistryKey(missing, target));

    // A key deleted under the copy cannot be read any more.
    RegistryKey gone = root.Create(QStringLiteral("Gone"));
    root.DeleteTree(QStringLiteral("Gone"));
    EXPECT_FALSE(CUtils::CopyRegistryKey(gone, target));
}

} // namespace
