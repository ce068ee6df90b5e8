/*
 * Creates each preview pool on its first use, with one worker, as a child of the application
 * object, so the first call needs that object to exist.
 */
#include "promode/backgroundwork.h"

#include <QCoreApplication>

namespace quolmir {

namespace {

QThreadPool* makePool(const char* name) {
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setObjectName(QLatin1String(name));
    pool->setMaxThreadCount(1);
    return pool;
}

} // namespace

QThreadPool* PreviewDecodePool() {
    static QThreadPool* pool = makePool("previewDecode");
    return pool;
}

QThreadPool* PreviewEstimatePool() {
    static QThreadPool* pool = makePool("previewEstimate");
    return pool;
}

} // namespace quolmir
