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

// The JPEG made again from its picture alone, for a file whose coded pixels are handed on as they are: the
// tables, frame and scans up to the end-of-image marker, and of the other segments only those a decoder
// needs to show the same colours: the JFIF header (without its thumbnail), every chunk of the ICC profile in
// order, and Adobe's colour-transform segment. `inserted`, whole marker segments, goes after the JFIF header
// (or the start marker). What is kept is listed; everything else is left out: EXIF, XMP in any of its forms,
// Photoshop's resources, comments, any other application segment, whatever follows the end-of-image marker.
// A file that ends where its end marker belongs gets one (whether its picture is whole is the decoder's to
// say). Empty when the markers cannot be walked to the end of the picture, or show something other than one
// plain picture (a marker this walk does not know).
QByteArray RebuildJpeg(const QByteArray& jpeg, const QByteArray& inserted = {});

} // namespace quolmir
