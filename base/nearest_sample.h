// The one mapping by which a picture is stretched to another size: nearest
// sample at pixel centres. The window's painting and the render command's
// scaled output both use it, so a file rendered at a size shows exactly what
// a window of that size shows.
#ifndef QPV_BASE_NEAREST_SAMPLE_H
#define QPV_BASE_NEAREST_SAMPLE_H

#include <cstdint>

// Destination pixel d of `destCount` takes the source pixel under its centre,
// d + 1/2, scaled to `srcCount`: floor((2d + 1) srcCount / (2 destCount)).
constexpr int64_t NearestSourceIndex(int64_t d, int64_t srcCount, int64_t destCount) {
    return (2 * d + 1) * srcCount / (2 * destCount);
}

#endif
