#pragma once

// What the bond style dialog shows and applies, without widgets: the style and colours of the first bond
// between two selected visible atoms, how the chosen style takes its colours, and OK's custom bond for every
// bond between selected visible atoms.
#include "core/colour.h"
#include "platform/command_names.h"

#include <QString>

#include <cstdint>

class CDialogHost;
struct StructureRec;

class CBondStyleModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kBondStyle;
    static constexpr uint32_t kTemplateId = 5550;
    // Control ids of the layout.
    static constexpr int kStyleCombo = 2200;
    static constexpr int kColour1Button = 2201;
    static constexpr int kColour2Button = 2202;
    static constexpr int kColourNote = 2203;
    static constexpr int kStylePicture = 2204;

    // How a style takes its colours, and so which colour buttons the dialog offers.
    enum class ColourMode { kNone, kOne, kTwo, kAtomColours, kHighlight };
    struct StyleLook {
        int icon;
        ColourMode mode;
    };
    static StyleLook LookOf(int style);
    // The note shown in place of the buttons; empty for the modes that show buttons.
    static QString NoteText(ColourMode mode);

    // Takes the style and colours of the first bond joining two selected visible atoms. Throws
    // CQNXBondStyleBadSelection when no such bond exists.
    void Load(const StructureRec* structure);

    int Style() const { return style_; }
    void SetStyle(int style) { style_ = style; }
    QNGraphics::CColor Colour1() const { return colour1_; }
    QNGraphics::CColor Colour2() const { return colour2_; }
    void SetColours(QNGraphics::CColor colour1, QNGraphics::CColor colour2);

    // Gives every bond between selected visible atoms the style and both colours, reusing the pair's custom
    // bond when there is one; then the window redraws. Returns the number of bonds styled.
    int Apply(CDialogHost& host) const;
    // The same on a structure alone.
    int ApplyTo(StructureRec* structure) const;

private:
    int style_ = 0;
    QNGraphics::CColor colour1_{0xFF000000u};
    QNGraphics::CColor colour2_{0xFF000000u};
};
