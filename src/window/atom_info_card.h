#pragma once

// The balloon that the select tool shows over a hovered atom: the site's label, its occupants and the atom's
// number, and, opened by a click, the atom's coordinates, its bonds and their lengths and the site's
// coordination. It lays itself out below the atom (above it when there is no room below and room above) inside
// the view and points at the atom.
#include "core/qn_point.h"
#include "core/qn_rect.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "render/shadow.h"

#include <QString>

#include <cstdint>
#include <memory>

struct StructureRec;
namespace Gdiplus {
class Graphics;
}

class CAtomInfoCard {
public:
    // The gap between the card and the atom, and the margin the card keeps from the view's edges.
    static constexpr float kGap = 13.0f;
    static constexpr float kPadding = 8.0f;
    static constexpr float kCornerRadius = 8.0f;
    static constexpr Gdiplus::ARGB kTextColour = 0xFF444444;

    CAtomInfoCard(StructureRec* structure, const CQNRect& view, int atom);
    ~CAtomInfoCard();
    CAtomInfoCard(const CAtomInfoCard&) = delete;
    CAtomInfoCard& operator=(const CAtomInfoCard&) = delete;

    // Lays out when needed and draws the card.
    void Draw(Gdiplus::Graphics* graphics);
    // The part of the pane the card is placed in from its next draw on.
    void SetView(const CQNRect& view) { view_ = view; }
    // Texts and places on `graphics` (its resolution sizes the texts); Draw does it when the layout is stale, and
    // places the card again at every other draw.
    void Layout(Gdiplus::Graphics* graphics);
    // The point lies in the hover area (edges included): the card, the gap and the top of the atom.
    bool HitTestBody(float x, float y) const;
    // A press inside the hover area is taken and changes nothing; a release there opens or closes the details
    // of every card from now on. Points outside are not taken.
    bool HitTestToggle(float x, float y, bool buttonDown);

    // Whether cards show their details; outlives the cards.
    static bool& DetailsShown();

    uint64_t CreationTick() const { return created_; }
    bool IsLaidOut() const { return laidOut_; }
    const QString& Title() const { return title_; }
    const QString& Subtitle() const { return subtitle_; }
    const QString& Bonds() const { return bonds_; }
    const QString& Coordination() const { return coordination_; }
    const QString& Distance() const { return distance_; }
    const QString& MeanLength() const { return meanLength_; }
    const QString& Range() const { return range_; }
    const QString& Coordinates() const { return coordinates_; }
    const QString& CoordinatesLabel() const { return coordinatesLabel_; }
    const Gdiplus::RectF& CardRect() const { return card_; }
    const Gdiplus::RectF& AtomRect() const { return atomRect_; }
    const Gdiplus::RectF& HoverRect() const { return hover_; }
    const Gdiplus::PointF& Tip() const { return tip_; }
    bool IsAbove() const { return above_; }

private:
    void MakeTexts();
    void Place(Gdiplus::Graphics* graphics);

    StructureRec* structure_;
    CQNRect view_;
    int atom_;
    QString title_, subtitle_, bonds_, coordination_, distance_, meanLength_, range_, coordinates_;
    QString coordinatesLabel_;
    Gdiplus::RectF card_, body_, triangle_, hover_, atomRect_;
    std::unique_ptr<Gdiplus::GraphicsPath> outline_;
    QNGraphics::CShadowPath shadow_;
    Gdiplus::PointF tip_;
    bool laidOut_ = false;
    bool above_ = false;
    uint64_t created_ = 0;

    // The measured lines in drawing order: label (may be empty) and value with their boxes.
    struct LineRec {
        QString label;
        QString value;
        Gdiplus::RectF labelBox;
        Gdiplus::RectF valueBox;
    };
    Gdiplus::RectF titleBox_, subtitleBox_;
    std::vector<LineRec> lines_;
};
