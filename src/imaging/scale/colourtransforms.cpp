#include "imaging/scale/colourtransforms.h"

#include "imaging/scale/scale.h"

#include <lcms2.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quolmir {

using vips::VImage;

namespace {

// The transform from one embedded profile into sRGB, made the way libvips's icc_transform makes it for
// ToSrgb8 (the same profiles, pixel layouts, intent and flags), so that both give the same bytes.
class Transform {
public:
    // The transform for pictures of inputFormat carrying `profile`; none when lcms cannot make it.
    Transform(std::string_view profile, cmsColorSpaceSignature space, cmsUInt32Number inputFormat,
              const std::string& srgb) {
        cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
        if (!in)
            return;
        if (cmsGetColorSpace(in) == space) {
            if (cmsHPROFILE out = cmsOpenProfileFromMem(srgb.data(), cmsUInt32Number(srgb.size()))) {
                // Without its one-pixel cache a transform may be used by many threads at once.
                transform_ = cmsCreateTransform(in, inputFormat, out, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
                cmsCloseProfile(out);
            }
        }
        cmsCloseProfile(in);
        // lcms reports through libvips's error log: a profile refused here is converted by libvips, which
        // explains itself if it must.
        vips_error_clear();
    }
    ~Transform() {
        if (transform_)
            cmsDeleteTransform(transform_);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    cmsHTRANSFORM get() const { return transform_; }

private:
    cmsHTRANSFORM transform_ = nullptr;
};

// One profile's place in the store: built by the first worker that needs it, while others wanting the same
// profile wait for it rather than build it twice.
struct Entry {
    std::once_flag built;
    std::unique_ptr<Transform> transform;
};

struct Store {
    std::mutex mutex;
    int batches = 0;
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries; // by the profile's bytes
};

Store& store() {
    static Store* s = new Store; // never destroyed: workers may outlive static destruction at exit
    return *s;
}

std::atomic<int> g_built{0};

// libvips's own sRGB profile, the one ToSrgb8 converts into.
const std::string& srgbProfile() {
    static const std::string bytes = [] {
        VipsBlob* blob = VImage::profile_load("srgb");
        size_t size = 0;
        const void* data = vips_blob_get(blob, &size);
        std::string copy(static_cast<const char*>(data), size);
        vips_area_unref(VIPS_AREA(blob));
        return copy;
    }();
    return bytes;
}

// The transform for a profile, from the store; null outside a batch.
std::shared_ptr<Entry> entryFor(std::string_view profile) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.batches == 0)
        return nullptr;
    auto& entry = s.entries[std::string(profile)];
    if (!entry)
        entry = std::make_shared<Entry>();
    return entry;
}

} // namespace

ColourTransforms::Batch::Batch() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ++s.batches;
}

ColourTransforms::Batch::~Batch() {
    Store& s = store();
    std::unordered_map<std::string, std::shared_ptr<Entry>> dropped;
    {
        std::lock_guard lock(s.mutex);
        if (--s.batches == 0)
            dropped.swap(s.entries);
    }
    // Transforms still in a worker's hands go when it lets them go.
}

int ColourTransforms::Held() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return int(s.entries.size());
}

int ColourTransforms::Built() {
    return g_built.load();
}

std::optional<VImage> ToSrgb8WithBatchTransform(const VImage& image,
                                                const std::function<VImage(const VImage&)>& inMemory) {
    if (image.format() != VIPS_FORMAT_UCHAR || image.get_typeof(VIPS_META_ICC_NAME) == 0)
        return std::nullopt;
    const VipsInterpretation interpretation = image.interpretation();
    const int bands = image.bands();
    cmsColorSpaceSignature space;
    cmsUInt32Number inputFormat;
    if (bands == 3 && (interpretation == VIPS_INTERPRETATION_sRGB || interpretation == VIPS_INTERPRETATION_RGB)) {
        space = cmsSigRgbData;
        inputFormat = TYPE_RGB_8;
    } else if (bands == 4 && interpretation == VIPS_INTERPRETATION_CMYK) {
        space = cmsSigCmykData;
        inputFormat = TYPE_CMYK_8;
    } else {
        return std::nullopt;
    }
    const void* data = nullptr;
    size_t size = 0;
    if (vips_image_get_blob(image.get_image(), VIPS_META_ICC_NAME, &data, &size) != 0) {
        vips_error_clear();
        return std::nullopt;
    }
    const std::string_view profile(static_cast<const char*>(data), size);
    const std::string& srgb = srgbProfile();

    // sRGB into the same sRGB changes no pixel (lcms reduces it to nothing): the picture stays as it is.
    if (space == cmsSigRgbData && profile == srgb) {
        if (interpretation == VIPS_INTERPRETATION_sRGB)
            return image;
        return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }

    const std::shared_ptr<Entry> entry = entryFor(profile);
    if (!entry)
        return std::nullopt;
    std::call_once(entry->built, [&] {
        entry->transform = std::make_unique<Transform>(profile, space, inputFormat, srgb);
        g_built.fetch_add(1);
    });
    const cmsHTRANSFORM transform = entry->transform->get();
    if (!transform)
        return std::nullopt;

    const VImage source = inMemory(image);
    const int width = source.width();
    const int height = source.height();
    const vips::VRegion region = vips::VRegion::new_from_image(source);
    region.prepare(0, 0, width, height);
    uint8_t* pixels = nullptr;
    VImage result = NewMemoryImageLike(source.get_image(), width, height, 3, &pixels);
    cmsDoTransformLineStride(transform, region.addr(0, 0), pixels, cmsUInt32Number(width), cmsUInt32Number(height),
                             cmsUInt32Number(VIPS_REGION_LSKIP(region.get_region())), cmsUInt32Number(width * 3), 0,
                             0);
    result.get_image()->Type = VIPS_INTERPRETATION_sRGB;
    // As libvips does: the pixels now carry the profile they were converted into.
    vips_image_set_blob(result.get_image(), VIPS_META_ICC_NAME, nullptr, srgb.data(), srgb.size());
    return result;
}

} // namespace quolmir
