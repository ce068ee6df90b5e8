#include "promode/outputestimate.h"

#include "batch/picturejob.h"
#include "imaging/preview.h"
#include "jobs/job.h"
#include "program/text.h"

#include <sys/resource.h>
#include <unistd.h>

namespace quolmir {

namespace {

// An estimate is a full decode and encode of the picture, a second or more for a large photo, and cannot
// be stopped half way; the preview's decode of the next selection must not wait for a core behind it. So
// the estimate's worker runs at a lower scheduling priority (Linux keeps the nice value per thread).
void lowerThisThreadsPriority() {
    thread_local bool lowered = false;
    if (!lowered) {
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
        lowered = true;
    }
}

bool sameSettings(const ResizeSettings& a, const ResizeSettings& b) {
    return a.mode == b.mode && a.percent == b.percent && a.width == b.width && a.height == b.height &&
           a.matchMode == b.matchMode;
}

bool sameSettings(const CompressSettings& a, const CompressSettings& b) {
    return a.mode == b.mode && a.level == b.level && a.fileSizeKb == b.fileSizeKb;
}

// The folder tree plays no part in one picture's bytes.
bool sameSettings(const OutputOptions& a, const OutputOptions& b) {
    return a.keepDetails == b.keepDetails && a.neverBigger == b.neverBigger;
}

bool sameSettings(const DecodeLimits& a, const DecodeLimits& b) {
    return a.memory == b.memory && a.threads == b.threads;
}

QString estimateText(const PictureBytes& made) {
    OutputEstimate estimate;
    estimate.width = made.width;
    estimate.height = made.height;
    estimate.bytes = made.bytes.size();
    const QString text = EstimateText(estimate);
    if (made.keptOriginal)
        return text + Text::tr(" (the original)");
    if (made.bytes.size() > made.sourceBytes)
        return text + Text::tr(", bigger than the original");
    return text;
}

} // namespace

PreviewEstimate::PreviewEstimate(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &PreviewEstimate::start);
}

PreviewEstimate::~PreviewEstimate() = default;

void PreviewEstimate::Request(const QString& path, const ResizeSettings& resize, const CompressSettings& compress,
                              const OutputOptions& options, const DecodeLimits& limits) {
    if (valid_ && path == path_ && sameSettings(resize, resize_) && sameSettings(compress, compress_) &&
        sameSettings(options, options_) && sameSettings(limits, limits_))
        return;
    dropJob();
    path_ = path;
    resize_ = resize;
    compress_ = compress;
    options_ = options;
    limits_ = limits;
    valid_ = true;
    setText(QString());
    if (path_.isEmpty()) {
        quiet_.stop();
        return;
    }
    quiet_.start();
}

void PreviewEstimate::dropJob() {
    if (!job_)
        return;
    job_->disconnect(this);
    job_->Cancel();
    job_->deleteLater();
    job_ = nullptr;
}

void PreviewEstimate::start() {
    dropJob();
    // The batch's own work for the picture, with nowhere to write it.
    const PictureJob picture{path_, QString(), resize_, compress_, options_, QString(), limits_};
    using Made = Result<PictureBytes>;
    auto* job = StartJob<Made>(
        JobPool::Estimate,
        [picture](JobContext<Made>& context) {
            if (context.Cancelled())
                return Made::Failure(QStringLiteral("stopped"));
            lowerThisThreadsPriority();
            return MakePictureBytes(picture, context.CancelFlag());
        },
        this);
    job_ = job;
    connect(job, &JobBase::finished, this, [this, job] {
        job_ = nullptr;
        job->deleteLater();
        if (job->ResultCount() == 0)
            return;
        const Made made = job->ResultAt(job->ResultCount() - 1);
        setText(made ? estimateText(made.value()) : Text::tr("No output: ") + made.error());
    });
}

void PreviewEstimate::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged(text_);
}

} // namespace quolmir
