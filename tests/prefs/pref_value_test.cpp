/*
 * Exercises the preference value classes by themselves, mostly with no owner list, together with
 * the window rectangle and CRC helpers. A value joins a key, a flag word and an item, and its
 * accessors take a lock that belongs to the value. Values given an owner list enter themselves
 * there and leave it again on destruction, so the list has to outlive them. The last tests run a
 * second thread against the accessors, a held lock, a reference and Swap.
 */
#include "prefs/pref_value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

namespace {

using QNGraphics::CColor;

// The stored right and bottom edges are exclusive, so 30 to 530 gives a width of 500. A rectangle
// without width or height becomes a null QRect, even where the other side is not zero, as in the
// third check.
TEST(StoredWindowRect, KeepsAPlainRectangleAndBoundsExtremeOnesWithoutOverflow)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(StoredWindowRect(CRect(30, 40, 530, 640)), QRect(30, 40, 500, 600));
    EXPECT_TRUE(StoredWindowRect(CRect()).isNull());
    EXPECT_TRUE(StoredWindowRect(CRect(10, 10, 10, 50)).isNull());
    // This one has an area of 1 by 1, but both edges are cut back to the same bound, so nothing is
    // left and the result is null.
    EXPECT_TRUE(StoredWindowRect(CRect(kMax - 1, kMax - 1, kMax, kMax)).isNull());
    const struct {
        CRect stored;
        QRect expected;
    } extremes[] = {
        {CRect(kMin, kMin, kMax, kMax), QRect(QPoint(-(1 << 24), -(1 << 24)), QPoint((1 << 24) - 1, (1 << 24) - 1))},
        {CRect(0, 0, kMax, kMax), QRect(QPoint(0, 0), QPoint((1 << 24) - 1, (1 << 24) - 1))},
        {CRect(kMin, 5, 100, 200), QRect(QPoint(-(1 << 24), 5), QPoint(99, 199))},
    };
    for (const auto& c : extremes) {
        const QRect rect = StoredWindowRect(c.stored);
        EXPECT_EQ(rect, c.expected);
        // What the window code does with it next.
        EXPECT_GT(int64_t(rect.width()) + 1000, 0);
        // Widened to 64 bits so that the sum in the check cannot itself overflow.
        EXPECT_GT(int64_t(rect.height()) + 1000, 0);
    }
}

// UpdateCRC folds an item into a running value and returns the new one, so several values can be
// chained into one fingerprint. An item without bytes hands the running value back unchanged; the
// start 0x12345678 tells this apart from a reset to zero.
TEST(PrefCrc, KnownCheckValuesAndEmptyItems)
{
    // The CRC-32/MPEG-2 check value: same table and update, started from all ones.
    EXPECT_EQ(PrefCrcUpdate(0xFFFFFFFFu, "123456789", 9), 0x0376E6E7u);

    CPrefString text(QStringLiteral("Text"), 0, nullptr);
    text.Set(QStringLiteral("abc")); // 61 00 62 00 63 00
    EXPECT_EQ(text.UpdateCRC(0), 0x37016CD7u);

    CPrefString empty(QStringLiteral("Empty"), 0, nullptr);
    CPrefFloatDeque noFloats(QStringLiteral("Floats"), 0, nullptr);
    CPrefPathList noPaths(QStringLiteral("Paths"), 0, nullptr);
    for (const CPrefValue* value : std::initializer_list<const CPrefValue*>{&empty, &noFloats, &noPaths})
        EXPECT_EQ(value->UpdateCRC(0x12345678u), 0x12345678u) << value->GetKey().toStdString();
}

// The bytes are spelled out so that the fingerprint has one definition, whatever the memory
// layout: 0x01020304 is folded as 04 03 02 01.
TEST(PrefCrc, FoldsNumbersLittleEndianAndRecordPaddingAsZero)
{
    CPrefInt number(QStringLiteral("N"), 0, nullptr);
    number.Set(0x01020304);
    const uint8_t numberBytes[] = {4, 3, 2, 1};
    EXPECT_EQ(number.UpdateCRC(0xFFFFFFFFu), PrefCrcUpdate(0xFFFFFFFFu, numberBytes, 4));

    CPrefElementDataVector elements(QStringLiteral("E"), 0, nullptr);
    elements.At(0) = ElementDataRec{QNTypes::CQNElement(QStringLiteral("Fe")), CColor(0xFF102030u), 1.0f};
    // "Fe" is the code 0x4665, so 65 46 comes first, followed by two zero bytes of padding. Then
    // come the colour 0xFF102030 as 30 20 10 FF and 1.0f, 0x3F800000, as 00 00 80 3F. Folding the
    // padding as zero gives equal records equal fingerprints.
    const uint8_t recordBytes[] = {0x65, 0x46, 0, 0, 0x30, 0x20, 0x10, 0xFF, 0, 0, 0x80, 0x3F};
    EXPECT_EQ(elements.UpdateCRC(0), PrefCrcUpdate(0, recordBytes, sizeof recordBytes));
}

