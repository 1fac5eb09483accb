#pragma once

// Which modal loop the UI thread is in: one that holds the user to an open menu or to a modal dialog (an alert, a
// message box, a file dialog), or none.
enum class ModalLoop { kNone, kDialog, kMenu };

// A menu open over a modal dialog is the innermost loop: the menu's.
ModalLoop RunningModalLoop();
