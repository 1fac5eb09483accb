/*
 * Covers dialog support code: number fields exchanged with floats, the lookup from command to view
 * direction, and the depth counter that marks an update in progress. The number tests replace the
 * global prompt handler with a counting one, so bad input is noticed without opening a window. The
 * guard tests first release by hand from chosen depths, then rely on scope and stack unwinding.
 */
#include "core/update_guard.h"
#include "core/view_direction_presets.h"
#include "core_ui/data_exchange.h"
#include "platform/command_names.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>

namespace {

// Counts the number prompts instead of showing them.
struct PromptCounter {
    PromptCounter()
    {
        // The handler captures this, so the counter must stay at one address and outlive each
        // prompt. The handler it displaced is kept and reinstalled by the destructor, which lets
        // later tests start from the old state.
        previous = SetNumberEntryPrompt([this](QWidget*, QLineEdit* control) {
            ++prompts;
            lastControl = control;
        });
    }
    ~PromptCounter() { SetNumberEntryPrompt(previous); }

    NumberEntryPrompt previous;
    int prompts = 0;
    QLineEdit* lastControl = nullptr;
};

TEST(PartialFloat, UnfinishedNumbersGiveZeroAndBadTextKeepsTheValue)
{
    const PromptCounter counter;
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    struct Case {
        const char* text;
        float value; // the value afterwards, starting from 7.5
        int prompts; // prompts so far
    };
    const Case cases[] = {
        {"", 0.0f, 0},
        {"-", 0.0f, 0},
        {"+.", 0.0f, 0},
        {"-.", 0.0f, 0},
        {"-1.", -1.0f, 0},
        {" 2.5e1 ", 25.0f, 0},
        {"abc", 7.5f, 1},
        {"1.5x", 7.5f, 2},
        {"1e40", 7.5f, 3},
        {"--1", 7.5f, 4},
        {"1,5", 7.5f, 5},
    };
    // The value restarts at 7.5 each time, so text read as 0 differs from text that was refused.
    // The prompt count runs on, so each refused text adds exactly one. "1e40" is well formed but
    // exceeds the largest float, about 3.4e38.
    for (const Case& c : cases) {
        field->setText(QString::fromUtf8(c.text));
        float value = 7.5f;
        // Without an exchange object the call reads the field into the value, as when saving.
        CUtils::DDX_PartialFloat(&dialog, nullptr, field, value);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(counter.prompts, c.prompts) << c.text;
    }
    EXPECT_EQ(counter.lastControl, field);

    // Loading writes the value into the field.
    CDataExchange load(&dialog, false);
    float value = 0.125f;
    CUtils::DDX_PartialFloat(&dialog, &load, field, value);
    EXPECT_EQ(field->text(), QStringLiteral("0.125"));
    // The text has six significant digits, so loading this value and saving it again would not
    // give the same number.
    value = 123456789.0f;
    CUtils::DDX_PartialFloat(&dialog, &load, field, value);
    EXPECT_EQ(field->text(), QStringLiteral("1.23457e+08"));
}

TEST(PartialFloat, TheStrictExchangeThrowsAfterPrompting)
{
    const PromptCounter counter;
    QDialog dialog;
    // Declared after the dialog and so destroyed first, when it leaves its parent. In the other
    // order the dialog would delete an object on the stack.
    QLineEdit field(QStringLiteral("-"), &dialog);
    CDataExchange save(&dialog, true);
    float value = 3.0f;
    // DDX_PartialFloat accepts a lone minus sign as 0; here it is an error. The prompt comes
    // before the exception, and the value stays untouched.
    EXPECT_THROW(DDX_Text(&save, &field, value), CUserException);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(counter.prompts, 1);
}

TEST(ViewDirectionPresets, DirectionsAndTheirNormals)
{
    // Every preset: its command, the direction (or plane normal), whether it is a normal, and the up vector.
    const struct {
        uint32_t command;
        Vector3 vector;
        bool isNormal;
        // Up is perpendicular to the vector except in the two 111 rows, where it is merely not
        // parallel, so code using it must not assume a right angle.
        Vector3 up;
    } presets[] = {
        {CommandIds::kViewAlongC, {0, 0, 1}, false, {0, 1, 0}},
        {CommandIds::kViewAlongB, {0, 1, 0}, false, {0, 0, 1}},
        {CommandIds::kViewAlong011, {0, 1, 1}, false, {1, 0, 0}},
        {CommandIds::kViewAlongA, {1, 0, 0}, false, {0, 0, 1}},
        {CommandIds::kViewAlong101, {1, 0, 1}, false, {0, 1, 0}},
        {CommandIds::kViewAlong110, {1, 1, 0}, false, {0, 0, 1}},
        {CommandIds::kViewAlong111, {1, 1, 1}, false, {0, 0, 1}},
        {CommandIds::kViewNormalTo001, {0, 0, 1}, true, {0, 1, 0}},
        {CommandIds::kViewNormalTo010, {0, 1, 0}, true, {0, 0, 1}},
        {CommandIds::kViewNormalTo011, {0, 1, 1}, true, {1, 0, 0}},
        {CommandIds::kViewNormalTo100, {1, 0, 0}, true, {0, 0, 1}},
        {CommandIds::kViewNormalTo101, {1, 0, 1}, true, {0, 1, 0}},
        {CommandIds::kViewNormalTo110, {1, 1, 0}, true, {0, 0, 1}},
        {CommandIds::kViewNormalTo111, {1, 1, 1}, true, {0, 0, 1}},
    };
    Vector3 vector(9, 9, 9), up(9, 9, 9);
    bool isNormal = false;
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.command);
        // Starting from the opposite flag proves that the lookup writes it.
        isNormal = !preset.isNormal;
        EXPECT_TRUE(CUtils::GetViewDirectionPreset(preset.command, vector, isNormal, up));
        EXPECT_EQ(vector, preset.vector);
        EXPECT_EQ(isNormal, preset.isNormal);
        EXPECT_EQ(up, preset.up);
    }
    // A preset added to the table without a row here fails this check.
    EXPECT_EQ(kViewDirectionPresets.size(), std::size(presets));
    EXPECT_EQ(CommandIds::kViewAlongA, CommandIds::kViewAlongA);
    EXPECT_EQ(CommandIds::kViewNormalTo101, CommandIds::kViewNormalTo101);

    // An unknown command returns false but still overwrites the outputs: both vectors are reset
    // and the flag becomes true.
    for (const uint32_t unknown : {33067u, 33082u, 0u}) {
        isNormal = false;
        EXPECT_FALSE(CUtils::GetViewDirectionPreset(unknown, vector, isNormal, up));
        EXPECT_EQ(vector, Vector3());
        EXPECT_EQ(up, Vector3());
        EXPECT_TRUE(isNormal);
    }
}

