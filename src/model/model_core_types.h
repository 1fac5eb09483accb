#pragma once

// The core and space-group value types the structure records are made of.
#include "core/colour.h"
#include "core/element.h"
#include "core/site_label.h"
#include "spacegroup/spacegroup.h"
