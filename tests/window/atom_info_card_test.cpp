// The atom information card on a real crystal: what it says about an atom, with and without details, and where
// it goes in the view.
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "model/structure_rec.h"
#include "open_example.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/text_look.h"
#include "window/atom_info_card.h"
#include "window/graphics_wnd.h"

#include <QApplication>

#include <cmath>

#include <gtest/gtest.h>

namespace {

class AtomInfoCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseAllDocuments();
        CAtomInfoCard::DetailsShown() = false;
        CGraphicsWnd* frame = OpenExample(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(frame, nullptr);
        structure_ = frame->GetStructure();
        ASSERT_NE(structure_, nullptr);
        // The titanium atom with the most bonds: one inside the plot, not on its edge.
        for (int i = 0; i < structure_->numAtoms; ++i)
            if (structure_->sites[structure_->atoms[i].site].label.GetText() == QStringLiteral("Ti1")
                && (titanium_ < 0 || structure_->atoms[i].numBonds > structure_->atoms[titanium_].numBonds))
                titanium_ = i;
        ASSERT_GE(titanium_, 0);
        bitmap_ = std::make_unique<Gdiplus::Bitmap>(400, 300);
        bitmap_->SetResolution(96, 96);
        graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
    }
    void TearDown() override
    {
        CAtomInfoCard::DetailsShown() = false;
        CloseAllDocuments();
    }

    // A card for the titanium atom placed at (x, y) in a view of the given size.
    std::unique_ptr<CAtomInfoCard> CardAt(int x, int y, float width = 400, float height = 300)
    {
        structure_->atoms[titanium_].pixelX = x;
        structure_->atoms[titanium_].pixelY = y;
        CQNRect view;
        view.SetXYWH(0, 0, width, height);
        auto card = std::make_unique<CAtomInfoCard>(structure_, view, titanium_);
        card->Layout(graphics_.get());
        return card;
    }

    StructureRec* structure_ = nullptr;
    int titanium_ = -1;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};

TEST_F(AtomInfoCardTest, NamesTheSiteItsOccupantsAndTheAtom)
{
    const QString number = QString::number(titanium_ + 1);
    auto card = CardAt(200, 50);
    EXPECT_EQ(card->Title(), QStringLiteral("Ti1"));
    EXPECT_EQ(card->Subtitle(), QStringLiteral(" (Ti) № ") + number);
    EXPECT_TRUE(card->Bonds().isEmpty());
    EXPECT_TRUE(card->Coordinates().isEmpty());

    SiteRec& site = structure_->sites[structure_->atoms[titanium_].site];
    site.occupancies[0] = 0.5f;
    site.elements[1] = QNTypes::CQNElement(QStringLiteral("Zr"));
    site.occupancies[1] = 0.25f;
    EXPECT_EQ(CardAt(200, 50)->Subtitle(), QStringLiteral(" (Ti0.5 Zr0.25) № ") + number);
}

// A click on the card opens its details when the button comes up inside it, and the next card opens so too.
TEST_F(AtomInfoCardTest, AReleaseOnTheCardTogglesDetailsForLaterCards)
{
    auto card = CardAt(200, 50);
    const Gdiplus::RectF r = card->CardRect();
    const float x = r.X + r.Width / 2;
    const float y = r.Y + r.Height / 2;
    EXPECT_TRUE(card->HitTestToggle(x, y, true));
    EXPECT_FALSE(CAtomInfoCard::DetailsShown());
    EXPECT_FALSE(card->HitTestToggle(r.X + r.Width + 5, y, false));
    EXPECT_FALSE(CAtomInfoCard::DetailsShown());
    EXPECT_TRUE(card->HitTestToggle(x, y, false));
    EXPECT_TRUE(CAtomInfoCard::DetailsShown());
    EXPECT_FALSE(card->IsLaidOut());

    // Rutile's titanium sits in an octahedron of two oxygen distances.
    auto detailed = CardAt(200, 50);
    EXPECT_EQ(detailed->CoordinatesLabel(), QStringLiteral("Frac xyz:"));
    EXPECT_TRUE(detailed->Coordinates().startsWith(QStringLiteral(" (")));
    EXPECT_EQ(detailed->Bonds(), QStringLiteral(" 6 of 6 visible"));
    EXPECT_TRUE(detailed->Distance().isEmpty());
    EXPECT_TRUE(detailed->Range().contains(u'-'));
    EXPECT_TRUE(detailed->MeanLength().endsWith(QStringLiteral(" Å")));
    EXPECT_GT(detailed->CardRect().Height, card->CardRect().Height);
}