TEST(UpdateGuard, ReleaseLowersTheDepthOnce)
{
    struct Case {
        int32_t depth;
        int32_t after;
        bool busyAfter;
    };
    const Case cases[] = {{2, 1, true}, {1, 0, false}, {-3, 0, false}, {0, 0, false}};
    for (const Case& c : cases) {
        // Busy starts as true so that clearing it can be seen. The depth is lowered by one but
        // never ends below 0, and busy stays set only while it is above 0.
        UpdateDepthRec pair{0, true};
        // Built on null and attached by hand, so that the constructor does not raise the depth
        // under test.
        CUpdateGuard guard(nullptr);
        guard.pair = &pair;
        pair.depth = c.depth;
        CUtils::ReleaseUpdateGuard(guard);
        EXPECT_EQ(pair.depth, c.after) << c.depth;
        EXPECT_EQ(pair.busy, c.busyAfter) << c.depth;
        EXPECT_EQ(guard.pair, nullptr);
        // The first release cleared guard.pair. Without that, the case starting at 2 would drop to
        // 0 here and end an update that someone else still holds.
        CUtils::ReleaseUpdateGuard(guard); // once only
        EXPECT_EQ(pair.depth, c.after);
    }
}

TEST(UpdateGuard, NestedGuardsStayBusyUntilTheOutermostEndsEvenThroughAnException)
{
    UpdateDepthRec pair;
    try {
        CUpdateGuard outer(&pair);
        {
            CUpdateGuard inner(&pair);
            EXPECT_EQ(pair.depth, 2);
        }
        EXPECT_EQ(pair.depth, 1);
        EXPECT_TRUE(pair.busy);
        // Unwinding destroys the outer guard before the handler runs, so the depth is already back
        // at 0 after the catch.
        throw std::runtime_error("update failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pair.depth, 0);
    EXPECT_FALSE(pair.busy);
}

} // namespace
