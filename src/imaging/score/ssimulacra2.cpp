#include "imaging/score/ssimulacra2.h"

#include "imaging/score/blur.h"
#include "imaging/score/colour.h"
#include "imaging/score/plane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>
#include <vips/vips8>

namespace quolmir {

using score::Plane;

namespace {

constexpr int kScales = 6;
constexpr int kMinSide = 8;

// The published weights of the 108 norms: for each channel, one row a scale (1:1 to 1:32) holding the 1-norms
// of the SSIM error, ringing and blurring maps, then their 4-norms.
// clang-format off
constexpr double kWeights[108] = {
    // X
    0.0, 0.0007376606707406586, 0.0, 0.0, 0.0007793481682867309, 0.0,
    0.0, 0.0004371155730107379, 0.0, 1.1041726426657346, 0.00066284834129271, 0.00015231632783718752,
    0.0, 0.0016406437456599754, 0.0, 1.8422455520539298, 11.441172603757666, 0.0,
    0.0007989109436015163, 0.000176816438078653, 0.0, 1.8787594979546387, 10.94906990605142, 0.0,
    0.0007289346991508072, 0.9677937080626833, 0.0, 0.00014003424285435884, 0.9981766977854967, 0.00031949755934435053,
    0.0004550992113792063, 0.0, 0.0, 0.0013648766163243398, 0.0, 0.0,
    // Y
    0.0, 0.0, 0.0, 7.466890328078848, 0.0, 17.445833984131262,
    0.0006235601634041466, 0.0, 0.0, 6.683678146179332, 0.00037724407979611296, 1.027889937768264,
    225.20515300849274, 0.0, 0.0, 19.213238186143016, 0.0011401524586618361, 0.001237755635509985,
    176.39317598450694, 0.0, 0.0, 24.43300999870476, 0.28520802612117757, 0.0004485436923833408,
    0.0, 0.0, 0.0, 34.77906344483772, 44.835625328877896, 0.0,
    0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
    // B
    0.0, 0.0008680556573291698, 0.0, 0.0, 0.0, 0.0,
    0.0, 0.0005313191874358747, 0.0, 0.00016533814161379112, 0.0, 0.0,
    0.0, 0.0, 0.0, 0.0004179171803251336, 0.0017290828234722833, 0.0,
    0.0020827005846636437, 0.0, 0.0, 8.826982764996862, 23.19243343998926, 0.0,
    95.1080498811086, 0.9863978034400682, 0.9834382792465353, 0.0012286405048278493, 171.2667255897307, 0.9807858872435379,
    0.0, 0.0, 0.0, 0.0005130064588990679, 0.0, 0.00010854057858411537,
};
// clang-format on

constexpr float kC2 = 0.0009f;

// The six norms of one channel at one scale: SSIM error, ringing and blurring, each by its 1-norm and 4-norm.
struct Norms {
    double ssim[2] = {};
    double ringing[2] = {};
    double blurring[2] = {};
};

// Sums of the maps over a scale's pixels, turned into norms at the end.
struct MapSums {
    double ssim = 0, ssim4 = 0, ringing = 0, ringing4 = 0, blurring = 0, blurring4 = 0;

