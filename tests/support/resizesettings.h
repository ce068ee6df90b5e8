/*
 * Builds ResizeSettings values for data-driven test tables.
 */
#pragma once

// Resize settings as the tests' tables spell them.

#include "imaging/scale/geometry.h"

#include <QMetaType>

namespace testsettings {

// Only the mode and percentage are set; other fields keep their defaults.
inline quolmir::ResizeSettings percent(int p) {
    quolmir::ResizeSettings s;
    s.mode = quolmir::ResizeMode::ByPercent;
    s.percent = p;
    return s;
}

inline quolmir::ResizeSettings byValue(const QString& mode, int w, int h) {
    quolmir::ResizeSettings s;
    s.mode = quolmir::ResizeMode::ByValue;
    s.matchMode = mode;
    s.width = w;
    s.height = h;
    return s;
}

} // namespace testsettings

// Lets ResizeSettings be stored in QVariant, as test data columns need.
Q_DECLARE_METATYPE(quolmir::ResizeSettings)
