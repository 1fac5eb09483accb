/*
 * Checks how high contrast is detected: by the theme name in GTK_THEME or, without that variable,
 * by the GTK settings files under XDG_CONFIG_HOME. The answer is cached, so a test first prepares
 * variables and files and then calls Reread(), which announces a theme change and asks again. The
 * fixture clears the forced answer before and after each test so that none carries over.
 */
#include "platform_ui/system/high_contrast.h"

#include "support/fifo_with_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the test's length and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name)
    {
        // The old value is copied because setting the variable below may invalidate what getenv()
        // returned.
        if (const char* old = std::getenv(name))
            old_ = std::string(old);
        // A null array removes the variable; an empty but non-null one would set it to an empty
        // text.
        if (value.isNull())
            ::unsetenv(name);
        else
            ::setenv(name, value.constData(), 1);
    }
    ~ScopedVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // The pointer is kept without a copy, so the name has to outlive this object, as a string
    // literal does.
    const char* name_;
    // Empty when the variable was not set at all, which the destructor restores by removing it
    // again.
    std::optional<std::string> old_;
};

class HighContrast : public ::testing::Test {
protected:
    void SetUp() override { SetHighContrastForTesting(std::nullopt); }
    void TearDown() override { SetHighContrastForTesting(std::nullopt); }
    // The desktop's answer read afresh, as after a theme change.
    static bool Reread()
    {
        // sendEvent() delivers before it returns, so the cached answer is already dropped when the
        // next line asks.
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        return IsHighContrast();
    }
    // An empty directory to use as the configuration home, so that the settings of whoever runs
    // the tests have no say.
    QTemporaryDir config_;
};

TEST_F(HighContrast, ThemeNamesThatStandForHighContrast)
{
    // Case does not matter and a variant after a colon counts, but a dark theme alone is not high
    // contrast.
    struct Case {
        const char* name;
        bool high;
    } cases[] = {
        {"HighContrast", true},
        {"HighContrastInverse", true},
        {"Adwaita:highcontrast", true},
        {"Adwaita", false},
        {"Adwaita-dark", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHighContrastThemeName(QString::fromLatin1(c.name)), c.high) << c.name;
}

TEST_F(HighContrast, TheTestMachineHasNone)
{
    ScopedVariable theme("GTK_THEME", QByteArray());
    ScopedVariable config("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    EXPECT_FALSE(Reread());
}

TEST_F(HighContrast, TheGtkThemeVariableDecidesAndIsReadAgainAfterAThemeChange)
{
    ScopedVariable config("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    // The test changes this variable again below; the destructor still puts back the value from
    // before the test.
    ScopedVariable theme("GTK_THEME", QByteArray("HighContrast"));
    EXPECT_TRUE(Reread());
    ::setenv("GTK_THEME", "Adwaita", 1);
    EXPECT_TRUE(IsHighContrast()) << "the answer is kept until the theme changes";
    EXPECT_FALSE(Reread());
}

TEST_F(HighContrast, TheGtkSettingsFileDecidesWithoutTheVariable)
{
    ScopedVariable theme("GTK_THEME", QByteArray());
    ScopedVariable config("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ASSERT_TRUE(QDir(config_.path()).mkpath(QStringLiteral("gtk-3.0")));
    QFile settings(config_.filePath(QStringLiteral("gtk-3.0/settings.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The icon theme comes first and names another theme, so a loose match on the key would give
    // the wrong answer; the blanks around the equals sign must be accepted too.
    settings.write("[Settings]\ngtk-icon-theme-name = Adwaita\ngtk-theme-name = HighContrast\n");
    settings.close();
    EXPECT_TRUE(Reread());
}

// A pipe would keep the window from ever painting and a huge file would cost seconds at every start: only a regular
// file of a settings file's size is read, and the next place is asked instead.
TEST_F(HighContrast, OnlyARegularSettingsFileOfBoundedSizeIsRead)
{
    ScopedVariable theme("GTK_THEME", QByteArray());
    ScopedVariable config("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ASSERT_TRUE(QDir(config_.path()).mkpath(QStringLiteral("gtk-4.0")));
    ASSERT_TRUE(QDir(config_.path()).mkpath(QStringLiteral("gtk-3.0")));
    QFile settings(config_.filePath(QStringLiteral("gtk-3.0/settings.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Settings]\ngtk-theme-name = Adwaita\n");
    settings.close();
    {
        const FifoWithWriter pipe(
            config_.filePath(QStringLiteral("gtk-4.0/settings.ini")), "[Settings]\ngtk-theme-name=HighContrast\n");
        ASSERT_TRUE(pipe.Made());
        // The pipe offers HighContrast, so false shows that it was passed over and the Adwaita of
        // the gtk-3.0 file was used.
        EXPECT_FALSE(Reread());
    }

    // With this entry gone, only the gtk-3.0 file is left to decide the next answer.
    ASSERT_TRUE(QFile::remove(config_.filePath(QStringLiteral("gtk-4.0/settings.ini"))));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Settings]\n");
    // The filler is one comment line of 307,200 bytes; the theme line after it would give true if
    // the whole file were read.
    settings.write(QByteArray(300 * 1024, '#') + "\ngtk-theme-name = HighContrast\n");
    settings.close();
    EXPECT_FALSE(Reread());
}

TEST_F(HighContrast, TheTestSeamForcesTheAnswer)
{
    ScopedVariable theme("GTK_THEME", QByteArray("HighContrast"));
    // Each forced answer contradicts GTK_THEME, so neither check could pass by reading the
    // variable; no theme change is needed for it to apply.
    SetHighContrastForTesting(false);
    EXPECT_FALSE(IsHighContrast());
    ::setenv("GTK_THEME", "Adwaita", 1);
    SetHighContrastForTesting(true);
    EXPECT_TRUE(IsHighContrast());
}

} // namespace
