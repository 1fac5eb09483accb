#include "core/update_guard.h"
#include "core/view_direction_presets.h"
#include "core_ui/data_exchange.h"
#include "platform/command_names.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

// Counts the number prompts instead of showing them.
struct PromptCounter {
    PromptCounter()
    {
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
    for (const Case& c : cases) {
        field->setText(QString::fromUtf8(c.text));
        float value = 7.5f;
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
    value = 123456789.0f;
    CUtils::DDX_PartialFloat(&dialog, &load, field, value);
    EXPECT_EQ(field->text(), QStringLiteral("1.23457e+08"));
}

TEST(PartialFloat, TheStrictExchangeThrowsAfterPrompting)
{
    const PromptCounter counter;
    QDialog dialog;
    QLineEdit field(QStringLiteral("-"), &dialog);
    CDataExchange save(&dialog, true);
    float value = 3.0f;
    EXPECT_THROW(DDX_Text(&save, &field, value), CUserException);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(counter.prompts, 1);
}

TEST(ViewDirectionPresets, DirectionsAndTheirNormals)
{
    Vector3 vector(9, 9, 9), up(9, 9, 9);
    bool isNormal = false;
    EXPECT_TRUE(CUtils::GetViewDirectionPreset(CommandIds::kViewNormalTo101, vector, isNormal, up));
    EXPECT_EQ(vector, Vector3(1, 0, 1));
    EXPECT_TRUE(isNormal);
    EXPECT_EQ(up, Vector3(0, 1, 0));

    EXPECT_TRUE(CUtils::GetViewDirectionPreset(CommandIds::kViewAlongA, vector, isNormal, up));
    EXPECT_EQ(vector, Vector3(1, 0, 0));
    EXPECT_FALSE(isNormal);
    EXPECT_EQ(up, Vector3(0, 0, 1));

    for (const uint32_t unknown : {33067u, 33082u, 0u}) {
        isNormal = false;
        EXPECT_FALSE(CUtils::GetViewDirectionPreset(unknown, vector, isNormal, up));
        EXPECT_EQ(vector, Vector3());
        EXPECT_EQ(up, Vector3());
        EXPECT_TRUE(isNormal);
    }

    // Every direction's normal is its command + 7, with the same vectors; no command is listed twice.
    std::set<uint32_t> commands;
    for (const ViewDirectionPresetRec& direction : kViewDirectionPresets) {
        commands.insert(direction.commandId);
        if (direction.isNormal)
            continue;
        EXPECT_TRUE(CUtils::GetViewDirectionPreset(direction.commandId + 7, vector, isNormal, up));
        EXPECT_TRUE(isNormal);
        EXPECT_EQ(vector, direction.vector);
        EXPECT_EQ(up, direction.up);
    }
    EXPECT_EQ(commands.size(), kViewDirectionPresets.size());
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
        UpdateDepthRec pair{0, true};
        CUpdateGuard guard(nullptr);
        guard.pair = &pair;
        pair.depth = c.depth;
        CUtils::ReleaseUpdateGuard(guard);
        EXPECT_EQ(pair.depth, c.after) << c.depth;
        EXPECT_EQ(pair.busy, c.busyAfter) << c.depth;
        EXPECT_EQ(guard.pair, nullptr);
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
        throw std::runtime_error("update failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(pair.depth, 0);
    EXPECT_FALSE(pair.busy);
}

} // namespace
