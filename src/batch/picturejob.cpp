#include "batch/picturejob.h"

#include "batch/atomicwrite.h"
#include "batch/outputpath.h"
#include "imaging/deadline.h"
#include "imaging/read/details.h"
#include "imaging/read/jpegdata.h"
#include "imaging/read/picturefile.h"
#include "imaging/scale/resize.h"
#include "imaging/write/encode.h"
#include "program/text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quolmir {

QString PictureStatusName(PictureStatus status) {
    switch (status) {
    case PictureStatus::Ok: return QStringLiteral("ok");
    case PictureStatus::Failed: return QStringLiteral("failed");
    case PictureStatus::Skipped: return QStringLiteral("skipped");
    case PictureStatus::UpToDate: return QStringLiteral("up to date");
    }
    return {};
}

namespace {

PictureOutcome failed(PictureOutcome outcome, PictureStatus status, const QString& error) {
    outcome.status = status;
    outcome.error = error;
    return outcome;
}

// A source whose own bytes can stand for the output: a file of the output's format already upright and of the
// output's size, so a viewer shows the same picture from it.
bool CanKeepOriginal(const ResizedPicture& picture, OutputFormat format) {
    return IsOutputFormat(picture.sourceFormat, format) && picture.sourceOrientation <= 1 &&
           picture.width == picture.sourceWidth && picture.height == picture.sourceHeight;
}

// Formats whose files may hold photo details (EXIF, XMP) that the metadata library reads.
bool CarriesDetails(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg:
    case PictureFormat::Tiff:
    case PictureFormat::Png:
    case PictureFormat::Webp:
    case PictureFormat::Heif:
    case PictureFormat::Avif:
        return true;
    default:
        return false;
    }
}

// The outcome of a picture that cannot have an output at all, before anything is read. A format chosen per
// picture whose output would be the source is left out of the choice (*job), and the picture is skipped only
// when that leaves none.
std::optional<PictureOutcome> refused(PictureJob* job, const PictureOutcome& outcome) {
    if (job->output.isEmpty())
        return failed(outcome, PictureStatus::Failed, Text::tr("no output folder was chosen"));
    const auto isSource = [job](const QString& output) {
        return output == job->source || IsSameFile(job->source, output);
    };
    if (job->compress.autoFormat)
        job->compress.autoFormats.removeIf(
            [&](OutputFormat format) { return isSource(OutputPathFor(*job, format)); });
    if (job->compress.autoFormat ? job->compress.autoFormats.isEmpty() : isSource(job->output))
        return failed(outcome, PictureStatus::Skipped,
                      Text::tr("the output %1 would overwrite the source picture").arg(job->output));
    if (!job->outputRoot.isEmpty()) {
        const QString problem = SubfolderProblem(job->outputRoot, job->output);
        if (!problem.isEmpty())
            return failed(outcome, PictureStatus::Failed, problem);
    }
    return std::nullopt;
}

// A job's picture opened once, within its limits, with the size its output has: where every way of working on
// a job begins. What fails here fails the job, into *outcome (with the program's message for an unknown match
// mode: the one check of the match mode there is).
struct PlannedPicture {
    OpenedPicture picture;
    TargetSize target;
};

std::optional<PlannedPicture> plan(const PictureJob& job, PictureOutcome* outcome) {
    auto opened = OpenedPicture::Open(job.source, job.limits);
    if (!opened) {
        *outcome = failed(*outcome, PictureStatus::Failed, opened.error());
        return std::nullopt;
    }
    outcome->sourceBytes = opened->file()->length();
    bool unknownMatchMode = false;
    const auto target = CheckedTargetSize(opened->header(), job.resize, &unknownMatchMode);
    if (!target) {
        if (unknownMatchMode)
            outcome->message = Text::tr(kUnknownMatchModeMessage);
        *outcome = failed(*outcome, PictureStatus::Failed, target.error());
        return std::nullopt;
    }
    // A format chosen per picture that cannot hold the picture is left out of the choice, later.
    QString tooLarge;
    for (OutputFormat format : job.compress.Candidates()) {
        tooLarge = OutputSizeProblem(format, qint64(target->width), qint64(target->height));
        if (tooLarge.isEmpty())
            break;
    }
    if (!tooLarge.isEmpty()) {
        *outcome = failed(*outcome, PictureStatus::Failed, tooLarge);
        return std::nullopt;
    }
    return PlannedPicture{std::move(opened.value()), target.value()};
}

