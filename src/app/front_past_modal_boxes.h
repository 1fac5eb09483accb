#pragma once

// A window the program brings forward for the user (a document another start handed over) while a modal box is
// open: the window system may keep it behind the box and give the front, when the box closes, to the window the box
// belongs to.
class QWidget;

// Brings the window to the front now, as far as the window system lets it pass an open modal box, and again once
// every modal box open meanwhile has closed, so that the box's closing does not leave it hidden.
void BringToFrontPastModalBoxes(QWidget* window);
