// The palettes of both schemes, for the design tests.
#pragma once

#include "palette.h"

inline const ds::Palette kDark = ds::Palette::forScheme(ds::Scheme::dark);
inline const ds::Palette kLight = ds::Palette::forScheme(ds::Scheme::light);
