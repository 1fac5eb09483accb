#pragma once

// The help viewer's record in the palette synchronisation: what another instance's help viewer takes over from
// this one (its place, whether it shows and the page it shows). 4208 bytes, little-endian, zero-filled:
//   0  16  the help viewer's GUID (9a6d31f0-4b7e-4c85-a2f9-e8047c5b1d63, Windows memory layout)
//   16  4  the writing viewer's window id
//   20 16  the window rectangle: left, top, right, bottom (right and bottom one past the edge)
//   36  1  the preference "HelpWinVisible"
//   37  1  the palette's visible flag
//   38 4168  the page's URL, UTF-16, at most 2083 code units and a terminating zero
//   4206 2  zero
#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

struct HelpSyncRecord {
    static constexpr qsizetype kSize = 4208;
    static constexpr qsizetype kMaxUrlUnits = 2083;

    uint32_t window = 0;
    QRect rect;
    bool prefVisible = false;
    bool visible = false;
    QString url; // cut to kMaxUrlUnits when written

    QByteArray Encode() const;
    // The record of a help viewer; nothing for a block of another size or another palette's record.
    static std::optional<HelpSyncRecord> Decode(const QByteArray& block);
};
