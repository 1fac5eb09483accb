#pragma once

#include <QImage>
#include <QPoint>

// The program's tool cursors, drawn here: each id's picture at its size, and its hot spot.
//   2100/2101 rotate (pressed / released), 2102/2103 magnify in / out, 2104 move, 2107 text (unused: the id
//   stands for the system I-beam), 2500 spinning, 2501 select, 2502 add atom, 2503 add bond, 2504 angle,
//   2505 annotate, 2506 bond angle, 2507 bond distance, 2508 distance, 2509 lasso, 2510 lattice plane,
//   2511 polygon selection, 2512 delete.
// False for an id without a picture.
bool DrawCursorArtwork(int id, QImage* image, QPoint* hotSpot);