TEST(PrefValue, CountsSizesAndTheStateAfterConstruction)
{
    CPrefBool flag(QStringLiteral("B"), 0, nullptr);
    CPrefShort shortNumber(QStringLiteral("S"), 0, nullptr);
    CPrefFloat real(QStringLiteral("F"), 0, nullptr);
    CPrefUnits units(QStringLiteral("U"), 0, nullptr);
    CPrefColor colour(QStringLiteral("C"), 0, nullptr);
    CPrefString text(QStringLiteral("T"), 0, nullptr);
    CPrefRect rect(QStringLiteral("R"), 0, nullptr);
    CPrefTime time(QStringLiteral("D"), 0, nullptr);
    CPrefRecordOldTextBox box(QStringLiteral("X"), 0, nullptr);
    CPrefElementVector codes(QStringLiteral("EV"), 0, nullptr);
    CPrefElementDataVector records(QStringLiteral("ED"), 0, nullptr);
    CPrefColumnStateVector columns(QStringLiteral("CS"), 0, nullptr);
    CPrefToolbarStateVector buttons(QStringLiteral("TB"), 0, nullptr);
    CPrefFilterSelVector filters(QStringLiteral("FS"), 0, nullptr);
    CPrefColorDeque colours(QStringLiteral("CD"), 0, nullptr);
    CPrefPathList paths(QStringLiteral("PL"), 0, nullptr);

    // Single values count 1 from the start, even an empty text, while arrays count their items and
    // start at 0. The size is that of one item and is known for an empty array too. For texts and
    // paths it is a fixed 4 and does not follow the length.
    const struct {
        const CPrefValue* value;
        int count;
        int size;
    } cases[] = {
        {&flag, 1, 1},
        {&shortNumber, 1, 2},
        {&real, 1, 4},
        {&units, 1, 4},
        {&colour, 1, 4},
        {&text, 1, 4},
        {&rect, 1, 16},
        {&time, 1, 16},
        {&box, 1, 48},
        {&codes, 0, 2},
        {&records, 0, 12},
        {&columns, 0, 12},
        {&buttons, 0, 8},
        {&filters, 0, 8},
        {&colours, 0, 4},
        {&paths, 0, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value->GetCount(), c.count) << c.value->GetKey().toStdString();
        EXPECT_EQ(c.value->GetElementSize(), c.size) << c.value->GetKey().toStdString();
    }
    EXPECT_TRUE(paths.IsEmpty());

    // Items start zero (colours opaque black) until their owner gives them a default.
    EXPECT_FALSE(flag.Get());
    EXPECT_EQ(real.Get(), 0.0f);
    EXPECT_EQ(time.Get(), SYSTEMTIME());
    EXPECT_EQ(colour.Get(), CColor(0xFF000000u));
    EXPECT_EQ(rect.Get(), CRect(0, 0, 0, 0));
    EXPECT_EQ(box.Get().backColor, CColor(0xFF000000u));
    EXPECT_EQ(box.Get().textColor, CColor(0xFF000000u));
    EXPECT_EQ(box.Get().numArrows, 0);
}

// On these classes Read reports false and Write returns without effect on the item, for a single
// value as well as for a list.
TEST(PrefValue, ReadAndWriteLeaveTheItem)
{
    CPrefFloat real(QStringLiteral("F"), 40, nullptr);
    real.Set(2.5f);
    CPrefPathList paths(QStringLiteral("P"), 16, nullptr);
    paths.Append(QStringLiteral("/a"));
    EXPECT_FALSE(real.Read());
    EXPECT_FALSE(paths.Read());
    real.Write();
    paths.Write();
    EXPECT_EQ(real.Get(), 2.5f);
    EXPECT_EQ(paths.Get(), std::list<QString>{QStringLiteral("/a")});
}