// Ending every time limit (EndAllTimeLimits) stops the encodings of the size search too.
bool isStopped(const std::atomic<bool>* stop) {
    return (stop && stop->load()) || AllTimeLimitsEnded();
}

// The photo details a job's outputs get, read once for all the encodings of a picture: nothing when the job
// keeps none or the source's format carries none; a warning when they cannot be read.
struct SourceDetails {
    std::optional<PictureDetails> details;
    QString warning;
};

SourceDetails readDetails(const PictureJob& job, const OpenedPicture& picture, PictureFormat sourceFormat) {
    SourceDetails read;
    if (!job.options.keepDetails || !CarriesDetails(sourceFormat))
        return read;
    auto details = PictureDetails::Read(picture.file());
    if (details)
        read.details = std::move(details.value());
    else
        read.warning = details.error();
    return read;
}

// The picture's output in one format. `scorer`, prepared from the resized pixels when the output is to be
// scored (look mode, or asked for, or to choose a format by), is empty when it is not.
Result<PictureBytes> encodeAs(const PictureJob& job, OutputFormat format, const OpenedPicture& picture,
                              const ResizedPicture& resized, const SourceDetails& source,
                              const PixelScorer& scorer, const std::atomic<bool>* stop) {
    using R = Result<PictureBytes>;
    const auto stopped = [stop] { return isStopped(stop); };
    if (stopped())
        return R::Failure(QStringLiteral("stopped"));
    const int width = resized.width;
    const int height = resized.height;
    const PictureFile& file = *picture.file();
    PictureBytes made;
    made.width = width;
    made.height = height;
    made.sourceBytes = file.length();
    made.format = format;
    const std::optional<PictureDetails>& details = source.details;
    if (!source.warning.isEmpty())
        made.warnings << source.warning;
    // Details asked for but unreadable: the source's own bytes would carry what was to be left out.
    // A source its decoder complained about is not handed on as it is.
    const bool mayKeepOriginal = job.options.neverBigger && CanKeepOriginal(resized, format) &&
                                 resized.warning.isEmpty() &&
                                 (!job.options.keepDetails || details);
    // The original's coded pixels with only what they need to look the same (SourceAsOutput), and the details
    // when they are kept, made as for a new picture but for its colour, which stays the source's. Nothing
    // else of the file goes along: what the options leave out of every other output stays out of this one.
    // Its bytes are read whole, and so only when they fit in what one picture may use.
    auto original = [&]() -> std::optional<QByteArray> {
        DetailBlobs blobs;
        if (details) {
            const auto own = details->Blobs(width, height, PictureDetails::Pixels::AsInSource);
            if (!own)
                return std::nullopt;
            blobs = own.value();
        }
        if (file.size() > picture.limits().Memory())
            return std::nullopt;
        QByteArray bytes(file.size(), Qt::Uninitialized);
        if (!file.readInto(0, bytes.data(), bytes.size()))
            return std::nullopt;
        return SourceAsOutput(format, bytes, blobs);
    };
    // Asked for in the other modes: how much the output looks like the resized picture.
    const auto scored = [&scorer, &job, format](const QByteArray& bytes) -> std::optional<double> {
        if (!scorer || job.compress.mode == CompressMode::ByLook)
            return std::nullopt;
        return ScorerFor(scorer, format)(bytes);
    };
    auto kept = [&made, &scored](QByteArray bytes) {
        made.bytes = std::move(bytes);
        made.score = scored(made.bytes);
        made.keptOriginal = true;
        made.level = -1;
        // Only kept details can make it so, when the source had fewer of them than an output writes.
        if (made.bytes.size() > made.sourceBytes)
            made.warnings << Text::tr("larger than the original");
        return made;
    };
    const bool bySize = job.compress.mode == CompressMode::BySize;
    // What was asked of the output is met by the source's own pixels, but for a size they may not be under.
    made.metTarget = !bySize || IsUnderTarget(made.sourceBytes, job.compress.fileSizeKb);
    if (mayKeepOriginal && bySize && IsUnderTarget(made.sourceBytes, job.compress.fileSizeKb))
        if (auto bytes = original(); bytes && IsUnderTarget(bytes->size(), job.compress.fileSizeKb))
            return kept(std::move(*bytes));

    // The details are the same for every encoding: made once.
    DetailBlobs detailBlobs;
    QString detailsError;
    if (details) {
        const auto blobs = details->Blobs(width, height, PictureDetails::Pixels::ConvertedToSrgb);
        if (blobs)
            detailBlobs = blobs.value();
        else
            detailsError = blobs.error();
    }
    const vips::VImage pixels = resized.pixels;
    PictureEncoder encode;
    PictureEncoder wholeChroma; // look mode's JPEG or AVIF with its chroma whole at every level
    if (format == OutputFormat::Jpeg) {
        QByteArray detailSegments;
        if (!detailBlobs.isEmpty()) {
            const auto segments = JpegSegmentsOf(detailBlobs);
            if (segments)
                detailSegments = segments.value();
            else
                detailsError = segments.error();
        }
        const auto jpegEncoder = [&, detailSegments](bool whole) -> PictureEncoder {
            return [&, detailSegments, whole](int level, qint64 enough) -> Result<QByteArray> {
                if (stopped())
                    return Result<QByteArray>::Failure(QStringLiteral("stopped"));
                // The details only add to the picture's bytes, so one given up on as too large stays too large.
                auto jpeg = ImageCodec::EncodeJpeg(pixels, level, enough, whole);
                if (!jpeg || jpeg->isEmpty() || detailSegments.isEmpty())
                    return jpeg;
                QByteArray withDetails = RebuildJpeg(jpeg.value(), detailSegments);
                if (!withDetails.isEmpty())
                    return withDetails;
                detailsError =
                    Text::tr("the photo details cannot be written: %1").arg(QStringLiteral("JPEG markers"));
                return jpeg;
            };
        };
        encode = jpegEncoder(false);
        if (job.compress.mode == CompressMode::ByLook)
            wholeChroma = jpegEncoder(true);
    } else {
        EncodeSettings settings;
        settings.format = format;
        settings.effort = job.compress.effort;
        settings.details = detailBlobs;
        settings.threads = job.limits.threads;
        const auto encoder = [&](const EncodeSettings& with) -> PictureEncoder {
            return [&, with](int level, qint64 enough) -> Result<QByteArray> {
                if (stopped())
                    return Result<QByteArray>::Failure(QStringLiteral("stopped"));
                return EncodePicture(pixels, with, level, enough);
            };
        };
        encode = encoder(settings);
        // AVIF halves its chroma below 90 as JPEG does, and is searched with it whole too.
        if (format == OutputFormat::Avif && job.compress.mode == CompressMode::ByLook) {
            settings.wholeChroma = true;
            wholeChroma = encoder(settings);
        }
    }
    const bool byLook = job.compress.mode == CompressMode::ByLook;
    const EncodingScorer lookScorer = byLook && scorer ? ScorerFor(scorer, format) : EncodingScorer();
    auto compressed =
        CompressPicture(encode, job.compress, lookScorer, wholeChroma);
    if (!compressed)
        return R::Failure(compressed.error());
    // A PNG's levels below 100 are palettes, whose dithering can cost more than the lossless picture of a
    // graphic with few colours: the look of the original for fewer bytes is kept.
    if (byLook && format == OutputFormat::Png && compressed->level < 100) {
        auto lossless = encode(100, 0);
        if (!lossless)
            return R::Failure(lossless.error());
        if (lossless->size() <= compressed->bytes.size()) {
            compressed->score = lookScorer(lossless.value());
            compressed->bytes = std::move(lossless.value());
            compressed->level = 100;
            compressed->fitsTarget = true;
        }
    }
    if (mayKeepOriginal && compressed->bytes.size() > made.sourceBytes)
        if (auto bytes = original(); bytes && bytes->size() < compressed->bytes.size())
            return kept(std::move(*bytes));

    made.bytes = compressed->bytes;
    made.level = compressed->level;
    made.metTarget = compressed->fitsTarget;
    made.score = byLook ? compressed->score : scored(made.bytes);
    if (!resized.warning.isEmpty())
        made.warnings << resized.warning;
    if (!detailsError.isEmpty())
        made.warnings << detailsError;
    if (!compressed->fitsTarget && job.compress.mode == CompressMode::BySize)
        made.warnings << Text::tr("could not get under %1 KB").arg(job.compress.fileSizeKb);
    // Too small to be scored is no fault of the picture's: it is written at the highest level, unscored.
    if (!compressed->fitsTarget && byLook && compressed->score)
        made.warnings << Text::tr("does not look like the original even at level 100 (score %1 of %2)")
                             .arg(*compressed->score, 0, 'f', 1)
                             .arg(job.compress.lookScore);
    if (job.options.neverBigger && made.bytes.size() > made.sourceBytes)
        made.warnings << Text::tr("larger than the original");
    return made;
}

