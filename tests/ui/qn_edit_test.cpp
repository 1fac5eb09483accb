#include "ui/qn_edit.h"
#include "ui/qn_spinner.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QString>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSyntax = CQNXFloatSyntax::kStringId;
constexpr uint32_t kRange = CQNXFloatRange::kStringId;

// Records every alert of the edits instead of showing it.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CQNEditBase::SetAlertSink([this](CQNException& e) {
            alertIds.push_back(e.StringId());
            lastBody = e.Body();
        });
    }
    void TearDown() override { CQNEditBase::SetAlertSink({}); }

    // Types `text` into the edit and, with commit, presses Enter; false when Enter was swallowed.
    static bool Type(CNumberFieldBase& edit, const QString& text, bool commit)
    {
        edit.OnKeyDown('1');
        edit.OnTextTyped(text);
        return commit ? !edit.OnKeyDown('\r') : true;
    }

    std::vector<uint32_t> alertIds;
    QString lastBody;
};

TEST_F(EditTest, FloatTextIsParsedWhileTypedAndOnCommit)
{
    struct Case {
        const char* text;
        bool commit;
        float value; // the value afterwards
        uint32_t alert; // 0 for none
        const char* shown; // the text afterwards
    };
    const Case cases[] = {
        {"1e3", false, 1000.0f, 0, "1e3"},
        {"1e3", true, 1000.0f, 0, "1e3"},
        {"1,5", false, 2.0f, kSyntax, "2.0"}, // the previous value comes back
        {"3/4", true, 0.75f, 0, "3/4"},
        {"1.5e", false, 1.5f, 0, "1.5e"},
        {"1.5e", true, 1.5f, kSyntax, "1.5"},
        {"12-3", false, 12.0f, 0, "12-3"},
        {"12-3", true, 12.0f, 0, "12-3"},
        {"-", false, 0.0f, 0, "-"},
        {" . ", true, 0.0f, 0, " . "},
        {"", true, 0.0f, 0, ""},
        {"abc", false, 2.0f, kSyntax, "2.0"},
    };
    for (const Case& c : cases) {
        CQNEdit<float> edit;
        ASSERT_TRUE(edit.SetValue(2.0f));
        alertIds.clear();
        const bool accepted = Type(edit, QString::fromUtf8(c.text), c.commit);
        EXPECT_EQ(edit.GetValue(), c.value) << c.text << " commit " << c.commit;
        EXPECT_EQ(alertIds, c.alert ? std::vector<uint32_t>{c.alert} : std::vector<uint32_t>{}) << c.text;
        EXPECT_EQ(edit.GetWindowText(), QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(accepted, !c.commit || c.alert == 0) << c.text; // a failed commit keeps Enter
    }
}

TEST_F(EditTest, IntegerEditsReadDigitsAsThirtyTwoBitNumbers)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"3/4", 0},
        {"7.9", 7},
        {"-7.9", -7},
        {"12-3", 12},
        {"+42", 42},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"3000000000", INT_MAX},
        {"1e3", 1000},
    };
    for (const Case& c : cases) {
        CQNEdit<int> edit;
        EXPECT_TRUE(Type(edit, QString::fromUtf8(c.text), true)) << c.text;
        EXPECT_EQ(edit.GetValue(), c.value) << c.text;
    }
    EXPECT_TRUE(alertIds.empty());
}