TEST(PrefValue, OwnerListFollowsConstructionDestructionCopyAndAssignment)
{
    // Declared before the values so that it is destroyed after them; their destructors still reach
    // into it.
    PrefValueList list;
    auto first = std::make_unique<CPrefInt>(QStringLiteral("First"), 8, &list);
    CPrefInt second(QStringLiteral("Second"), 40, &list);
    // Values stand in the list in the order of their construction.
    ASSERT_EQ(list, (PrefValueList{first.get(), &second}));

    // A copy has the key, flag word and item, no owner, and goes its own way.
    second.Set(7);
    CPrefInt copy(second);
    EXPECT_EQ(copy.GetKey(), QStringLiteral("Second"));
    EXPECT_EQ(copy.GetFlags(), 40);
    EXPECT_EQ(copy.Get(), 7);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    copy.Set(9);
    EXPECT_EQ(second.Get(), 7);
    EXPECT_EQ(list.size(), 2u);

    // Assignment takes key, flag word and item; a stored value leaves its list, which never keeps a value that
    // would not remove itself.
    CPrefInt free(QStringLiteral("Free"), 16384, nullptr);
    free.Set(3);
    // Assignment also takes over the missing owner, so `second` leaves the list although it lives
    // on. Code that wants to keep a value in its set uses TakeItemFrom instead.
    second = free;
    EXPECT_EQ(second.GetKey(), QStringLiteral("Free"));
    EXPECT_EQ(second.GetFlags(), 16384);
    EXPECT_EQ(second.Get(), 3);
    EXPECT_EQ(second.GetOwner(), nullptr);
    EXPECT_EQ(list, PrefValueList{first.get()});

    // A value that occurs twice in its list leaves both places.
    list.push_back(first.get());
    first.reset();
    EXPECT_TRUE(list.empty());
}

// TakeItemFrom carries over the item alone: true becomes the false of `old`, while key, flag word
// and place in the list remain. This is how the contents of one key can move to another without
// the set losing a value.
TEST(PrefValue, TakingAnItemKeepsKeyFlagsAndPlace)
{
    PrefValueList list;
    CPrefBool stored(QStringLiteral("UpdateCheckNotify"), 28, &list);
    stored.Set(true);
    CPrefBool old(QStringLiteral("UpdateCheckAuto"), 16384, nullptr);
    stored.TakeItemFrom(old);
    EXPECT_FALSE(stored.Get());
    EXPECT_EQ(stored.GetKey(), QStringLiteral("UpdateCheckNotify"));
    EXPECT_EQ(stored.GetFlags(), 28);
    EXPECT_EQ(list, PrefValueList{&stored});
}

TEST(PrefArray, DequesGrowOnWriteAccessAndRefuseReadsPastTheEnd)
{
    CPrefColorDeque colours(QStringLiteral("C"), 0, nullptr);
    // Asking for index 5 of an empty deque makes six items. The address check shows that At
    // returns the stored item and not a copy.
    const CColor* sixth = &colours.At(5);
    EXPECT_EQ(sixth, &colours.Items()[5]);
    ASSERT_EQ(colours.GetCount(), 6);
    for (const CColor c : colours.Get())
        EXPECT_EQ(c, CColor(0xFF000000u));

    CPrefFloatDeque floats(QStringLiteral("F"), 0, nullptr);
    // The call alone is enough to grow the deque, even though nothing is assigned: indices 0 to 2
    // now exist and hold zero.
    floats.At(2);
    EXPECT_EQ(floats.Get(), (std::deque<float>{0, 0, 0}));

    floats.At(1) = 4.0f;
    // The const reference selects the reading form of At, which throws for index 3 instead of
    // adding a fourth item; the count of 3 below confirms it.
    const CPrefFloatDeque& readOnly = floats;
    EXPECT_EQ(readOnly.At(1), 4.0f);
    EXPECT_THROW(readOnly.At(3), std::out_of_range);
    EXPECT_EQ(floats.GetCount(), 3);

    colours.Clear();
    EXPECT_TRUE(colours.IsEmpty());
}

// Clear(false) removes the items but keeps the storage for reuse, Clear(true) gives the storage
// back as well. Records added by growing start with opaque black and an empty element, so setting
// the radius at index 9 leaves index 3 in that state.
TEST(PrefArray, VectorsClearWithOrWithoutTheirStorageAndGrowWithBlackRecords)
{
    CPrefElementDataVector records(QStringLiteral("E"), 0, nullptr);
    records.At(9).radius = 1.5f;
    ASSERT_EQ(records.GetCount(), 10);
    EXPECT_EQ(records.Items()[3].color, CColor(0xFF000000u));
    EXPECT_EQ(records.Items()[3].element, QNTypes::CQNElement());

    records.Clear(false);
    EXPECT_TRUE(records.IsEmpty());
    EXPECT_GE(records.Items().capacity(), 10u);
    // Filled again so that the zero capacity below follows from Clear(true) and not from a vector
    // that was already empty.
    records.At(9);
    records.Clear(true);
    EXPECT_TRUE(records.IsEmpty());
    EXPECT_EQ(records.Items().capacity(), 0u);

    CPrefFilterSelVector filters(QStringLiteral("F"), 0, nullptr);
    filters.Set({{5381, 2}, {17, 1}});
    EXPECT_EQ(filters.Get(), (std::vector<FilterSelRec>{{5381, 2}, {17, 1}}));
}