// The formats a picture may be written in: the job's one format, or the automatic choice's, less those that
// cannot hold a picture of its size and, for a picture that kept its transparency, JPEG.
QList<OutputFormat> candidatesFor(const PictureJob& job, const ResizedPicture& resized) {
    if (!job.compress.autoFormat)
        return {job.compress.format};
    QList<OutputFormat> formats;
    for (OutputFormat format : job.compress.autoFormats)
        if (OutputSizeProblem(format, resized.width, resized.height).isEmpty() &&
            (KeepsTransparency(format) || resized.pixels.bands() < 4))
            formats << format;
    return formats;
}

// Whether one candidate output is a better choice than another: in look mode the smaller of those that look
// like the original (the better-looking when neither does); in size mode the better-looking of those under
// the size (the smaller when neither is).
bool isBetter(const PictureBytes& a, const PictureBytes& b, CompressMode mode) {
    if (a.metTarget != b.metTarget)
        return a.metTarget;
    const double scoreA = a.score.value_or(a.keptOriginal ? 100.0 : -1.0);
    const double scoreB = b.score.value_or(b.keptOriginal ? 100.0 : -1.0);
    const bool bySmaller = mode == CompressMode::ByLook ? a.metTarget : !a.metTarget;
    if (bySmaller || scoreA == scoreB)
        return a.bytes.size() != b.bytes.size() ? a.bytes.size() < b.bytes.size() : scoreA > scoreB;
    return scoreA > scoreB;
}

