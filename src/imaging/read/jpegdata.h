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

// Runs libjpeg over the file, read a block at a time from its start, at its cheapest scale (an eighth),
// keeping what it says about the data. Where the data runs out is judged alike for both entropy codings:
// Huffman-coded data that stops while the decoder still needs bits, and arithmetic-coded data that stops
// before the last row of blocks of its scan (that decoder carries on over the end with zeros, as the
// encoder may leave the last zero bytes out, so running over is only a cut once a whole row is left), have
// run out. libjpeg may hold at most memoryLimit bytes (0: no limit); a picture that needs more fails.
JpegDataCheck CheckJpegData(QIODevice& file, qint64 memoryLimit = 0);

// What libjpeg reads from a JPEG's headers up to its first scan.
struct JpegHeaders {
    QString error; // why libjpeg cannot read them; nothing else is set then
    // The coefficients libjpeg gathers whole before it gives out the first row (a progressive picture, or one
    // whose components come in scans of their own), laid out as it lays them out; 0 for one interleaved scan,
    // decoded row by row.
    qint64 coefficientBytes = 0;
};

// Reads the file's headers from its start as libjpeg does when it decodes it, so that what it says is what
// the decoder will do, whatever the file holds before its frame (any number of segments, stray bytes).
JpegHeaders ReadJpegHeaders(QIODevice& file);

// Why a JPEG decoder held to memoryLimit bytes gave up: what stands in for libjpeg's own words ("Backing
// store not supported").
QString JpegOutOfMemoryText(qint64 memoryLimit);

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
