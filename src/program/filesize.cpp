/*
 * Whole kilobytes of a regular file's size: 2047 bytes gives 1, and a folder or missing path gives
 * 0.
 */
#include "program/filesize.h"

#include <QFileInfo>

namespace quolmir {

quint64 FileSizeKB(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return 0;
    return quint64(info.size()) >> 10;
}

} // namespace quolmir
