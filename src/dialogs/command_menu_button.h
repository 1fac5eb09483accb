#pragma once

// A palette's drop-down button: a menu of the palette's own commands (each item's text is the string of its
// command id), whose states the palette's routing updates as the menu opens and whose items run through it.
#include <QToolButton>

#include <initializer_list>

class CCmdWnd;

QToolButton* MakeCommandMenuButton(QWidget* parent, std::initializer_list<uint32_t> commands, CCmdWnd* palette);
