#include "platform/strings/string_table.h"
#include "platform/system/framework_exception.h"

#include <gtest/gtest.h>

TEST(StringTable, LooksUpByIdAndKeepsTheTextAsWritten)
{
    EXPECT_TRUE(LoadResString(1).isEmpty());
    EXPECT_FALSE(HasResString(1));
    EXPECT_EQ(LoadResString(1200), QStringLiteral("Internal Error"));
    // Escapes and characters outside ASCII survive the build-time compilation.
    EXPECT_TRUE(LoadResString(20801).contains(QStringLiteral("OK.\n\nIf you")));
    EXPECT_TRUE(LoadResString(20805).startsWith(QString::fromUtf8("Cannot Open User\u2019s Guide|")));
}

// For the callers that cannot go on without the text, a missing entry is the resource failure, not an empty text.
TEST(StringTable, TheThrowingLookUpRaisesTheResourceFailureForAMissingEntry)
{
    EXPECT_EQ(LoadResStringOrThrow(1200), QStringLiteral("Internal Error"));
    EXPECT_EQ(LoadResStringOrThrow(1120), QStringLiteral("Untitled"));
    bool raised = false;
    try {
        LoadResStringOrThrow(1);
    } catch (CResourceException* e) {
        raised = true;
        QString message;
        EXPECT_TRUE(e->GetErrorMessage(message));
        EXPECT_FALSE(message.isEmpty());
        delete e;
    }
    EXPECT_TRUE(raised);
}
