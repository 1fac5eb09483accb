#pragma once

// The drawing layer in one include.
#include "platform/gdiplus/gdiplus_types.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/font.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/image_attributes.h"
#include "platform_ui/gdiplus/matrix.h"
#include "platform_ui/gdiplus/pen.h"
#include "platform_ui/gdiplus/pixel_circle.h"
#include "platform_ui/gdiplus/region.h"
#include "platform_ui/gdiplus/string_format.h"
