/*
 * Formats the two texts a progress window shows: the percent reached within a range, and a batch's
 * "File N of M" caption.
 */
#include "batch/progresstext.h"

#include "core/text.h"

#include <QLocale>

namespace quolmir {

QString PercentText(int position, int rangeLow, int rangeHigh) {
    if (rangeHigh == rangeLow)
        return QStringLiteral("0%");
    // The subtraction and multiply are done in 64 bits, so ranges near the int limits cannot
    // overflow. For example, 50 in 0..200 gives 5000 / 200 = 25.
    long long percent = (static_cast<long long>(position) - rangeLow) * 100 / (static_cast<long long>(rangeHigh) - rangeLow);
    if (percent != 100)
        percent %= 100;
    return QString::number(percent) + u'%';
}

QString BatchCaption(int done, int count) {
    const QLocale locale;
    return Text::tr("File %1 of %2").arg(locale.toString(done), locale.toString(count));
}

} // namespace quolmir