TEST_F(EditTest, OutOfRangeCommitsAlertWithTheEditsFormatAndRestoreTheLastValidValue)
{
    CQNEdit<float> edit;
    edit.SetRange(120, 0); // stored in order
    EXPECT_EQ(edit.GetMinimum(), 0.0f);
    EXPECT_EQ(edit.GetMaximum(), 120.0f);
    edit.SetFormat(QStringLiteral("%.3f"));
    ASSERT_TRUE(edit.SetValue(50.0f));
    EXPECT_FALSE(Type(edit, QStringLiteral("1000"), true)); // Enter does not reach the dialog
    EXPECT_EQ(alertIds, std::vector<uint32_t>{kRange});
    EXPECT_TRUE(lastBody.contains(QStringLiteral("between 0.000 and 120.000"))) << lastBody.toStdString();
    EXPECT_EQ(edit.GetValue(), 50.0f);
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("50.000"));

    // Typing alone never checks the range; leaving for another window restores the last valid value.
    Type(edit, QStringLiteral("500"), false);
    EXPECT_EQ(edit.GetValue(), 500.0f);
    edit.OnKillFocus(false);
    EXPECT_EQ(edit.GetValue(), 50.0f);
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("50.000"));
    // The program's values outside the range are refused.
    EXPECT_FALSE(edit.SetValue(-1.0f));
    EXPECT_EQ(edit.GetValue(), 50.0f);

    CQNEdit<int> narrow;
    narrow.SetRange(5, 10);
    EXPECT_EQ(narrow.GetValue(), 5); // a value below the new minimum is raised to it
    Type(narrow, QStringLiteral("11"), true);
    EXPECT_TRUE(lastBody.contains(QStringLiteral("between 5 and 10"))) << lastBody.toStdString();
}

TEST_F(EditTest, SpinnersMapPositionsOntoTheEditsRange)
{
    CQNEdit<float> edit;
    edit.SetRange(0, 1);
    CQNSpinner<float> spinner;
    spinner.SetBuddyEdit(&edit);
    spinner.SetStepCount(10);
    spinner.OnScroll(3);
    EXPECT_NEAR(edit.GetValue(), 0.3f, 1e-6f);
    Type(edit, QStringLiteral("0.26"), false);
    EXPECT_EQ(spinner.GetPos(), 3); // 2.6 rounds to 3
    EXPECT_EQ(edit.GetValue(), 0.26f); // the spinner's push back is ignored while the edit notifies
    EXPECT_EQ(spinner.SetPos(11), 0);
    EXPECT_EQ(spinner.GetPos(), 3);

    CQNEdit<int> whole;
    whole.SetRange(0, 7);
    CQNSpinner<int> turns;
    turns.SetStepCount();
    turns.SetBuddyEdit(&whole);
    EXPECT_EQ(turns.ValueToPos(5), 2571);
    EXPECT_EQ(turns.PosToValue(2571), 4);
    Type(whole, QStringLiteral("5"), false);
    EXPECT_EQ(turns.GetPos(), 2571);
    EXPECT_EQ(whole.GetValue(), 5);

    // A range of one value: every position is that value, and the value is position 0.
    whole.SetRange(4, 4);
    EXPECT_EQ(turns.ValueToPos(4), 0);
    EXPECT_EQ(turns.PosToValue(1800), 4);
    edit.SetRange(2, 2);
    EXPECT_EQ(spinner.ValueToPos(2.0f), 0);
    EXPECT_EQ(spinner.PosToValue(7), 2.0f);
}

