#include "promode/outputestimate.h"
#include "core/text.h"

#include "imaging/preview.h"
#include "promode/backgroundwork.h"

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

} // namespace

PreviewEstimate::PreviewEstimate(QObject* parent)
    : QObject(parent), stop_(std::make_shared<std::atomic<bool>>(true)),
      delivery_(std::make_unique<BackgroundDelivery>(this)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &PreviewEstimate::start);
}

PreviewEstimate::~PreviewEstimate() {
    stop_->store(true);
    delivery_->Detach();
}

void PreviewEstimate::Request(const QString& path, const ResizeSettings& resize, const CompressSettings& compress) {
    if (valid_ && path == path_ && sameSettings(resize, resize_) && sameSettings(compress, compress_))
        return;
    stop_->store(true);
    path_ = path;
    resize_ = resize;
    compress_ = compress;
    valid_ = true;
    setText(QString());
    if (path_.isEmpty()) {
        quiet_.stop();
        return;
    }
    quiet_.start();
}

void PreviewEstimate::start() {
    stop_ = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> stop = stop_;
    const QString path = path_;
    const ResizeSettings resize = resize_;
    const CompressSettings compress = compress_;
    delivery_->Start(
        PreviewEstimatePool(), stop,
        [path, resize, compress](const std::atomic<bool>* stopFlag) {
            lowerThisThreadsPriority();
            return EstimateOutput(path, resize, compress, stopFlag);
        },
        [this, stop](const Result<OutputEstimate>& estimate) {
            if (stop->load())
                return;
            setText(estimate ? EstimateText(estimate.value()) : Text::tr("No output: ") + estimate.error());
        });
}

void PreviewEstimate::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged(text_);
}

} // namespace quolmir