TEST(PrefArray, ListsSwapTheirContents)
{
    CPrefPathList a(QStringLiteral("A"), 0, nullptr);
    CPrefPathList b(QStringLiteral("B"), 0, nullptr);
    a.Append(QStringLiteral("/one"));
    b.Append(QStringLiteral("/two"));
    b.Append(QStringLiteral("/three"));
    a.Swap(b);
    EXPECT_EQ(a.Get(), (std::list<QString>{QStringLiteral("/two"), QStringLiteral("/three")}));
    EXPECT_EQ(b.Get(), std::list<QString>{QStringLiteral("/one")});
    // Swapping a list with itself must neither lose its items nor block on its own lock.
    a.Swap(a);
    EXPECT_EQ(a.GetCount(), 2);
}

// Two threads on one value: every read sees one whole write, never a mix of two.
TEST(PrefValue, ConcurrentReadsAndWritesSeeWholeItems)
{
    // Each write carries its own check. The four rectangle edges are equal, and the text's letter
    // fixes its length: i = 3 writes "dddd", four times the fourth letter. A read that mixed two
    // writes would break one of these rules.
    CPrefRect rect(QStringLiteral("R"), 0, nullptr);
    CPrefString text(QStringLiteral("T"), 0, nullptr);
    std::atomic<bool> torn{false};
    constexpr int kRounds = 20000;

    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i) {
            rect.Set(CRect(i, i, i, i));
            text.Set(QString(1 + i % 7, QChar(u'a' + i % 7)));
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        const CRect r = rect.Get();
        if (r.left != r.top || r.top != r.right || r.right != r.bottom)
            torn = true;
        const QString t = text.Get();
        // The fingerprint reads under the lock too (a thread-sanitizer run checks that).
        static_cast<void>(text.UpdateCRC(0));
        // An empty text is allowed because the reader may come before the first write.
        if (!t.isEmpty() && (t.size() != 1 + (t[0].unicode() - u'a') || t.count(t[0]) != t.size()))
            torn = true;
    }
    writer.join();
    EXPECT_FALSE(torn);
    // After the join the last round, kRounds - 1, has to be what remains.
    EXPECT_EQ(rect.Get(), CRect(kRounds - 1, kRounds - 1, kRounds - 1, kRounds - 1));
}

// A thread that holds a value's lock keeps every other thread's accessors out and may use them itself.
TEST(PrefValue, HeldLockIsRecursiveAndExcludesOtherThreads)
{
    CPrefInt number(QStringLiteral("N"), 0, nullptr);
    std::atomic<bool> otherDone{false};
    // Declared outside the block because the join has to wait until the lock is released; joining
    // inside would wait for ever, as the other thread needs that lock.
    std::thread other;
    {
        CPrefValue::CMutexLock hold(number);
        other = std::thread([&] {
            number.Set(2);
            otherDone = true;
        });
        number.Set(1); // recursive: the holder's own accessor does not block
        // Gives the other thread time to reach its Set and block there.
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
        EXPECT_FALSE(otherDone);
        EXPECT_EQ(number.Get(), 1);
    }
    other.join();
    // The waiting write goes through after the release, so it comes last and 2 replaces the
    // holder's 1.
    EXPECT_EQ(number.Get(), 2);
}

// A reference handed out by GetRef holds the value's lock while it lives; swapping two lists holds both locks,
// so that swaps in opposite directions neither tear the lists nor wait on each other for ever.
TEST(PrefValue, ReferencesAndSwapsHoldTheLocks)
{
    CPrefInt number(QStringLiteral("N"), 0, nullptr);
    std::atomic<bool> otherDone{false};
    std::thread other;
    {
        // The returned object gives access to the item and keeps the lock until the end of the
        // block, which is when the other thread's Set can finish.
        auto item = number.GetRef();
        other = std::thread([&] {
            number.Set(2);
            otherDone = true;
        });
        *item = 1;
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
        EXPECT_FALSE(otherDone);
        EXPECT_EQ(*item, 1);
    }
    other.join();
    EXPECT_EQ(number.Get(), 2);

    CPrefPathList a(QStringLiteral("A"), 0, nullptr);
    CPrefPathList b(QStringLiteral("B"), 0, nullptr);
    // One path between two lists makes the final check simple: each swap moves it across, so the
    // counts add up to 1 unless a swap lost or doubled it.
    a.Append(QStringLiteral("/a"));
    constexpr int kSwaps = 20000;
    std::thread swapper([&] {
        for (int i = 0; i < kSwaps; ++i)
            b.Swap(a);
    });
    // The two threads name the lists in opposite order. If Swap locked its own list first and the
    // other one second, each thread could hold the lock the other needs, and the test would hang
    // here.
    for (int i = 0; i < kSwaps; ++i)
        a.Swap(b);
    swapper.join();
    EXPECT_EQ(a.GetCount() + b.GetCount(), 1);
}

} // namespace
