#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QWidget>

#include <optional>

#include "core/drawing_resolution.h"
#include "render/font_names.h"
#include "render/formatted_text.h"
#include "render/text_look.h"

namespace {

// A machine with only the given families; counts how often the installed fonts are asked.
class FixedFamilies {
public:
    explicit FixedFamilies(QSet<QString> families)
        : families_(std::move(families))
    {
        SetFontInstalledTest([this](const QString& name) {
            ++queries_;
            return families_.contains(name);
        });
    }
    ~FixedFamilies() { SetFontInstalledTest(nullptr); }
    int Queries() const { return queries_; }

private:
    QSet<QString> families_;
    int queries_ = 0;
};

struct ResolveCase {
    const char* requested;
    bool found;
    const char* family;
};

} // namespace

TEST(FontNames, SubstitutesOnAMachineWithoutTheRequestedFamilies)
{
    FixedFamilies machine({"Arial", "Arial Narrow", "Times New Roman", "Courier New", "Lucida Console", "Verdana"});
    const ResolveCase cases[] = {
        {"Arial", true, "Arial"}, // installed: itself
        {"Helvetica", true, "Arial Narrow"}, // the first row beginning with it is "Helvetica Narrow"
        {"Helvetica-Narrow", true, "Arial Narrow"}, // "-" reads as a space
        {"Times", true, "Times New Roman"}, {"Geneva", true, "Verdana"}, // Tahoma missing: the next row
        {"Monaco", true, "Lucida Console"}, {"Cour", true, "Courier New"}, // a prefix of a requested name
        {"Palatino", true, "Times New Roman"}, // the third Palatino row
        {"Zapf Dingbats", false, "Arial"}, // Wingdings missing
        {"NoSuchFamily", false, "Arial"}, {"helvetica", false, "Arial"}, // the table is case-sensitive
        {"", false, "Arial"}, // not the first row, which every name would begin
    };
    for (const ResolveCase& c : cases) {
        ClearFontCaches();
        QString family;
        EXPECT_EQ(ResolveFontFamilyName(QString::fromUtf8(c.requested), &family), c.found) << c.requested;
        EXPECT_EQ(family, QString::fromUtf8(c.family)) << c.requested;
    }
}

TEST(FontNames, LastAnswerIsRememberedButFailuresAreNot)
{
    FixedFamilies machine({"Arial", "Arial Narrow"});
    QString family;
    ASSERT_TRUE(ResolveFontFamilyName("Helvetica", &family));
    const int asked = machine.Queries();
    ASSERT_TRUE(ResolveFontFamilyName("Helvetica", &family));
    EXPECT_EQ(machine.Queries(), asked); // answered from the remembered request
    EXPECT_EQ(family, "Arial Narrow");

    EXPECT_FALSE(ResolveFontFamilyName("Gadget", &family));
    const int afterFailure = machine.Queries();
    EXPECT_FALSE(ResolveFontFamilyName("Gadget", &family));
    EXPECT_GT(machine.Queries(), afterFailure); // searched again
    EXPECT_EQ(family, "Arial");
}

TEST(FontNames, OnlyOneRowInstalledFallsThroughTheTable)
{
    FixedFamilies machine({"Arial"});
    QString family;
    EXPECT_TRUE(ResolveFontFamilyName("Helvetica", &family)); // row 13
    EXPECT_EQ(family, "Arial");
    EXPECT_TRUE(ResolveFontFamilyName("Andale Mono", &family)); // row 3
    EXPECT_EQ(family, "Arial");
}

TEST(FontNames, DrawingFontsAreCachedAndMissingFamiliesFallBackToSansSerif)
{
    FixedFamilies machine({"Arial", "Times New Roman"});
    const CachedFontFace* times = FindCachedFontFace("Times New Roman", 0);
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->family.Name(), "Times New Roman");
    EXPECT_GT(times->emHeight, 0);
    EXPECT_GT(times->cellAscent, times->cellDescent);
    EXPECT_EQ(FindCachedFontFace("Times New Roman", 0), times); // the same entry, not looked up again
    EXPECT_EQ(FindCachedFontFace("NoSuchFamily", 0), nullptr);
    // A missing family is not drawn through the document substitution table ("New York" has a row).
    EXPECT_EQ(FindCachedFontFace("New York", 0), nullptr);

    // A font for a family nobody has falls back to the generic sans-serif family, never to a table substitute.
    const QString sans = Gdiplus::FontFamily::GenericSansSerif().Name();
    for (const char* missing : {"NoSuchFamily", "New York"}) {
        const std::unique_ptr<Gdiplus::Font> font = CreateFontByName(missing, 12, Gdiplus::FontStyleBold);
        ASSERT_NE(font, nullptr) << missing;
        EXPECT_TRUE(font->IsAvailable()) << missing;
        EXPECT_EQ(font->GetSize(), 12.0f) << missing;
        EXPECT_EQ(font->GetStyle(), Gdiplus::FontStyleBold) << missing;
        Gdiplus::FontFamily family;
        font->GetFamily(&family);
        EXPECT_EQ(family.Name(), sans) << missing;
    }
}

TEST(FontNames, LogFontFallsBackAndLeavesTheDescriptionUnchanged)
{
    LOGFONT description;
    description.lfFaceName = "NoSuchFace";
    description.lfHeight = -16;
    description.lfWeight = FW_BOLD;
    description.lfItalic = 1;
    const std::unique_ptr<QFont> font = CreateFontFromLogFont(description);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pixelSize(), 16);
    EXPECT_TRUE(font->bold());
    EXPECT_TRUE(font->italic());
    EXPECT_EQ(description.lfFaceName, "NoSuchFace");
    EXPECT_EQ(description.lfWeight, FW_BOLD);
}

