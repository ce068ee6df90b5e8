#pragma once

#include <QString>

namespace quolmir {

// Whole kilobytes (bytes / 1024, remainder dropped) of the file at path; 0 when it is missing or unreadable.
quint64 FileSizeKB(const QString& path);

} // namespace quolmir
