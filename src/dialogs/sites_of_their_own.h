#pragma once

// Dialogs that edit selected atoms one by one need a site for each atom: a crystal first loses its symmetry,
// with the user's consent.
class CGraphicsWnd;

// True when the window's structure is a molecule or now a crystal in P 1; false when the user declined (or the
// window shows nothing). `asked`: whether the question was shown.
bool GiveSitesOfTheirOwn(CGraphicsWnd& window, bool& asked);