// The plain description of the last attempt takes the text quality of its size and of the grey-scale setting:
// anti-aliased (4) above 18 points or with grey scale forced, else ClearType (5) where the system uses it.
TEST(FontNames, ThePlainDescriptionTakesTheQualityOfItsSizeAndGreyScale)
{
    const FontSmoothing smoothing = SystemFontSmoothing();
    const bool forceGrey = CurrentTextLook().forceGreyScaleText;
    SetSystemFontSmoothing(FontSmoothing::ClearType);
    const struct {
        int32_t height; // pixels
        bool grey;
        uint8_t quality;
    } cases[] = {{-16, false, 5}, {-80, false, 4}, {-16, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.grey ? " grey" : ""));
        CurrentTextLook().forceGreyScaleText = c.grey;
        LOGFONT description;
        description.lfFaceName = "NoSuchFace";
        description.lfHeight = c.height;
        description.lfWeight = FW_BOLD;
        description.lfItalic = 1;
        EXPECT_GT(MakePlainFontDescription(description), 0.0f);
        EXPECT_EQ(description.lfQuality, c.quality);
        EXPECT_EQ(description.lfWeight, FW_NORMAL);
        EXPECT_EQ(description.lfItalic, 0);
        EXPECT_EQ(description.lfHeight, c.height);
    }
    CurrentTextLook().forceGreyScaleText = forceGrey;
    SetSystemFontSmoothing(smoothing);
}

// The font is smoothed as its description's quality asks: the caller's quality for the face or "Arial", the
// quality of the plain description when neither is there.
TEST(FontNames, TheFontIsSmoothedAsItsDescriptionsQualityAsks)
{
    const FontSmoothing smoothing = SystemFontSmoothing();
    const bool forceGrey = CurrentTextLook().forceGreyScaleText;
    CurrentTextLook().forceGreyScaleText = false;
    const QFont::StyleStrategy grey = QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias);
    const struct {
        const char* face; // of the description; "" where no family is installed at all
        uint8_t quality; // the caller's
        FontSmoothing desktop;
        QFont::StyleStrategy expected;
    } cases[] = {
        {"Liberation Sans", NONANTIALIASED_QUALITY, FontSmoothing::ClearType, QFont::NoAntialias},
        {"Liberation Sans", ANTIALIASED_QUALITY, FontSmoothing::Off, grey},
        {"Liberation Sans", CLEARTYPE_QUALITY, FontSmoothing::Standard, QFont::PreferAntialias},
        {"Liberation Sans", DEFAULT_QUALITY, FontSmoothing::Off, QFont::PreferDefault},
        {"NoSuchFace", NONANTIALIASED_QUALITY, FontSmoothing::Standard, QFont::NoAntialias},
        {"NoSuchFace", CLEARTYPE_NATURAL_QUALITY, FontSmoothing::Off, QFont::PreferAntialias},
        // The plain description's quality at 12 points: grey-scale or ClearType as the desktop smooths, default
        // when it does not; never the caller's.
        {"", NONANTIALIASED_QUALITY, FontSmoothing::Standard, grey},
        {"", NONANTIALIASED_QUALITY, FontSmoothing::ClearType, QFont::PreferAntialias},
        {"", ANTIALIASED_QUALITY, FontSmoothing::Off, QFont::PreferDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.face << "\" quality " << int(c.quality));
        SetSystemFontSmoothing(c.desktop);
        std::optional<FixedFamilies> nothingInstalled;
        if (*c.face == 0)
            nothingInstalled.emplace(QSet<QString>());
        LOGFONT description;
        description.lfFaceName = *c.face ? c.face : "NoSuchFace";
        description.lfHeight = -16;
        description.lfQuality = c.quality;
        const std::unique_ptr<QFont> font = CreateFontFromLogFont(description);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->styleStrategy(), c.expected);
        EXPECT_EQ(description.lfQuality, c.quality);
    }
    CurrentTextLook().forceGreyScaleText = forceGrey;
    SetSystemFontSmoothing(smoothing);
}

TEST(FontNames, StyleNamesAndWindowFonts)
{
    LOGFONT verdana;
    verdana.lfFaceName = "Verdana";
    verdana.lfWeight = 700;
    verdana.lfItalic = 1;
    QString text;
    AppendFontStyleNames(verdana, &text);
    EXPECT_EQ(text, "Verdana Bold Italic");
    verdana.lfWeight = 699;
    verdana.lfItalic = 0;
    AppendFontStyleNames(verdana, &text);
    EXPECT_EQ(text, "Verdana");

    EXPECT_EQ(GetBoldWindowFont(nullptr), nullptr);
    QWidget window;
    const std::unique_ptr<QFont> bold = GetBoldWindowFont(&window);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->weight(), QFont::Bold);
}

TEST(FontNames, PainterFontSizeInPointsAtThePlotResolution)
{
    const int screen = gScreenRes, plot = gPlotRes;
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    QFont font("Liberation Sans");
    font.setPointSizeF(12);
    painter.setFont(font);
    gScreenRes = gPlotRes = 96;
    EXPECT_FLOAT_EQ(GetDCFontSize(&painter), 12.0f);
    gPlotRes = 192; // drawing for a target of twice the screen's resolution
    EXPECT_FLOAT_EQ(GetDCFontSize(&painter), 6.0f);
    EXPECT_FLOAT_EQ(GetDCFontSize(nullptr), 8.0f);
    gScreenRes = screen;
    gPlotRes = plot;
}
