#pragma once

#include "imaging/codec.h"
#include "imaging/scale/geometry.h"
#include "imaging/write/compress.h"
#include "settings/profile.h"

#include <QObject>
#include <QString>
#include <QTimer>


namespace quolmir {

class JobBase;

// The line under the preview: what the batch would write for the previewed picture under the window's
// current settings and output options ("1600 x 1200 -> about 412 KB", with ", bigger than the original" or
// " (the original)" when never-bigger would keep the source). Worked out as a job (StartJob, the estimate's
// pool), the way the batch does it, after the settings have been still for a moment, so typing in a field or
// running through the list does not queue an estimate per keystroke. A newer request cancels and drops the
// older one's job.
class PreviewEstimate : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 250;

    explicit PreviewEstimate(QObject* parent = nullptr);
    ~PreviewEstimate() override;

    // The picture and settings to estimate, decoded within limits; an empty path clears the text. The same
    // request again keeps the answer already given or coming.
    void Request(const QString& path, const ResizeSettings& resize, const CompressSettings& compress,
                 const OutputOptions& options = {}, const DecodeLimits& limits = {});
    QString Text() const { return text_; }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    void start();
    void dropJob();
    void setText(const QString& text);

    QString path_;
    ResizeSettings resize_;
    CompressSettings compress_;
    OutputOptions options_;
    DecodeLimits limits_;
    bool valid_ = false; // path_ and the settings describe a request already made
    QString text_;
    QTimer quiet_;
    JobBase* job_ = nullptr; // the estimate under way
};

} // namespace quolmir
