// icon.h: the program's icon, drawn in code so that it ships inside the
// binary with no image file.
#pragma once

#include <cstdint>
#include <vector>

// A green turtle seen from above, facing right like the turtle at start,
// on a transparent background: size x size pixels of 0xAARRGGBB, row by row
// from the top, edges smoothed.
std::vector<uint32_t> DrawAppIcon(int32_t size);
