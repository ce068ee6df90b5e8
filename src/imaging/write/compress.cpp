#include "imaging/write/compress.h"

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
Result<CompressedPicture> searchLook(const PictureEncoder& encode, const EncodingScorer& score, double target,
                                     int low, int high) {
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
    const int top = high;
    int lowest = -1;
    while (low <= high) {
        const int span = high - low;
        const int mid = low + span / 2;
        const Probe* p = probe(mid);
        if (!p)
            return R::Failure(encode(mid, 0).error());
        if (!p->score && mid == top)
            break; // not to be scored at all (too small to compare): kept as it is
        if (p->score && *p->score >= target) {
            lowest = mid;
            if (span <= 1)
                break;
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    const int level = lowest >= 0 ? lowest : top;
    if (lowest < 0 && encoded.count(top) == 0 && !probe(top))
        return R::Failure(encode(top, 0).error());
    const Probe& kept = encoded.at(level);
    result.bytes = kept.bytes;
    result.score = kept.score;
    result.level = level;
    result.fitsTarget = lowest >= 0;
    return R(result);
}

} // namespace

Result<CompressedPicture> CompressToLook(const PictureEncoder& encode, const EncodingScorer& score, double target,
                                         const PictureEncoder& alternative) {
    auto found = searchLook(encode, score, target, 0, 100);
    // The alternative (whole chroma at every level) differs from the encoder's own choice below 90 only, and
    // is worth a search only when the first one had to go to 90 or beyond, where the chroma is whole anyway.
    if (!found || !alternative || !found->fitsTarget || found->level < kWholeChromaLevel)
        return found;
    auto other = searchLook(alternative, score, target, 0, kWholeChromaLevel - 1);
    if (!other)
        return other;
    found->probes += other->probes;
    if (!other->fitsTarget || other->bytes.size() >= found->bytes.size())
        return found;
    other->alternative = true;
    other->probes = found->probes;
    return other;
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
