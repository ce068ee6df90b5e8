#include "imaging/score/ssimulacra2.h"

#include "imaging/score/colour.h"
#include "imaging/score/kernels.h"
#include "imaging/score/plane.h"

#include <array>
#include <cmath>
#include <new>
#include <utility>
#include <vector>
#include <vips/vips8>

namespace quolmir {

using score::Plane;
using score::Strips;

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

// The six norms of one channel at one scale: SSIM error, ringing and blurring, each by its 1-norm and 4-norm.
struct Norms {
    double ssim[2] = {};
    double ringing[2] = {};
    double blurring[2] = {};
};

Norms NormsOf(const score::MapSums& sums, double pixels) {
    const double mean = 1 / pixels;
    auto fourth = [mean](double sum) { return std::sqrt(std::sqrt(sum * mean)); };
    return {{sums.ssim * mean, fourth(sums.ssim4)},
            {sums.ringing * mean, fourth(sums.ringing4)},
            {sums.blurring * mean, fourth(sums.blurring4)}};
}

// The weighted sum of the norms, mapped onto the score's scale. A picture compared at fewer than six scales
// takes the weights in the same running order, as the published scores do.
double WeightedScore(const std::vector<std::array<Norms, 3>>& scales) {
    double sum = 0;
    std::size_t i = 0;
    for (int c = 0; c < 3; ++c) {
        for (const auto& scale : scales) {
            const Norms& n = scale[std::size_t(c)];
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

// Calls visit(scale, xyb) with the X', Y', B' planes of each scale of a picture in turn, made from the
// pixels and then from the linear planes shrunk from the scale before, as long as that scale was at least
// 8 pixels each way. planesFor(scale) gives the three planes to make them in.
template <typename PlanesFor, typename Visit>
void ForEachScale(const RgbView& pixels, PlanesFor&& planesFor, Visit&& visit) {
    Plane linear[3], next[3];
    int width = pixels.width, height = pixels.height;
    for (int scale = 0; scale < kScales; ++scale) {
        if (scale > 0 && (width < kMinSide || height < kMinSide))
            break;
        Strips* xyb = planesFor(scale);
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
}

bool Valid(const RgbView& view) {
    return view.pixels && view.width >= kMinSide && view.height >= kMinSide &&
           view.stride >= std::ptrdiff_t(3) * view.width;
}

} // namespace

struct Ssimulacra2Reference::State {
    // One scale of the original: its X', Y', B' planes, their blurred means and their local variances.
    struct Scale {
        Strips image[3];
        Strips mean[3];
        Strips variance[3];
    };
    int width = 0;
    int height = 0;
    std::vector<Scale> scales;
};

std::optional<Ssimulacra2Reference> Ssimulacra2Reference::Prepare(const RgbView& original) {
    if (!Valid(original))
        return std::nullopt;
    try {
        auto state = std::make_shared<State>();
        state->width = original.width;
        state->height = original.height;
        state->scales.reserve(kScales);
        score::MapWork work;
        const auto& kernels = score::Kernels::Chosen();
        ForEachScale(
            original, [&](int) { return state->scales.emplace_back().image; },
            [&](int scale, Strips* image) {
                State::Scale& s = state->scales[std::size_t(scale)];
                for (int c = 0; c < 3; ++c)
                    kernels.meanAndVariance(image[c], work, s.mean[c], s.variance[c]);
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
        norms.reserve(kScales);
        Strips xyb[3];
        score::MapWork work;
        const auto& kernels = score::Kernels::Chosen();
        ForEachScale(
            distorted, [&](int) { return xyb; },
            [&](int scale, Strips* image) {
                const State::Scale& s = ref.scales[std::size_t(scale)];
                const double pixels = double(image[0].width()) * image[0].height();
                auto& scaleNorms = norms.emplace_back();
                for (int c = 0; c < 3; ++c)
                    scaleNorms[std::size_t(c)] = NormsOf(
                        kernels.compareChannel(s.image[c], s.mean[c], s.variance[c], image[c], work), pixels);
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