// The picture's output at the resized picture's size: in the job's format, or in each of the automatic
// choice's and the best of them kept. The pixels are prepared for scoring once, for every format.
Result<PictureBytes> encodeBytes(const PictureJob& job, const OpenedPicture& picture,
                                 const ResizedPicture& resized, const SourceDetails& details,
                                 const std::atomic<bool>* stop) {
    using R = Result<PictureBytes>;
    // Size mode with the format chosen compares how the outputs under the size look: each is scored.
    const bool scoring =
        job.compress.mode == CompressMode::ByLook || job.compress.scoreOutput || job.compress.autoFormat;
    const PixelScorer scorer = scoring ? PrepareScorer(resized.pixels) : PixelScorer();
    if (!job.compress.autoFormat)
        return encodeAs(job, job.compress.format, picture, resized, details, scorer, stop);
    if (job.compress.mode == CompressMode::ByLevel)
        return R::Failure(Text::tr(kAutoNeedsTargetText));
    const QList<OutputFormat> formats = candidatesFor(job, resized);
    if (formats.isEmpty())
        return R::Failure(Text::tr("none of the formats to choose from can hold this picture"));
    std::optional<PictureBytes> best;
    for (OutputFormat format : formats) {
        auto made = encodeAs(job, format, picture, resized, details, scorer, stop);
        if (!made)
            return made;
        if (!best || isBetter(made.value(), *best, job.compress.mode))
            best = std::move(made.value());
    }
    return *best;
}

// Whether a picture's output may be made smaller to get under the size, and the size to try next: each side
// by the square root of how far the smallest output missed, and a little more, so that the bytes, which
// follow the pixels, come under; no side under kSmallestSide. Nothing once it cannot shrink further.
std::optional<TargetSize> smallerToFit(const PictureJob& job, const PictureBytes& made) {
    if (job.compress.mode != CompressMode::BySize || !job.compress.scaleDownToFit || made.metTarget ||
        made.bytes.isEmpty())
        return std::nullopt;
    const double ratio = double(qint64(job.compress.fileSizeKb) << 10) / double(made.bytes.size());
    double factor = std::sqrt(std::min(ratio, 1.0)) * 0.95;
    const int shorter = std::min(made.width, made.height);
    if (shorter * factor < kSmallestSide)
        factor = double(kSmallestSide) / shorter;
    const int width = std::max(1, int(made.width * factor));
    const int height = std::max(1, int(made.height * factor));
    if (width >= made.width && height >= made.height)
        return std::nullopt;
    return TargetSize{float(width), float(height)};
}

// The picture's output from its resized pixels, made smaller while the job asks for that and it does not get
// under the size. The source's details are read once, for every size tried.
Result<PictureBytes> fitBytes(const PictureJob& job, const OpenedPicture& picture, const ResizedPicture& resized,
                              const std::atomic<bool>* stop) {
    const SourceDetails details = readDetails(job, picture, resized.sourceFormat);
    auto made = encodeBytes(job, picture, resized, details, stop);
    while (made) {
        const auto smaller = smallerToFit(job, made.value());
        if (!smaller || isStopped(stop))
            break;
        const auto scaled = ResizePicture(picture, *smaller, TransparencyFor(job.compress));
        if (!scaled)
            return Result<PictureBytes>::Failure(scaled.error());
        auto next = encodeBytes(job, picture, scaled.value(), details, stop);
        if (next)
            next->scaledDown = true;
        made = std::move(next);
    }
    return made;
}