// A spinner or slider drawn beside an edit shows, hides, enables and disables with the edit's field: the program's
// own controls, each with the view it draws in.
TEST_F(EditTest, LinkedControlsShowAndEnableWithTheEdit)
{
    struct Case {
        const char* name;
        std::function<void(CQNEdit<float>&, QAbstractSlider*)> link;
    };
    CQNSlider slider;
    CQNSpinner<float> spinner;
    const std::vector<Case> cases = {
        {"slider",
            [&](CQNEdit<float>& edit, QAbstractSlider* view) {
                slider.SetBuddyEdit(&edit);
                slider.AttachView(view);
            }},
        {"spinner",
            [&](CQNEdit<float>& edit, QAbstractSlider* view) {
                spinner.SetBuddyEdit(&edit);
                spinner.AttachView(view);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget dialog;
        auto* field = new QLineEdit(&dialog);
        auto* view = new QSlider(&dialog);
        CQNEdit<float> edit;
        edit.AttachView(field, &dialog);
        c.link(edit, view);
        dialog.show();
        ASSERT_TRUE(view->isVisible());

        field->hide();
        EXPECT_TRUE(view->isHidden());
        field->show();
        EXPECT_FALSE(view->isHidden());
        field->setEnabled(false);
        EXPECT_FALSE(view->isEnabled());
        field->setEnabled(true);
        EXPECT_TRUE(view->isEnabled());
        edit.AttachView(nullptr, nullptr);
        field->hide();
        EXPECT_FALSE(view->isHidden()) << "a detached field is followed no more";
        // The controls outlive this pass's edit: they let go of it before it goes.
        slider.SetBuddyEdit(nullptr);
        spinner.SetBuddyEdit(nullptr);
    }
}

// A control linked to an edit that records what it hears; it lets go of the edit when it goes, as the spinners and
// sliders do.
class HeardControl : public CWnd {
public:
    HeardControl(CQNEditBase& edit, std::vector<int>& heard, int name)
        : edit_(edit)
        , heard_(heard)
        , name_(name)
    {
        CreateWindowHandle(nullptr);
        edit.Link(this);
    }
    ~HeardControl() override { edit_.Unlink(this); }
    LRESULT WindowProc(uint32_t, WPARAM, LPARAM) override
    {
        heard_.push_back(name_);
        if (onHeard)
            onHeard();
        return 1;
    }
    std::function<void()> onHeard;

private:
    CQNEditBase& edit_;
    std::vector<int>& heard_;
    int name_;
};

// A control that hears the edit may unlink or delete another linked control; that one is told nothing more.
TEST_F(EditTest, AControlUnlinkedOrDeletedByAnotherIsToldNothingMore)
{
    struct Telling {
        const char* name;
        std::function<void(CQNEdit<float>&)> tell;
    };
    const Telling tellings[] = {
        {"a change", [](CQNEdit<float>& edit) { edit.SetValue(2.0f, true); }},
        {"showing", [](CQNEdit<float>& edit) { edit.OnShowWindow(true); }},
        {"enabling", [](CQNEdit<float>& edit) { edit.OnEnable(false); }},
    };
    for (const Telling& telling : tellings) {
        for (const bool deleting : {false, true}) {
            SCOPED_TRACE(std::string(telling.name) + (deleting ? ", deleting" : ", unlinking"));
            CQNEdit<float> edit;
            std::vector<int> heard;
            HeardControl first(edit, heard, 1);
            auto* second = new HeardControl(edit, heard, 2);
            HeardControl third(edit, heard, 3);
            first.onHeard = [&] {
                if (deleting) {
                    delete second;
                    second = nullptr;
                } else if (second) {
                    edit.Unlink(second);
                }
            };
            telling.tell(edit);
            EXPECT_EQ(heard, (std::vector<int>{1, 3}));
            EXPECT_EQ(edit.Linked().size(), 2u);
            delete second;
        }
    }
}

TEST_F(EditTest, SlidersFollowAPowerCurveAndAZoomWindow)
{
    CQNEdit<float> edit;
    edit.SetRange(0, 100);
    CQNSlider slider;
    slider.SetBuddyEdit(&edit);
    slider.SetExponent(2);
    EXPECT_EQ(slider.PosToValue(50), 25.0f);
    EXPECT_EQ(slider.ValueToPos(25.0f), 50);

    CQNSlider fine;
    fine.SetBuddyEdit(&edit);
    fine.SetWindowWidth(1.0f);
    fine.SetRelativeWindow(true);
    Type(edit, QStringLiteral("10"), false);
    EXPECT_NEAR(fine.WindowMin(), 9.0f, 1e-5f);
    EXPECT_NEAR(fine.WindowMax(), 11.0f, 1e-5f);
    EXPECT_EQ(fine.GetPos(), 50);
    fine.OnScroll(CQNSlider::kThumbTrack, 75);
    EXPECT_NEAR(edit.GetValue(), 10.5f, 1e-5f);
    fine.OnScroll(CQNSlider::kEndTrack, 0);
    EXPECT_NEAR(edit.GetValue(), 10.5f, 1e-5f);

    // An edit whose range is one value: position 0, and every position gives that value.
    CQNEdit<float> fixed;
    fixed.SetRange(3, 3);
    CQNSlider flat;
    flat.SetBuddyEdit(&fixed);
    EXPECT_EQ(flat.ValueToPos(3.0f), 0);
    EXPECT_EQ(flat.PosToValue(60), 3.0f);
}

} // namespace
