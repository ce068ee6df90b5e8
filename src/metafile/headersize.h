#pragma once

// The natural size of a metafile told by its header alone, shared by the helper and the program: an EMF's
// bounds and reference device, or a placeable WMF's bounding box and units per inch. Plain C++, no Qt and
// no libraries: the program measures such pictures without starting the helper.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quolmir::metafile {

struct NaturalSize {
    int width = 0;
    int height = 0;
};

// The bytes of an EMF header, and of a placeable WMF header.
inline constexpr size_t kEmfHeaderBytes = 88;
inline constexpr size_t kPlaceableWmfHeaderBytes = 22;

// The resolution natural sizes are given at.
inline constexpr double kNaturalDpi = 96.0;
// Beyond this a side is no picture anyone drew; a header claiming it is damaged.
inline constexpr double kMaxNaturalSide = 1e6;

namespace detail {
inline int32_t le32(const unsigned char* b) {
    uint32_t v;
    std::memcpy(&v, b, 4);
    return int32_t(v); // both formats are little-endian, as is every machine this runs on
}
inline int le16(const unsigned char* b) {
    return b[0] | b[1] << 8;
}
} // namespace detail

// An EMF's bounds, in pixels of the device it was made on, converted to 96 dpi by that device's pixels per
// millimetre (96 dpi when the header names no usable device). Nothing when the header is no EMF header or
// gives no drawing area or an impossible one.
inline std::optional<NaturalSize> EmfNaturalSize(const unsigned char* bytes, size_t size) {
    using detail::le32;
    if (size < kEmfHeaderBytes || le32(bytes) != 1 || std::memcmp(bytes + 40, " EMF", 4) != 0)
        return std::nullopt;
    const double boundsWidth = double(le32(bytes + 16)) - le32(bytes + 8);
    const double boundsHeight = double(le32(bytes + 20)) - le32(bytes + 12);
    if (boundsWidth < 1 || boundsHeight < 1)
        return std::nullopt;
    const auto pixelsPerMm = [](int32_t pixels, int32_t millimetres) {
        return pixels <= 0 || millimetres <= 0 ? kNaturalDpi / 25.4 : double(pixels) / millimetres;
    };
    const double w = boundsWidth / pixelsPerMm(le32(bytes + 72), le32(bytes + 80)) / 25.4 * kNaturalDpi;
    const double h = boundsHeight / pixelsPerMm(le32(bytes + 76), le32(bytes + 84)) / 25.4 * kNaturalDpi;
    if (!(w <= kMaxNaturalSide && h <= kMaxNaturalSide))
        return std::nullopt;
    return NaturalSize{std::max(1, int(w + 0.5)), std::max(1, int(h + 0.5))};
}

// A placeable WMF's bounding box over its units per inch, at 96 dpi, rounded up as ImageMagick measures
// it. Nothing for a bare WMF (its bounds are known only from its records) or an unusable header.
inline std::optional<NaturalSize> PlaceableWmfNaturalSize(const unsigned char* bytes, size_t size) {
    using detail::le16;
    if (size < kPlaceableWmfHeaderBytes || uint32_t(detail::le32(bytes)) != 0x9AC6CDD7u)
        return std::nullopt;
    const int width = int16_t(le16(bytes + 10)) - int16_t(le16(bytes + 6));
    const int height = int16_t(le16(bytes + 12)) - int16_t(le16(bytes + 8));
    const int unitsPerInch = le16(bytes + 14);
    if (width < 1 || height < 1 || unitsPerInch < 1)
        return std::nullopt;
    return NaturalSize{int(std::ceil(double(width) / unitsPerInch * kNaturalDpi)),
                       int(std::ceil(double(height) / unitsPerInch * kNaturalDpi))};
}

} // namespace quolmir::metafile