    Norms norms(double pixels) const {
        const double mean = 1 / pixels;
        return {{ssim * mean, std::sqrt(std::sqrt(ssim4 * mean))},
                {ringing * mean, std::sqrt(std::sqrt(ringing4 * mean))},
                {blurring * mean, std::sqrt(std::sqrt(blurring4 * mean))}};
    }
};

double Quartic(double x) {
    x *= x;
    return x * x;
}

} // namespace

struct Ssimulacra2Reference::State {
    // One scale of the original: its X', Y', B' planes, their blurred means and their local variances
    // (blurred square less the squared mean).
    struct Scale {
        Plane image[3];
        Plane mean[3];
        Plane variance[3];
    };
    int width = 0;
    int height = 0;
    std::vector<Scale> scales;
};

namespace {

// Visits the scales of a picture: the X', Y', B' planes of each scale in turn, made from the pixels and then
// from the linear planes shrunk from the scale before, as long as that scale was at least 8 each way.
template <typename Visit> int ForEachScale(const RgbView& pixels, Visit&& visit) {
    Plane xyb[3];
    Plane linear[3], next[3];
    int width = pixels.width, height = pixels.height;
    int scale = 0;
    for (; scale < kScales; ++scale) {
        if (scale > 0 && (width < kMinSide || height < kMinSide))
            break;
        Plane* nextScale = scale + 1 < kScales ? next : nullptr;
        if (scale == 0)
            score::XybFromSrgb8(pixels, xyb, nextScale);
        else
            score::XybFromLinear(linear, xyb, nextScale);
        visit(scale, xyb);
        width = xyb[0].width();
        height = xyb[0].height();
        std::swap(linear, next);
    }
    return scale;
}

bool Valid(const RgbView& view) {
    return view.pixels && view.width >= kMinSide && view.height >= kMinSide && view.stride >= 3 * view.width;
}

void Multiply(const Plane& a, const Plane& b, Plane& out) {
    out.reshape(a.width(), a.height());
    for (int y = 0; y < a.height(); ++y) {
        const float* ra = a.row(y);
        const float* rb = b.row(y);
        float* o = out.row(y);
        for (int x = 0; x < a.width(); ++x)
            o[x] = ra[x] * rb[x];
    }
}

void CopyPlane(const Plane& from, Plane& to) {
    to.reshape(from.width(), from.height());
    for (int y = 0; y < from.height(); ++y)
        std::copy(from.row(y), from.row(y) + from.width(), to.row(y));
}

// The weighted sum of the norms, mapped onto the score's scale. A picture compared at fewer than six scales
// takes the weights in the same running order, as the published scores do.
double WeightedScore(const std::vector<std::array<Norms, 3>>& scales) {
    double sum = 0;
    std::size_t i = 0;
    for (int c = 0; c < 3; ++c) {
        for (const auto& scale : scales) {
            const Norms& n = scale[c];
            for (int norm = 0; norm < 2; ++norm) {
                sum += kWeights[i++] * std::abs(n.ssim[norm]);
                sum += kWeights[i++] * std::abs(n.ringing[norm]);
                sum += kWeights[i++] * std::abs(n.blurring[norm]);
            }
        }
    }
    sum *= 0.9562382616834844;
    sum =
        2.326765642916932 * sum - 0.020884521182843837 * sum * sum + 6.248496625763138e-05 * sum * sum * sum;
    return sum > 0 ? 100.0 - 10.0 * std::pow(sum, 0.6276336467831387) : 100.0;
}

} // namespace

std::optional<Ssimulacra2Reference> Ssimulacra2Reference::Prepare(const RgbView& original) {
    if (!Valid(original))
        return std::nullopt;
    try {
        auto state = std::make_shared<State>();
        state->width = original.width;
        state->height = original.height;
        Plane temp, square;
        ForEachScale(original, [&](int, Plane* xyb) {
            State::Scale& s = state->scales.emplace_back();
            for (int c = 0; c < 3; ++c) {
                CopyPlane(xyb[c], s.image[c]);
                score::Blur(xyb[c], temp, s.mean[c]);
                Multiply(xyb[c], xyb[c], square);
                score::Blur(square, temp, s.variance[c]);
                for (int y = 0; y < xyb[c].height(); ++y) {
                    const float* mu = s.mean[c].row(y);
                    float* v = s.variance[c].row(y);
                    for (int x = 0; x < xyb[c].width(); ++x)
                        v[x] = v[x] - mu[x] * mu[x];
                }
            }
        });
        return Ssimulacra2Reference(std::move(state));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<double> Ssimulacra2Reference::Score(const RgbView& distorted) const {
    const State& ref = *state_;
    if (!Valid(distorted) || distorted.width != ref.width || distorted.height != ref.height)
        return std::nullopt;
    try {
        std::vector<std::array<Norms, 3>> norms;
        Plane temp, product, mu2, s22, s12;
        ForEachScale(distorted, [&](int scale, Plane* xyb) {
            const State::Scale& s = ref.scales[std::size_t(scale)];
            auto& scaleNorms = norms.emplace_back();
            const int width = xyb[0].width();
            const int height = xyb[0].height();
            for (int c = 0; c < 3; ++c) {
                score::Blur(xyb[c], temp, mu2);
                Multiply(xyb[c], xyb[c], product);
                score::Blur(product, temp, s22);
                Multiply(xyb[c], s.image[c], product);
                score::Blur(product, temp, s12);
                MapSums sums;
                for (int y = 0; y < height; ++y) {
                    const float* rm1 = s.mean[c].row(y);
                    const float* rv1 = s.variance[c].row(y);
                    const float* ri1 = s.image[c].row(y);
                    const float* rm2 = mu2.row(y);
                    const float* rs22 = s22.row(y);
                    const float* rs12 = s12.row(y);
                    const float* ri2 = xyb[c].row(y);
                    for (int x = 0; x < width; ++x) {
                        const float m1 = rm1[x], m2 = rm2[x];
                        const float numM = 1.0f - (m1 - m2) * (m1 - m2);
                        const float numS = 2 * (rs12[x] - m1 * m2) + kC2;
                        const float denS = rv1[x] + (rs22[x] - m2 * m2) + kC2;
                        const double d = std::max(1.0 - double(numM * numS / denS), 0.0);
                        sums.ssim += d;
                        sums.ssim4 += Quartic(d);
                        const double edge =
                            (1.0 + std::abs(ri2[x] - m2)) / (1.0 + std::abs(ri1[x] - m1)) - 1.0;
                        const double ringing = std::max(edge, 0.0);
                        const double blurring = std::max(-edge, 0.0);
                        sums.ringing += ringing;
                        sums.ringing4 += Quartic(ringing);
                        sums.blurring += blurring;
                        sums.blurring4 += Quartic(blurring);
                    }
                }
                scaleNorms[c] = sums.norms(double(width) * height);
            }
        });
        return WeightedScore(norms);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

int Ssimulacra2Reference::width() const {
    return state_->width;
}

int Ssimulacra2Reference::height() const {
    return state_->height;
}

std::optional<double> Ssimulacra2Score(const RgbView& original, const RgbView& distorted) {
    const auto reference = Ssimulacra2Reference::Prepare(original);
    if (!reference)
        return std::nullopt;
    return reference->Score(distorted);
}

std::optional<RgbView> RgbViewOf(const vips::VImage& image) {
    if (image.bands() != 3 || image.format() != VIPS_FORMAT_UCHAR)
        return std::nullopt;
    const auto* pixels = static_cast<const std::uint8_t*>(image.data());
    if (!pixels)
        return std::nullopt;
    return RgbView{pixels, image.width(), image.height(), std::ptrdiff_t(image.width()) * 3};
}

} // namespace quolmir
