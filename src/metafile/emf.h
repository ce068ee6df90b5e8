#pragma once

#include "metafile/drawing.h"

#include <emf2svg.h>

#include <string>

namespace quolmir::metafile {

// libemf2svg's one entry point, found at run time (see emf.cpp).
using Emf2SvgFunction = decltype(&emf2svg);

// EMF through libemf2svg, which turns the records into an SVG document, and libvips's svgload (librsvg),
// which draws that document at any scale. The natural size comes from the header: the bounds, in pixels of
// the device the picture was made on, converted to 96 dpi by that device's pixels per millimetre.
class EmfPicture {
public:
    explicit EmfPicture(std::string bytes); // throws Failure when the header is unusable

    NaturalSize Measure() const;
    vips::VImage Render(double width, double height) const; // throws EmfPlusOnly, Failure

    // True when the picture's drawing is in EMF+ records alone: an EMF+ header whose dual flag is clear.
    bool IsEmfPlusOnly() const;

private:
    // Why libemf2svg drew nothing of the picture: the drawing records it says it skipped, most frequent
    // first, from its own account of each record.
    static std::string BlankReason(Emf2SvgFunction convert, std::string bytes);

public:
private:
    std::string bytes_;
    int boundsWidth_ = 0; // the bounds in device pixels; the SVG is drawn at this size at scale 1
    int boundsHeight_ = 0;
};

// A picture that switches to a mapping mode of its own extents (MM_ISOTROPIC, MM_ANISOTROPIC) and sets only
// the window's extent keeps the viewport's extent it had, one to one. libemf2svg 1.1 takes the missing extent
// as zero and draws every coordinate at the origin, a blank page: the viewport's extent is set explicitly
// after the mode change. Other pictures are returned as they are.
std::string WithViewportExtent(const std::string& bytes);

} // namespace quolmir::metafile
