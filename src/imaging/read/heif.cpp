#include "imaging/read/heif.h"

#include "imaging/heifpointers.h"
#include "imaging/read/picturefile.h"
#include "program/text.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <lcms2.h>
#include <libheif/heif.h>

namespace quolmir {

using vips::VError;
using vips::VImage;

namespace {

struct CurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
struct ProfileDeleter {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

// SMPTE ST 2084 (PQ) to linear light, with the reference white of 203 cd/m2 as 1: brighter highlights clip.
double pqToLinear(double signal) {
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128, c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32,
                     c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(signal, 1 / m2);
    const double nits = 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
    return std::min(nits / 203, 1.0);
}

// ARIB STD-B67 (HLG) to scene light, with the reference white at 75 % of the signal as 1.
double hlgToLinear(double signal) {
    constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.55991073;
    const auto linear = [](double e) {
        return e <= 0.5 ? e * e / 3 : (std::exp((e - c) / a) + b) / 12;
    };
    return std::min(linear(signal) / linear(0.75), 1.0);
}

std::unique_ptr<cmsToneCurve, CurveDeleter> transferCurve(heif_transfer_characteristics transfer) {
    cmsToneCurve* curve = nullptr;
    switch (transfer) {
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit: {
        const double params[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        curve = cmsBuildParametricToneCurve(nullptr, 4, params);
        break;
    }
    case heif_transfer_characteristic_linear:
        curve = cmsBuildGamma(nullptr, 1.0);
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
        curve = cmsBuildGamma(nullptr, 2.2);
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
        curve = cmsBuildGamma(nullptr, 2.8);
        break;
    case heif_transfer_characteristic_ITU_R_BT_2100_0_PQ:
    case heif_transfer_characteristic_ITU_R_BT_2100_0_HLG: {
        const bool pq = transfer == heif_transfer_characteristic_ITU_R_BT_2100_0_PQ;
        std::vector<cmsFloat32Number> table(4096);
        for (size_t i = 0; i < table.size(); ++i) {
            const double signal = double(i) / double(table.size() - 1);
            table[i] = cmsFloat32Number(pq ? pqToLinear(signal) : hlgToLinear(signal));
        }
        curve = cmsBuildTabulatedToneCurveFloat(nullptr, cmsUInt32Number(table.size()), table.data());
        break;
    }
    default: { // sRGB, and whatever is unspecified or unknown
        const double params[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, params);
        break;
    }
    }
    return std::unique_ptr<cmsToneCurve, CurveDeleter>(curve);
}

// Code points that mean sRGB as near as matters: libvips's reading as sRGB is then right.
bool meansSrgb(const heif_color_profile_nclx& nclx) {
    const bool primaries = nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                           nclx.color_primaries == heif_color_primaries_unspecified;
    switch (nclx.transfer_characteristics) {
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_unspecified:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_IEC_61966_2_1:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
        return primaries;
    default:
        return false;
    }
}

// An RGB ICC profile with the primaries, white point and transfer function the code points name.
QByteArray profileFor(const heif_color_profile_nclx& nclx) {
    const cmsCIExyY white{nclx.color_primary_white_x, nclx.color_primary_white_y, 1.0};
    const cmsCIExyYTRIPLE primaries{{nclx.color_primary_red_x, nclx.color_primary_red_y, 1.0},
                                    {nclx.color_primary_green_x, nclx.color_primary_green_y, 1.0},
                                    {nclx.color_primary_blue_x, nclx.color_primary_blue_y, 1.0}};
    const auto curve = transferCurve(nclx.transfer_characteristics);
    if (!curve)
        return {};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const std::unique_ptr<void, ProfileDeleter> profile(cmsCreateRGBProfile(&white, &primaries, curves));
    if (!profile)
        return {};
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    return bytes;
}

// --- reading ------------------------------------------------------------------------------------------------

// libheif reads the file through the one Quolmir opened, at a place of its own, and no further than its end.
struct HeifReading {
    std::shared_ptr<const PictureFile> file;
    int64_t at = 0;
};

const heif_reader kHeifReader = {
    1,
    [](void* userdata) -> int64_t { return static_cast<HeifReading*>(userdata)->at; },
    [](void* data, size_t size, void* userdata) -> int {
        auto* reading = static_cast<HeifReading*>(userdata);
        if (!reading->file->readInto(reading->at, static_cast<char*>(data), qint64(size)))
            return -1;
        reading->at += qint64(size);
        return 0;
    },
    [](int64_t position, void* userdata) -> int {
        auto* reading = static_cast<HeifReading*>(userdata);
        if (position < 0 || position > reading->file->size())
            return -1;
        reading->at = position;
        return 0;
    },
    [](int64_t target, void* userdata) {
        return target > static_cast<HeifReading*>(userdata)->file->size() ? heif_reader_grow_status_size_beyond_eof
                                                                            : heif_reader_grow_status_size_reached;
    },
};

// libheif's errors in the user's words where its own are about its insides.
QString errorText(const heif_error& error, const PictureFile& file) {
    if (error.code == heif_error_Invalid_input && error.subcode == heif_suberror_End_of_data) {
        if (const int cause = file.readError())
            return ReadFailureText(cause);
        return PastTheEndText();
    }
    const QString message = QString::fromUtf8(error.message ? error.message : "").trimmed();
    if (error.code == heif_error_Invalid_input)
        return Text::tr("the file is damaged (%1)").arg(message);
    if (error.code == heif_error_Decoder_plugin_error)
        return Text::tr("its picture data is damaged (%1)").arg(message);
    return message.isEmpty() ? Text::tr("libheif cannot read it") : message;
}

// --- transformations ----------------------------------------------------------------------------------------

// A box within bytes held in memory: where its contents start and how long they are.
struct Box {
    std::array<char, 4> type{};
    qint64 body = 0;
    qint64 size = 0;
    bool is(const char* name) const { return std::memcmp(type.data(), name, 4) == 0; }
};

quint64 bigEndian(const uchar* p, int bytes) {
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// The boxes of bytes[from, to); empty when one of them does not fit.
std::optional<std::vector<Box>> boxesOf(const QByteArray& bytes, qint64 from, qint64 to) {
    std::vector<Box> boxes;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qint64 at = from; at < to;) {
        if (to - at < 8)
            return std::nullopt;
        quint64 size = bigEndian(p + at, 4);
        qint64 header = 8;
        if (size == 1) {
            if (to - at < 16)
                return std::nullopt;
            size = bigEndian(p + at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(to - at);
        }
        if (size < quint64(header) || size > quint64(to - at))
            return std::nullopt;
        Box box;
        std::memcpy(box.type.data(), p + at + 4, 4);
        box.body = at + header;
        box.size = qint64(size) - header;
        boxes.push_back(box);
        at += qint64(size);
    }
    return boxes;
}

// An exact fraction, as the clean aperture box gives its sizes and offsets.
struct Fraction {
    qint64 numerator = 0;
    qint64 denominator = 1;
    Fraction operator+(const Fraction& b) const {
        return {numerator * b.denominator + b.numerator * denominator, denominator * b.denominator};
    }
    Fraction operator-(const Fraction& b) const {
        return {numerator * b.denominator - b.numerator * denominator, denominator * b.denominator};
    }
    Fraction operator-(qint64 v) const { return {numerator - v * denominator, denominator}; }
    Fraction operator/(qint64 v) const { return {numerator, denominator * v}; }
    // As libheif rounds them.
    qint64 roundDown() const { return numerator / denominator; }
    qint64 round() const { return (numerator + denominator / 2) / denominator; }
};

struct CleanAperture {
    Fraction width, height, horizontalOffset, verticalOffset;
};

// One of the transformative properties of an item, in the order the file lists them.
struct Transform {
    enum Kind { Rotate, Mirror, Crop } kind = Rotate;
    int quarterTurns = 0; // Rotate: anticlockwise
    int axis = 0;         // Mirror: 0 top to bottom, 1 left to right, as libheif 1.15 reads the box
    CleanAperture aperture;
};

// The primary item's rotations, mirrorings and crops, in the order its property associations give them;
// nothing when the boxes cannot be read. Only the meta box is read, and only when it is of a sane size.
std::optional<std::vector<Transform>> primaryTransforms(const PictureFile& file) {
    constexpr qint64 kMaxMetaBytes = qint64(64) << 20;
    // The top-level boxes, read by their headers alone, up to the meta box.
    std::optional<Box> meta;
    for (qint64 at = 0; at + 8 <= file.size() && !meta;) {
        const QByteArray header = file.read(at, 16);
        quint64 size = bigEndian(reinterpret_cast<const uchar*>(header.constData()), 4);
        qint64 headerBytes = 8;
        if (size == 1 && header.size() == 16) {
            size = bigEndian(reinterpret_cast<const uchar*>(header.constData()) + 8, 8);
            headerBytes = 16;
        } else if (size == 0) {
            size = quint64(file.size() - at);
        }
        if (size < quint64(headerBytes) || size > quint64(file.size() - at))
            return std::nullopt;
        if (header.mid(4, 4) == "meta") {
            meta = Box{};
            meta->body = at + headerBytes;
            meta->size = qint64(size) - headerBytes;
        }
        at += qint64(size);
    }
    if (!meta || meta->size < 4 || meta->size > kMaxMetaBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(meta->body, meta->size);
    if (bytes.size() != meta->size)
        return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const auto children = boxesOf(bytes, 4, bytes.size()); // after the full box's version and flags
    if (!children)
        return std::nullopt;

    std::optional<quint32> primary;
    std::vector<Box> properties;
    std::vector<std::pair<quint32, std::vector<int>>> associations; // item, property indices from 1
    for (const Box& child : *children) {
        if (child.is("pitm") && child.size >= 6) {
            primary = quint32(p[child.body] == 0 ? bigEndian(p + child.body + 4, 2)
                                                 : child.size >= 8 ? bigEndian(p + child.body + 4, 4) : 0);
        } else if (child.is("iprp")) {
            const auto inner = boxesOf(bytes, child.body, child.body + child.size);
            if (!inner)
                return std::nullopt;
            for (const Box& box : *inner) {
                if (box.is("ipco")) {
                    const auto found = boxesOf(bytes, box.body, box.body + box.size);
                    if (!found)
                        return std::nullopt;
                    properties.insert(properties.end(), found->begin(), found->end());
                } else if (box.is("ipma") && box.size >= 8) {
                    const int version = p[box.body];
                    const bool wide = bigEndian(p + box.body + 1, 3) & 1;
                    const quint64 entries = bigEndian(p + box.body + 4, 4);
                    qint64 at = box.body + 8;
                    const qint64 end = box.body + box.size;
                    for (quint64 e = 0; e < entries; ++e) {
                        const int idBytes = version < 1 ? 2 : 4;
                        if (end - at < idBytes + 1)
                            return std::nullopt;
                        const auto item = quint32(bigEndian(p + at, idBytes));
                        const int count = p[at + idBytes];
                        at += idBytes + 1;
                        if (end - at < qint64(count) * (wide ? 2 : 1))
                            return std::nullopt;
                        std::vector<int> indices;
                        for (int a = 0; a < count; ++a) {
                            indices.push_back(wide ? int(bigEndian(p + at, 2) & 0x7FFF) : p[at] & 0x7F);
                            at += wide ? 2 : 1;
                        }
                        associations.emplace_back(item, std::move(indices));
                    }
                }
            }
        }
    }
    if (!primary)
        return std::nullopt;
    std::vector<Transform> transforms;
    for (const auto& [item, indices] : associations) {
        if (item != *primary)
            continue;
        for (const int index : indices) {
            if (index < 1 || size_t(index) > properties.size())
                continue; // 0 stands for no property
            const Box& box = properties[size_t(index) - 1];
            Transform t;
            if (box.is("irot") && box.size >= 1) {
                t.kind = Transform::Rotate;
                t.quarterTurns = p[box.body] & 3;
            } else if (box.is("imir") && box.size >= 1) {
                t.kind = Transform::Mirror;
                t.axis = p[box.body] & 1;
            } else if (box.is("clap") && box.size >= 32) {
                const auto u32 = [&](int i) { return qint64(bigEndian(p + box.body + 4 * i, 4)); };
                const auto s32 = [&](int i) { return qint64(qint32(quint32(bigEndian(p + box.body + 4 * i, 4)))); };
                // Fractions beyond any picture's size are left to libheif, and kept from overflowing here.
                constexpr qint64 kLargest = qint64(1) << 20;
                for (int i = 0; i < 8; ++i)
                    if (std::abs(s32(i)) > kLargest || (i % 2 == 1 && u32(i) == 0))
                        return std::nullopt;
                t.kind = Transform::Crop;
                t.aperture = {{u32(0), u32(1)}, {u32(2), u32(3)}, {s32(4), u32(5)}, {s32(6), u32(7)}};
            } else {
                continue;
            }
            transforms.push_back(t);
        }
    }
    return transforms;
}

// Where the stored pixels go: the part of them kept, and the turn that makes them upright. The turn is a
// matrix over coordinates taken from the middle of the picture, x to the right and y down.
struct Geometry {
    int left = 0, top = 0, width = 0, height = 0; // the part kept, in stored pixels
    int m[2][2] = {{1, 0}, {0, 1}};               // upright = m * stored
    // A crop reached past the picture's edge and was cut back to it, as libheif cuts it when it decodes;
    // the size libheif gives before decoding is then the crop's own.
    bool cutBack = false;

    bool turned() const { return m[0][0] == 0; }
    int uprightWidth() const { return turned() ? height : width; }
    int uprightHeight() const { return turned() ? width : height; }

    void apply(const int op[2][2]) {
        const int r[2][2] = {{op[0][0] * m[0][0] + op[0][1] * m[1][0], op[0][0] * m[0][1] + op[0][1] * m[1][1]},
                             {op[1][0] * m[0][0] + op[1][1] * m[1][0], op[1][0] * m[0][1] + op[1][1] * m[1][1]}};
        std::memcpy(m, r, sizeof m);
    }

    // Keeps the columns from..to and rows over..under of the picture as it stands now.
    void keep(int from, int over, int to, int under) {
        const int w = uprightWidth(), h = uprightHeight();
        int x[2], y[2];
        for (int corner = 0; corner < 2; ++corner) {
            // Doubled, so that the middle of a picture of an even size stays whole: 2c - (w - 1) = m (2s - ...).
            const int cx = 2 * (corner ? to : from) - (w - 1);
            const int cy = 2 * (corner ? under : over) - (h - 1);
            // m is a signed permutation: its inverse is its transpose.
            x[corner] = (m[0][0] * cx + m[1][0] * cy + (width - 1)) / 2;
            y[corner] = (m[0][1] * cx + m[1][1] * cy + (height - 1)) / 2;
        }
        left += std::min(x[0], x[1]);
        top += std::min(y[0], y[1]);
        width = std::abs(x[1] - x[0]) + 1;
        height = std::abs(y[1] - y[0]) + 1;
    }

    // The EXIF orientation whose turn this is.
    int orientation() const {
        static const int kTurns[8][2][2] = {
            {{1, 0}, {0, 1}},  {{-1, 0}, {0, 1}},  {{-1, 0}, {0, -1}}, {{1, 0}, {0, -1}},
            {{0, 1}, {1, 0}},  {{0, -1}, {1, 0}},  {{0, -1}, {-1, 0}}, {{0, 1}, {-1, 0}},
        };
        for (int o = 0; o < 8; ++o)
            if (std::memcmp(kTurns[o], m, sizeof m) == 0)
                return o + 1;
        return 1;
    }
};

// The geometry of the transformations over a stored picture of width x height, as libheif 1.15 applies them
// one after another; nothing when a crop falls outside the picture.
std::optional<Geometry> geometryOf(const std::vector<Transform>& transforms, int width, int height) {
    Geometry g;
    g.width = width;
    g.height = height;
    static const int kQuarterTurn[2][2] = {{0, 1}, {-1, 0}}; // anticlockwise: x' = y, y' = -x
    static const int kLeftRight[2][2] = {{-1, 0}, {0, 1}};
    static const int kTopBottom[2][2] = {{1, 0}, {0, -1}};
    for (const Transform& t : transforms) {
        switch (t.kind) {
        case Transform::Rotate:
            for (int i = 0; i < t.quarterTurns; ++i)
                g.apply(kQuarterTurn);
            break;
        case Transform::Mirror:
            g.apply(t.axis == 1 ? kLeftRight : kTopBottom);
            break;
        case Transform::Crop: {
            const int w = g.uprightWidth(), h = g.uprightHeight();
            const CleanAperture& a = t.aperture;
            const qint64 left = (a.horizontalOffset + Fraction{w - 1, 2} - (a.width - 1) / 2).roundDown();
            const qint64 right = (a.width - 1 + Fraction{left, 1}).round();
            const qint64 top = (a.verticalOffset + Fraction{h - 1, 2} - (a.height - 1) / 2).round();
            const qint64 bottom = (a.height - 1 + Fraction{top, 1}).round();
            const qint64 from = std::max<qint64>(0, left), to = std::min<qint64>(w - 1, right);
            const qint64 over = std::max<qint64>(0, top), under = std::min<qint64>(h - 1, bottom);
            if (from > to || over > under)
                return std::nullopt;
            g.cutBack = g.cutBack || from != left || to != right || over != top || under != bottom;
            g.keep(int(from), int(over), int(to), int(under));
            break;
        }
        }
    }
    return g;
}

} // namespace

std::shared_ptr<heif_context> ReadHeifContext(std::shared_ptr<const PictureFile> file, QString* error) {
    // The reading lives as long as the context that reads through it.
    struct Read {
        HeifReading reading;
        heif::ContextPtr context;
    };
    auto read = std::make_shared<Read>();
    read->reading.file = std::move(file);
    read->context.reset(heif_context_alloc());
    if (!read->context) {
        *error = QStringLiteral("libheif could not start");
        return {};
    }
    const heif_error result = heif_context_read_from_reader(read->context.get(), &kHeifReader, &read->reading, nullptr);
    if (result.code != heif_error_Ok) {
        *error = errorText(result, *read->reading.file);
        return {};
    }
    heif_context* context = read->context.get();
    return std::shared_ptr<heif_context>(std::move(read), context);
}

// --- the picture --------------------------------------------------------------------------------------------

// Names the failures of decoding in libvips's error log, which leaves it out when it shows them.
constexpr char kErrorDomain[] = "heif";

struct HeifPicture::State {
    HeifReading reading;
    heif::ContextPtr context;
    heif::HandlePtr handle;
    Geometry geometry;      // the part kept and the turn left to the caller
    bool libheifTurns = false; // the transformations are left to libheif
    int storedWidth = 0, storedHeight = 0;
    int bits = 8;
    bool alpha = false;
    QByteArray profile; // ICC

    // Decoding, once, by whichever thread first asks for pixels.
    std::mutex mutex;
    heif_image* image = nullptr;
    const uint8_t* data = nullptr;
    int stride = 0;
    QString failure;

    ~State() {
        if (image)
            heif_image_release(image);
    }

    bool decode() {
        if (data || !failure.isEmpty())
            return data != nullptr;
        heif_decoding_options* options = heif_decoding_options_alloc();
        options->ignore_transformations = !libheifTurns;
        const bool deep = bits > 8;
        const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                        : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
        const heif_error error = heif_decode_image(handle.get(), &image, heif_colorspace_RGB, chroma, options);
        heif_decoding_options_free(options);
        if (error.code != heif_error_Ok) {
            failure = errorText(error, *reading.file);
            return false;
        }
        if (heif_image_get_width(image, heif_channel_interleaved) != storedWidth ||
            heif_image_get_height(image, heif_channel_interleaved) != storedHeight) {
            failure = Text::tr("libheif decoded a picture of another size than the file gives");
            return false;
        }
        data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        if (!data)
            failure = Text::tr("libheif gave no pixels");
        return data != nullptr;
    }
};

HeifPicture HeifPicture::Open(std::shared_ptr<const PictureFile> file) {
    auto state = std::make_shared<State>();
    state->reading.file = std::move(file);
    const PictureFile& source = *state->reading.file;
    state->context.reset(heif_context_alloc());
    if (!state->context)
        throw VError("libheif could not start");
    heif_error error = heif_context_read_from_reader(state->context.get(), &kHeifReader, &state->reading, nullptr);
    if (error.code != heif_error_Ok)
        throw VError(errorText(error, source).toStdString());
    // The primary picture, never a thumbnail, depth map or gain map; for a sequence, the still that stands
    // for it.
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(state->context.get(), &handle);
    if (error.code != heif_error_Ok)
        throw VError(errorText(error, source).toStdString());
    state->handle.reset(handle);
    state->alpha = heif_image_handle_has_alpha_channel(handle);
    state->bits = std::max(8, heif_image_handle_get_luma_bits_per_pixel(handle));

    const int uprightWidth = heif_image_handle_get_width(handle);
    const int uprightHeight = heif_image_handle_get_height(handle);
    const int ispeWidth = heif_image_handle_get_ispe_width(handle);
    const int ispeHeight = heif_image_handle_get_ispe_height(handle);
    std::optional<Geometry> geometry;
    if (ispeWidth > 0 && ispeHeight > 0)
        if (const auto transforms = primaryTransforms(source))
            geometry = geometryOf(*transforms, ispeWidth, ispeHeight);
    // The size libheif gives for the picture turned is the check that the boxes were read as it reads them.
    if (geometry &&
        (geometry->cutBack || (geometry->uprightWidth() == uprightWidth && geometry->uprightHeight() == uprightHeight))) {
        state->geometry = *geometry;
        state->storedWidth = ispeWidth;
        state->storedHeight = ispeHeight;
    } else {
        state->libheifTurns = true;
        state->geometry.width = state->storedWidth = uprightWidth;
        state->geometry.height = state->storedHeight = uprightHeight;
    }
    if (state->storedWidth <= 0 || state->storedHeight <= 0)
        throw VError(Text::tr("the file gives its picture no size").toStdString());

    // The colours: an ICC profile, or nclx code points made into one where they do not mean sRGB.
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
        if (size > 0) {
            state->profile.resize(qsizetype(size));
            if (heif_image_handle_get_raw_color_profile(handle, state->profile.data()).code != heif_error_Ok)
                state->profile.clear();
        }
    } else {
        heif_color_profile_nclx* raw = nullptr;
        if (heif_image_handle_get_nclx_color_profile(handle, &raw).code == heif_error_Ok && raw) {
            const heif::NclxPtr nclx(raw);
            if (!meansSrgb(*nclx))
                state->profile = profileFor(*nclx);
        }
    }
    return HeifPicture(std::move(state));
}

int HeifPicture::width() const {
    return state_->geometry.width;
}

int HeifPicture::height() const {
    return state_->geometry.height;
}

int HeifPicture::bands() const {
    return state_->alpha ? 4 : 3;
}

int HeifPicture::bytesPerSample() const {
    return state_->bits > 8 ? 2 : 1;
}

int HeifPicture::storedWidth() const {
    return state_->storedWidth;
}

int HeifPicture::storedHeight() const {
    return state_->storedHeight;
}

int HeifPicture::orientation() const {
    return state_->geometry.orientation();
}

namespace {

int generate(VipsRegion* region, void*, void* a, void*, gboolean*) {
    auto* state = static_cast<HeifPicture::State*>(a);
    std::lock_guard lock(state->mutex);
    if (!state->decode()) {
        vips_error(kErrorDomain, "%s", state->failure.toUtf8().constData());
        return -1;
    }
    const VipsRect& r = region->valid;
    const int bands = state->alpha ? 4 : 3;
    const bool deep = state->bits > 8;
    const int shift = 16 - state->bits;
    const size_t sampleBytes = deep ? 2 : 1;
    const Geometry& g = state->geometry;
    for (int y = 0; y < r.height; ++y) {
        const uint8_t* from = state->data + qint64(state->stride) * (g.top + r.top + y) +
                              size_t(g.left + r.left) * size_t(bands) * sampleBytes;
        auto* to = VIPS_REGION_ADDR(region, r.left, r.top + y);
        const size_t samples = size_t(r.width) * size_t(bands);
        if (!deep) {
            std::memcpy(to, from, samples);
            continue;
        }
        // libheif gives 10 and 12 bits in the low bits of 16; libvips scales them up to the whole range.
        auto* out = reinterpret_cast<uint16_t*>(to);
        for (size_t i = 0; i < samples; ++i)
            out[i] = uint16_t((from[2 * i] | from[2 * i + 1] << 8) << shift);
    }
    return 0;
}

void release(VipsImage*, gpointer state) {
    delete static_cast<std::shared_ptr<HeifPicture::State>*>(state);
}

} // namespace

VImage HeifPicture::Pixels() const {
    const bool deep = state_->bits > 8;
    VipsImage* out = vips_image_new();
    vips_image_init_fields(out, width(), height(), bands(), deep ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR,
                           VIPS_CODING_NONE, deep ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB, 1.0, 1.0);
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_FATSTRIP, nullptr)) {
        g_object_unref(out);
        throw VError();
    }
    if (!state_->profile.isEmpty())
        vips_image_set_blob_copy(out, VIPS_META_ICC_NAME, state_->profile.constData(), size_t(state_->profile.size()));
    auto* owned = new std::shared_ptr<State>(state_);
    g_signal_connect(out, "close", G_CALLBACK(release), owned);
    if (vips_image_generate(out, nullptr, generate, nullptr, owned->get(), nullptr)) {
        g_object_unref(out);
        throw VError();
    }
    return VImage(out);
}

} // namespace quolmir
