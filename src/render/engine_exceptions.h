#pragma once

// The errors the renderer raises, in the model engine's family.
#include "model/engine_exceptions.h"

// Atom sprites could not be shaded (usually memory); the picture falls back to the wire frame.
QN_DECLARE_EXCEPTION(CQNXCantDrawAtoms, CQNXQNEngine, 23030);
// A background picture that could not be drawn: the code is the drawing layer's status.
QN_DECLARE_EXCEPTION(CQNXBackgroundPic, CQNXQNEngine, 23029);