TEST_F(AtomInfoCardTest, GoesBelowTheAtomAboveWhenOnlyThatFitsAndStaysInTheView)
{
    auto below = CardAt(200, 50);
    const Gdiplus::RectF atom = below->AtomRect();
    EXPECT_FALSE(below->IsAbove());
    EXPECT_FLOAT_EQ(below->CardRect().Y, atom.Y + atom.Height + CAtomInfoCard::kGap);
    EXPECT_FLOAT_EQ(below->CardRect().X + below->CardRect().Width / 2, atom.X + atom.Width / 2);
    EXPECT_FLOAT_EQ(below->Tip().Y, atom.Y + atom.Height);
    EXPECT_TRUE(below->HitTestBody(below->Tip().X, below->Tip().Y));
    EXPECT_FALSE(below->HitTestBody(below->Tip().X, below->Tip().Y - atom.Height / 2 - 1));

    auto above = CardAt(200, 280);
    EXPECT_TRUE(above->IsAbove());
    EXPECT_FLOAT_EQ(above->CardRect().Y + above->CardRect().Height, above->AtomRect().Y - CAtomInfoCard::kGap);
    EXPECT_FLOAT_EQ(above->Tip().Y, above->AtomRect().Y);

    // No room above or below: it stays below.
    EXPECT_FALSE(CardAt(200, 30, 400, 60)->IsAbove());

    // Near the right edge the card ends at the margin; the tip still points at the atom.
    auto right = CardAt(395, 50);
    EXPECT_FLOAT_EQ(right->CardRect().X + right->CardRect().Width, 400 - CAtomInfoCard::kGap);
    EXPECT_FLOAT_EQ(right->Tip().X, 395);
}

// The card draws in its own box and leaves the rest of the picture alone.
TEST_F(AtomInfoCardTest, DrawsInsideItsBox)
{
    auto card = CardAt(200, 50);
    bitmap_->Pixels().fill(Qt::black);
    card->Draw(graphics_.get());
    graphics_->Flush();
    const QImage picture = bitmap_->ToQImage();
    const Gdiplus::RectF r = card->CardRect();
    const QRgb inside = picture.pixel(int(r.X + 3), int(r.Y + r.Height / 2));
    EXPECT_GT(qRed(inside), 200);
    EXPECT_EQ(picture.pixel(2, 298) & 0xFFFFFF, 0u);
}

// Each draw places the card where its atom is now: an atom that moved under a card still shown takes the card
// with it, and the old place is left to the picture.
TEST_F(AtomInfoCardTest, EachDrawPlacesTheCardWhereItsAtomIsNow)
{
    auto card = CardAt(100, 50);
    card->Draw(graphics_.get());
    const Gdiplus::RectF first = card->CardRect();
    const Gdiplus::PointF firstTip = card->Tip();

    structure_->atoms[titanium_].pixelX = 300;
    structure_->atoms[titanium_].pixelY = 70;
    bitmap_->Pixels().fill(Qt::black);
    card->Draw(graphics_.get());
    graphics_->Flush();
    const Gdiplus::RectF moved = card->CardRect();
    EXPECT_FLOAT_EQ(moved.X, first.X + 200);
    EXPECT_FLOAT_EQ(moved.Y, first.Y + 20);
    EXPECT_FLOAT_EQ(moved.Width, first.Width);
    EXPECT_FLOAT_EQ(moved.Height, first.Height);
    EXPECT_FLOAT_EQ(card->Tip().X, firstTip.X + 200);
    EXPECT_FLOAT_EQ(card->Tip().Y, firstTip.Y + 20);
    EXPECT_TRUE(card->HitTestBody(card->Tip().X, card->Tip().Y));
    EXPECT_FALSE(card->HitTestBody(firstTip.X, firstTip.Y));
    const QImage picture = bitmap_->ToQImage();
    EXPECT_GT(qRed(picture.pixel(int(moved.X + 3), int(moved.Y + moved.Height / 2))), 200) << "drawn at the new place";
    EXPECT_EQ(picture.pixel(int(first.X + 3), int(first.Y + first.Height / 2)) & 0xFFFFFF, 0u) << "not at the old";

    // Drawn again where it is, it stays.
    card->Draw(graphics_.get());
    EXPECT_FLOAT_EQ(card->CardRect().X, moved.X);
    EXPECT_FLOAT_EQ(card->CardRect().Y, moved.Y);
}

// The outline pen is one screen pixel times the output scale, whatever the picture's dots per inch: a card in a
// picture drawn at twice the screen's size has an outline twice as wide. Over black, where the shadow does not
// show, the outline 2 pixels wide covers the row just outside the top edge in grey 0x7F at alpha 0xF2, and one
// 1 pixel wide, centred on the edge's pixel row, leaves it black.
TEST_F(AtomInfoCardTest, OutlineWidthFollowsTheOutputScale)
{
    struct Case {
        float dpi, outputScale;
        int grey;
    };
    const int whole = 0x7F * 0xF2 / 255;
    const Case cases[] = {{96, 2, whole}, {96, 1, 0}, {192, 1, 0}, {192, 2, whole}};
    for (const Case& one : cases) {
        bitmap_->SetResolution(one.dpi, one.dpi);
        graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
        CurrentTextLook().outputScale = one.outputScale;
        auto card = CardAt(200, 50);
        bitmap_->Pixels().fill(Qt::black);
        card->Draw(graphics_.get());
        graphics_->Flush();
        CurrentTextLook().outputScale = 1;
        const QImage picture = bitmap_->ToQImage();
        const Gdiplus::RectF r = card->CardRect();
        ASSERT_EQ(r.Y, std::floor(r.Y)) << "the top edge on a pixel boundary";
        const int x = int(r.X + 12), y = int(r.Y); // clear of the corner and of the pointer at the middle
        EXPECT_NEAR(qRed(picture.pixel(x, y - 1)), one.grey, 8) << one.dpi << " dpi, scale " << one.outputScale;
        EXPECT_LT(qRed(picture.pixel(x, y - 3)), 8) << "nothing further out";
    }
}

} // namespace
