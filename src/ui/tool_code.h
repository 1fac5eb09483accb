#pragma once

#include <QString>

#include <cstdint>

// Four-character codes of the toolbar's tools and items: the first character is the most significant byte, so
// numeric order is alphabetical order ('rota' is 0x726F7461).
constexpr uint32_t ToolCodeOf(const char* text)
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8)
        | uint32_t(uint8_t(text[3]));
}
constexpr uint32_t ToolCode(const char (&text)[5])
{
    return ToolCodeOf(text);
}

inline QString ToolCodeText(uint32_t code)
{
    const char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
    return QString::fromLatin1(text, 4);
}

// No tool, and the fixed (19-pixel) and expanding separators.
constexpr uint32_t kToolNull = ToolCode("null");
constexpr uint32_t kToolSepFixed = ToolCode("sepf");
constexpr uint32_t kToolSepExpand = ToolCode("sepx");

constexpr bool IsSeparatorCode(uint32_t code)
{
    return code == kToolSepFixed || code == kToolSepExpand;
}

// One row of a toolbar's item table.
struct ToolDesc {
    uint32_t code = 0;
    int key = 0; // virtual-key code of the shortcut, 0 for none
    int secondKey = 0; // recorded only
    uint8_t selectable = 0;
    uint8_t defaultInGroup = 0;
    int group = 1; // 1 plain item, 2 mouse tool, 3 screen mode, 4 rotation mode
    int labelId = -1;
    int tipId = -1;
    int statusId = -1;
    int imageId = -1;
    int secondImageId = -1;
    int commandId = -1;
    int controlId = -1;
};

// Virtual-key codes that tool keys use besides letters and digits (which are their upper-case characters).
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkF1 = 0x70;
constexpr int kVkOemPlus = 0xBB;
constexpr int kVkOemMinus = 0xBD;
