#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace quolmir {

// Whether a JPEG file holds its whole picture, told from the data itself rather than from how a decoder
// happened to fare. libjpeg warns "Premature end of JPEG file" both for a file cut off in the middle of its
// picture and for a whole picture that lacks only its end-of-image marker (as some phone cameras and
// gain-map writers leave them), so that warning cannot decide.

// True when the markers and scan data of the file's first picture run up to its end-of-image marker. A
// file that ends first is either cut short or lacks only that marker: CheckJpegData tells which.
bool JpegReachesItsEnd(QIODevice& file);

struct JpegDataCheck {
    bool decoded = false;   // libjpeg went through all of it; else `damage` is its error
    bool ranOut = false;    // the scan data stopped while the decoder still needed some
    bool scansMissing = false; // a progressive picture lacks scans: some coefficients never arrived in full
    QString damage;         // the first of libjpeg's complaints about the data, other than a missing end
};

// Runs libjpeg over the whole file's bytes at its cheapest scale (an eighth), keeping what it says about the data.
JpegDataCheck CheckJpegData(const QByteArray& file);

} // namespace quolmir
