#pragma once

#include "metafile/drawing.h"

#include <string>

namespace quolmir::metafile {

// WMF pictures, measured by libwmf from their header and bounds, and drawn two ways. ImageMagick's WMF coder
// (libwmf's raster device) draws arcs, pens and fills most faithfully, but spends about 50 ms on every text
// record (a chart of a thousand takes it a minute), and draws every clip rectangle as a mask over the whole
// picture, about a tenth of a second a megapixel each (a spreadsheet of two hundred clipped cells, drawn at
// a megapixel, takes it twenty seconds). libwmf's own SVG device, drawn by librsvg, draws such pictures in a
// fraction of a second and their text well, but gets some arcs, pens and fills wrong. Pictures of many text
// records or clips, and pictures drawn very large, are drawn through SVG; the others by ImageMagick, on a
// processor-time budget, and through SVG when ImageMagick cannot read or draw them or runs out of its
// budget (see main.cpp).
class WmfPicture {
public:
    // fd: the file as the helper opened it, handed to ImageMagick so that nothing in the file's name
    // (ImageMagick reads "x[1].wmf" as a frame choice and "%d" as a sequence) can change what is read.
    // Throws Failure when libwmf cannot read the records. Needs no libvips.
    WmfPicture(int fd, std::string bytes);

    // The size the picture's header or bounds give at 96 dpi, as ImageMagick measures it.
    NaturalSize Measure() const;

    // Whether ImageMagick would take seconds over the picture's text or its clips, drawn over width x height.
    bool SlowForMagick(double width, double height) const;
    static constexpr int kMaxTextsForMagick = 50;
    // Clip records times the megapixels drawn: twenty take ImageMagick about two seconds.
    static constexpr double kMaxClipMegapixelsForMagick = 20;

    // Both need libvips started, and throw Failure.
    vips::VImage RenderWithMagick(double width, double height) const;
    vips::VImage RenderSvg(double width, double height) const;

private:
    std::string source_;
    std::string bytes_;
    NaturalSize natural_;
    int textRecords_ = 0;
    int clipRecords_ = 0;
};

// libwmf writes text records' bytes as they are (Windows code page 1252, unescaped) into the document: they
// are made into UTF-8 and escaped so that the document is well-formed XML. Control characters are dropped.
std::string WellFormedSvg(const std::string& svg);

} // namespace quolmir::metafile
