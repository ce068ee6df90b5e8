#include "imaging/write/compress.h"

#include <map>

namespace quolmir {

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

Result<CompressedPicture> CompressPicture(const PictureEncoder& encode, const CompressSettings& settings) {
    if (settings.mode == CompressMode::BySize)
        return CompressToSize(encode, settings.fileSizeKb);
    auto bytes = encode(settings.level, 0);
    if (!bytes)
        return Result<CompressedPicture>::Failure(bytes.error());
    CompressedPicture result;
    result.bytes = std::move(bytes.value());
    result.level = settings.level;
    return result;
}

} // namespace quolmir
