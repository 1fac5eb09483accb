// The structure window's picture put on the clipboard: what another program pastes.
#include "structure_window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace {

class PictureClipboardTest : public StructureWindowFixture { };

// A picture drawn with a transparent background pastes on opaque black, with the model still in it.
TEST_F(PictureClipboardTest, ATransparentPicturePastesOnOpaqueBlack)
{
    ASSERT_TRUE(OpenStructure(QStringLiteral("Rutile.qndf")));
    QGuiApplication::clipboard()->clear();
    frame_->CopyPicture(160, 120, 96, true);
    const QImage pasted = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(pasted.size(), QSize(160, 120));
    int translucent = 0, black = 0, coloured = 0;
    for (int y = 0; y < pasted.height(); ++y)
        for (int x = 0; x < pasted.width(); ++x) {
            const QRgb p = pasted.pixel(x, y);
            translucent += qAlpha(p) != 255;
            black += p == 0xFF000000u;
            coloured += qRed(p) + qGreen(p) + qBlue(p) > 96;
        }
    EXPECT_EQ(translucent, 0);
    EXPECT_EQ(pasted.pixel(0, 0), 0xFF000000u) << "the corner is background";
    EXPECT_GT(black, pasted.width() * pasted.height() / 10);
    EXPECT_GT(coloured, pasted.width() * pasted.height() / 20) << "the model is drawn over the black";
}

} // namespace
