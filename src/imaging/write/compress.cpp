#include "imaging/write/compress.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quolmir {

std::optional<int> ParseLookTarget(const QString& text) {
    const QString typed = text.trimmed();
    for (const LookTarget& target : kLookTargets)
        if (typed.compare(QLatin1String(target.name), Qt::CaseInsensitive) == 0)
            return target.score;
    bool ok = false;
    const int score = typed.toInt(&ok);
    if (!ok || score < 1 || score > 100)
        return std::nullopt;
    return score;
}

bool IsUnderTarget(qint64 bytes, int targetKb) {
    return (bytes >> 10) < qint64(targetKb);
}

Result<CompressedPicture> CompressToSize(const PictureEncoder& encode, int targetKb) {
    using R = Result<CompressedPicture>;
    CompressedPicture result;
    // Encodings too large for the target are needed only as such, not their bytes.
    const qint64 tooLarge = qint64(targetKb) << 10;
    std::map<int, QByteArray> encoded; // by level, so no level is encoded twice; empty when too large
    auto fits = [&](const QByteArray& bytes) { return !bytes.isEmpty() && IsUnderTarget(bytes.size(), targetKb); };
    auto probe = [&](int level) -> const QByteArray* {
        auto it = encoded.find(level);
        if (it == encoded.end()) {
            auto bytes = encode(level, tooLarge);
            if (!bytes)
                return nullptr;
            it = encoded.emplace(level, std::move(bytes.value())).first;
        }
        result.probes.append(level);
        return &it->second;
    };
    auto failed = [&](int level) { return R::Failure(encode(level, 0).error()); };
    auto keep = [&](int level, bool fit) {
        result.bytes = encoded.at(level);
        if (result.bytes.isEmpty()) { // given up on as too large: wanted after all
            auto bytes = encode(level, 0);
            if (!bytes)
                return R::Failure(bytes.error());
            result.bytes = std::move(bytes.value());
        }
        result.level = level;
        result.fitsTarget = fit;
        return R(result);
    };

    const QByteArray* best = probe(100);
    if (!best)
        return failed(100);
    if (fits(*best))
        return keep(100, true);

    int low = 0, high = 100, bestFit = -1;
    while (low <= high) {
        const int span = high - low;
        const int mid = low + span / 2;
        const QByteArray* bytes = probe(mid);
        if (!bytes)
            return failed(mid);
        if (fits(*bytes)) {
            bestFit = std::max(bestFit, mid);
            if (span <= 1)
                return keep(mid, true);
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (bestFit >= 0)
        return keep(bestFit, true);
    // Nothing fits: the smallest file the encoder can make is the best the user can get.
    if (encoded.count(0) == 0 && !probe(0))
        return failed(0);
    return keep(0, false);
}

namespace {

// One look search with one encoder over the levels low..high (CompressToLook): the lowest level that reaches
// the target, or, when none does, `high` with fitsTarget false.
//
// A score rises with the level, smoothly but for the odd bump, so the search does not bisect blindly: it
// starts at a guess and aims each probe where the scores so far say the target is crossed (between the two
// levels that bracket it, or a step past the one level known), just below the crossing after a probe that
// reached the target and just above it after one that did not, so that the next probe most likely closes
// the bracket. A bracket that fails to halve within two probes is bisected instead, which bounds the search
// as size mode's bisection is bounded. As there, a level that reaches the target is accepted once the
// bracket spans at most two levels.
Result<CompressedPicture> searchLook(const PictureEncoder& encode, const EncodingScorer& score, double target,
                                     int low, int high, int guess) {
    using R = Result<CompressedPicture>;
    CompressedPicture result;
    struct Probe {
        QByteArray bytes;
        std::optional<double> score;
    };
    std::map<int, Probe> encoded;
    auto probe = [&](int level) -> const Probe* {
        auto it = encoded.find(level);
        if (it == encoded.end()) {
            auto bytes = encode(level, 0);
            if (!bytes)
                return nullptr;
            std::optional<double> scored = score(bytes.value());
            it = encoded.emplace(level, Probe{std::move(bytes.value()), scored}).first;
        }
        result.probes.append(level);
        return &it->second;
    };
    // The bracket: `fail` the highest level known not to reach the target (low - 1: none), `pass` the lowest
    // known to reach it (high + 1: none), with their scores where they have one.
    int fail = low - 1, pass = high + 1;
    std::optional<double> failScore, passScore;
    bool lastPassed = false;
    bool scoredAny = false;
    QList<int> widths;             // the bracket's width after each probe
    std::map<int, double> scores;  // the levels scored so far
    // How much the score changes from one level to the next near `level`, from the two scored levels
    // nearest it on the side away from the target; a typical slope when there are not two.
    auto slopeFrom = [&](int level, bool below) {
        constexpr double kDefaultSlope = 1.0;
        auto it = scores.find(level);
        if (it == scores.end())
            return kDefaultSlope;
        auto other = it;
        if (below) {
            if (other == scores.begin())
                return kDefaultSlope;
            --other;
        } else if (++other == scores.end()) {
            return kDefaultSlope;
        }
        const double slope = (it->second - other->second) / double(it->first - other->first);
        return std::clamp(slope, 0.2, 5.0);
    };
    auto nextLevel = [&]() {
        if (result.probes.isEmpty())
            return std::clamp(guess, low, high);
        if (!scoredAny)
            return high; // nothing scored yet: the highest level tells whether anything can be
        const int width = pass - fail;
        int level;
        if (fail >= low && pass <= high) {
            if (widths.size() >= 3 && width * 2 > widths[widths.size() - 3])
                return fail + width / 2;
            if (!failScore || !passScore || *passScore <= *failScore)
                return fail + width / 2;
            const double crossing = fail + (target - *failScore) * (pass - fail) / (*passScore - *failScore);
            level = int(std::ceil(crossing)) - (lastPassed ? 1 : 0);
        } else if (pass <= high) {
            if (!passScore)
                return fail + width / 2;
            level = int(std::ceil(pass - (*passScore - target) / slopeFrom(pass, false))) - 1;
        } else {
            if (!failScore)
                return fail + width / 2;
            level = int(std::ceil(fail + (target - *failScore) / slopeFrom(fail, true)));
        }
        return std::clamp(level, fail + 1, pass - 1);
    };
    while (pass - fail > 2 || pass > high) {
        if (fail >= high)
            break; // nothing reaches the target
        const int level = nextLevel();
        const Probe* p = probe(level);
        if (!p)
            return R::Failure(encode(level, 0).error());
        if (!p->score && level == high && !scoredAny)
            break; // not to be scored at all (too small to compare): kept as it is
        scoredAny = scoredAny || p->score.has_value();
        if (p->score)
            scores[level] = *p->score;
        lastPassed = p->score && *p->score >= target;
        if (lastPassed) {
            pass = level;
            passScore = p->score;
        } else {
            fail = level;
            failScore = p->score;
        }
        widths.append(pass - fail);
    }
    const bool reached = pass <= high;
    const int level = reached ? pass : high;
    if (!reached && encoded.count(high) == 0 && !probe(high))
        return R::Failure(encode(high, 0).error());
    const Probe& kept = encoded.at(level);
    result.bytes = kept.bytes;
    result.score = kept.score;
    result.level = level;
    result.fitsTarget = reached;
    return R(result);
}

} // namespace

int LookStartLevel(double target) {
    return std::clamp(int(std::lround(target)), 0, 100);
}

Result<CompressedPicture> CompressToLook(const PictureEncoder& encode, const EncodingScorer& score, double target,
                                         const PictureEncoder& alternative, int guess) {
    if (guess < 0)
        guess = LookStartLevel(target);
    if (!alternative)
        return searchLook(encode, score, target, 0, 100, guess);
    auto halved = searchLook(encode, score, target, 0, kWholeChromaLevel - 1, std::min(guess, kWholeChromaLevel - 1));
    if (!halved || halved->fitsTarget)
        return halved;
    auto whole = searchLook(alternative, score, target, 0, 100, guess);
    if (!whole)
        return whole;
    whole->probes = halved->probes + whole->probes;
    whole->alternative = whole->level < kWholeChromaLevel;
    return whole;
}

Result<CompressedPicture> CompressPicture(const PictureEncoder& encode, const CompressSettings& settings,
                                          const EncodingScorer& score, const PictureEncoder& alternative) {
    if (settings.mode == CompressMode::BySize)
        return CompressToSize(encode, settings.fileSizeKb);
    if (settings.mode == CompressMode::ByLook && score)
        return CompressToLook(encode, score, settings.lookScore, alternative);
    auto bytes = encode(settings.level, 0);
    if (!bytes)
        return Result<CompressedPicture>::Failure(bytes.error());
    CompressedPicture result;
    result.bytes = std::move(bytes.value());
    result.level = settings.level;
    return result;
}

} // namespace quolmir
