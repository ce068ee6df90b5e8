/*
 * Brings decoded pictures to 8-bit sRGB and trims scaled pixels to an exact canvas. ToSrgb8 tries
 * colour management first, falls back to libvips's plain conversion, then settles the band count.
 * CropToCanvas pads by copying edges before it crops, so the crop stays inside the image.
 */
#include "imaging/scale/srgb.h"

#include <algorithm>
#include <vector>

namespace quolmir {

using vips::VError;
using vips::VImage;

VImage ToSrgb8(VImage image, bool keepAlpha) {
    const VipsInterpretation interpretation = image.interpretation();
    const bool hasProfile = image.get_typeof(VIPS_META_ICC_NAME) != 0;
    bool managed = false;
    // CMYK goes through the transform even without a profile: with "embedded" set, an embedded
    // profile is used, and the input_profile named here is used otherwise.
    if (hasProfile || interpretation == VIPS_INTERPRETATION_CMYK) {
        try {
            image = image.icc_transform("srgb", VImage::option()
                                                    ->set("embedded", true)
                                                    ->set("input_profile", interpretation == VIPS_INTERPRETATION_CMYK
                                                                               ? "cmyk"
                                                                               : "srgb")
                                                    ->set("intent", VIPS_INTENT_PERCEPTUAL)
                                                    ->set("depth", 8));
            managed = true;
        } catch (const VError&) {
            // A broken embedded profile: fall back to the plain conversion below rather than fail the picture.
            vips_error_clear();
        }
    }
    // Skipped after a successful transform, which already asked for 8-bit sRGB; a failed one
    // leaves the picture as decoded.
    if (!managed && image.interpretation() != VIPS_INTERPRETATION_sRGB)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    if (keepAlpha && (image.bands() == 2 || image.bands() == 4)) {
        if (image.bands() == 2) {
            const VImage grey = image.extract_band(0);
            // Grey plus alpha becomes three copies of the grey with the alpha as a fourth band, so
            // a kept picture always has 4 bands.
            image = grey.bandjoin(grey).bandjoin(grey).bandjoin(image.extract_band(1));
        }
        // The copy labels the bands sRGB whatever interpretation they carried before.
        return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }
    if (image.bands() == 2 || image.bands() == 4)
        image = image.flatten(VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    if (image.bands() == 1)
        image = image.bandjoin(image).bandjoin(image);
    else if (image.bands() > 3)
        image = image.extract_band(0, VImage::option()->set("n", 3));
    return image;
}

VImage CropToCanvas(VImage image, int width, int height) {
    if (image.width() == width && image.height() == height)
        return image;
    // A picture short of the canvas on either side is first extended to at least the canvas by
    // repeating its edge pixels: 99 x 100 onto 100 x 100 gains a copy of its last column.
    if (image.width() < width || image.height() < height)
        image = image.embed(0, 0, std::max(width, image.width()), std::max(height, image.height()),
                            VImage::option()->set("extend", VIPS_EXTEND_COPY));
    return image.crop(0, 0, width, height);
}

} // namespace quolmir