Result<PictureBytes> makeBytes(const PictureJob& job, const OpenedPicture& picture, const TargetSize& target,
                               const std::atomic<bool>* stop) {
    using R = Result<PictureBytes>;
    if (isStopped(stop))
        return R::Failure(QStringLiteral("stopped"));
    const auto resized = ResizePicture(picture, target, TransparencyFor(job.compress));
    if (!resized)
        return R::Failure(resized.error());
    return fitBytes(job, picture, resized.value(), stop);
}

} // namespace

PictureOutcome PlanPicture(const PictureJob& given) {
    PictureOutcome outcome;
    PictureJob job = given;
    if (auto refusal = refused(&job, outcome))
        return *refusal;
    const auto planned = plan(job, &outcome);
    if (!planned) {
        // A plan only tells what a run would do; the program's messages go with the run.
        outcome.message.clear();
        return outcome;
    }
    outcome.status = PictureStatus::Ok;
    outcome.width = int(planned->target.width);
    outcome.height = int(planned->target.height);
    return outcome;
}

Result<PictureBytes> MakePictureBytes(const PictureJob& job, const OpenedPicture& picture,
                                      const std::atomic<bool>* stop) {
    const auto target = CheckedTargetSize(picture.header(), job.resize);
    if (!target)
        return Result<PictureBytes>::Failure(target.error());
    return makeBytes(job, picture, target.value(), stop);
}

Result<PictureBytes> MakePictureBytes(const PictureJob& job, const OpenedPicture& picture,
                                      const ResizedPicture& resized, const std::atomic<bool>* stop) {
    return fitBytes(job, picture, resized, stop);
}

Transparency TransparencyFor(const CompressSettings& settings) {
    for (OutputFormat format : settings.Candidates())
        if (KeepsTransparency(format))
            return Transparency::Keep;
    return Transparency::OntoWhite;
}

Result<PictureBytes> MakePictureBytes(const PictureJob& job, const std::atomic<bool>* stop) {
    if ((stop && stop->load()) || AllTimeLimitsEnded())
        return Result<PictureBytes>::Failure(QStringLiteral("stopped"));
    const auto opened = OpenedPicture::Open(job.source, job.limits);
    if (!opened)
        return Result<PictureBytes>::Failure(opened.error());
    return MakePictureBytes(job, opened.value(), stop);
}

QString OutputPathFor(const PictureJob& job, OutputFormat format) {
    return job.compress.autoFormat ? OutputPathAs(job.output, OutputFormatSuffix(format)) : job.output;
}

PictureOutcome ProcessPicture(const PictureJob& given) {
    PictureOutcome outcome;
    PictureJob job = given;
    if (auto refusal = refused(&job, outcome))
        return *refusal;
    const auto planned = plan(job, &outcome);
    if (!planned)
        return outcome;
    if (job.outputRoot.isEmpty() ? !EnsureFolder(job.output) : !EnsureSubfolders(job.outputRoot, job.output)) {
        outcome.message = Text::tr(kCantCreateFolderMessage);
        return failed(outcome, PictureStatus::Failed,
                      Text::tr("cannot create the output folder %1").arg(FolderOfPath(job.output)));
    }

    const auto made = makeBytes(job, planned->picture, planned->target, nullptr);
    if (!made)
        return failed(outcome, PictureStatus::Failed, made.error());
    outcome.output = OutputPathFor(job, made->format);
    const QString writeError = WriteFileAtomically(outcome.output, made->bytes);
    if (!writeError.isEmpty())
        return failed(outcome, PictureStatus::Failed, writeError);

    outcome.status = PictureStatus::Ok;
    outcome.width = made->width;
    outcome.height = made->height;
    outcome.bytes = made->bytes.size();
    outcome.level = made->level;
    outcome.format = made->format;
    outcome.score = made->score;
    outcome.scaledDown = made->scaledDown;
    outcome.keptOriginal = made->keptOriginal;
    outcome.larger = outcome.bytes > outcome.sourceBytes;
    outcome.warning = made->warnings.join(QStringLiteral("; "));
    return outcome;
}

} // namespace quolmir
