#include "app/release_notes.h"

#include <gtest/gtest.h>

TEST(ReleaseNotes, OfferedOnceAfterEachVersionChange)
{
    CPrefUnsigned shown(QStringLiteral("ReleaseNotesShown"), 0, nullptr);
    shown.Set(0x01030600);
    EXPECT_FALSE(TakeReleaseNotesDue(shown, 0x01030600));
    EXPECT_TRUE(TakeReleaseNotesDue(shown, 0x01040000));
    EXPECT_EQ(shown.Get(), 0x01040000u);
    EXPECT_FALSE(TakeReleaseNotesDue(shown, 0x01040000));
    // Going back to an older version offers them again, once.
    EXPECT_TRUE(TakeReleaseNotesDue(shown, 0x01030600));
    EXPECT_FALSE(TakeReleaseNotesDue(shown, 0x01030600));
}
