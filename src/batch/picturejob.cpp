#include "batch/picturejob.h"
#include "core/text.h"

#include "batch/outputpath.h"
#include "imaging/resize.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a write the system refuses (a full disk, the file-size limit) fails at once with
    // the system's own reason, which a buffered write loses by the time it is flushed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Text::tr("cannot write %1: %2").arg(path, file.errorString());
    // A write cut short (the file-size limit reached part-way) is followed by one for the rest, which then
    // fails with the system's reason.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return Text::tr("cannot write %1: %2").arg(path, error);
    }
    if (!file.commit())
        return Text::tr("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

// A source whose own bytes can stand for the output: a JPEG already upright and of the output's size, so a
// viewer shows the same picture from it.
bool CanKeepOriginal(const ResizedPicture& picture) {
    return picture.sourceFormat == PictureFormat::Jpeg && picture.sourceOrientation <= 1 &&
           picture.width == picture.sourceWidth && picture.height == picture.sourceHeight;
}

// The outcome of a picture that cannot have an output at all, before anything is read.
std::optional<PictureOutcome> refused(const PictureJob& job, const PictureOutcome& outcome) {
    if (job.output.isEmpty())
        return failed(outcome, PictureStatus::Failed, Text::tr("no output folder was chosen"));
    if (job.output == job.source || IsSameFile(job.source, job.output))
        return failed(outcome, PictureStatus::Skipped,
                      Text::tr("the output %1 would overwrite the source picture").arg(job.output));
    if (!job.outputRoot.isEmpty()) {
        const QString problem = SubfolderProblem(job.outputRoot, job.output);
        if (!problem.isEmpty())
            return failed(outcome, PictureStatus::Failed, problem);
    }
    return std::nullopt;
}

} // namespace

PictureOutcome PlanPicture(const PictureJob& job) {
    PictureOutcome outcome;
    outcome.sourceBytes = QFileInfo(job.source).size();
    if (auto refusal = refused(job, outcome))
        return *refusal;
    const auto header = ImageCodec::ReadHeader(job.source);
    if (!header)
        return failed(outcome, PictureStatus::Failed, header.error());
    const auto target = CheckedTargetSize(header.value(), job.resize);
    if (!target)
        return failed(outcome, PictureStatus::Failed, target.error());
    outcome.status = PictureStatus::Ok;
    outcome.width = int(target->width);
    outcome.height = int(target->height);
    return outcome;
}

PictureOutcome ProcessPicture(const PictureJob& job) {
    PictureOutcome outcome;
    outcome.sourceBytes = QFileInfo(job.source).size();
    if (auto refusal = refused(job, outcome))
        return *refusal;
    if (!ComputeResizeSize(job.resize, 1, 1).matchModeKnown) {
        outcome.message = kUnknownMatchModeMessage;
        return failed(outcome, PictureStatus::Failed,
                      QStringLiteral("unknown match mode \"%1\"").arg(job.resize.matchMode));
    }
    if (job.outputRoot.isEmpty() ? !EnsureFolder(job.output) : !EnsureSubfolders(job.outputRoot, job.output)) {
        outcome.message = kCantCreateFolderMessage;
        return failed(outcome, PictureStatus::Failed,
                      Text::tr("cannot create the output folder %1").arg(FolderOfPath(job.output)));
    }

    const auto resized = ResizePicture(job.source, job.resize);
    if (!resized)
        return failed(outcome, PictureStatus::Failed, resized.error());
    const bool mayKeepOriginal = job.options.neverBigger && CanKeepOriginal(resized.value());
    auto keepOriginal = [&job, &resized](PictureOutcome kept) {
        QFile source(job.source);
        if (!source.open(QIODevice::ReadOnly))
            return failed(kept, PictureStatus::Failed,
                          Text::tr("cannot read %1: %2").arg(job.source, source.errorString()));
        const QByteArray bytes = source.readAll();
        const QString error = writeAtomically(job.output, bytes);
        if (!error.isEmpty())
            return failed(kept, PictureStatus::Failed, error);
        kept.status = PictureStatus::Ok;
        kept.keptOriginal = true;
        kept.width = resized->width;
        kept.height = resized->height;
        kept.bytes = bytes.size();
        kept.sourceBytes = bytes.size();
        return kept;
    };
    if (mayKeepOriginal && job.compress.mode == CompressMode::BySize &&
        IsUnderTarget(outcome.sourceBytes, job.compress.fileSizeKb))
        return keepOriginal(outcome);

    const vips::VImage pixels = resized->pixels;
    const auto compressed = CompressPicture([&pixels](int level) { return ImageCodec::EncodeJpeg(pixels, level); },
                                            job.compress);
    if (!compressed)
        return failed(outcome, PictureStatus::Failed, compressed.error());
    if (mayKeepOriginal && compressed->bytes.size() > outcome.sourceBytes)
        return keepOriginal(outcome);

    const QString writeError = writeAtomically(job.output, compressed->bytes);
    if (!writeError.isEmpty())
        return failed(outcome, PictureStatus::Failed, writeError);

    outcome.status = PictureStatus::Ok;
    outcome.width = resized->width;
    outcome.height = resized->height;
    outcome.bytes = compressed->bytes.size();
    outcome.level = compressed->level;
    outcome.larger = outcome.bytes > outcome.sourceBytes;
    QStringList warnings;
    if (!resized->warning.isEmpty())
        warnings << resized->warning;
    if (!compressed->fitsTarget)
        warnings << Text::tr("could not get under %1 KB").arg(job.compress.fileSizeKb);
    if (outcome.larger && job.options.neverBigger)
        warnings << Text::tr("larger than the original");
    outcome.warning = warnings.join(QStringLiteral("; "));
    return outcome;
}

} // namespace quolmir
