#pragma once

// What quolmir-metafile and the program that starts it agree on. The helper is started once per operation:
//
//   quolmir-metafile measure wmf|emf <path>
//       stdout: "<width> <height>\n", the natural size in pixels at 96 dpi.
//   quolmir-metafile render wmf|emf <path> <width> <height>
//       width and height are the fractional size to draw the whole picture over; stdout is a binary PPM
//       ("P6\n<w> <h>\n255\n" and w*h*3 bytes of 8-bit RGB on white) of exactly floor(width) x floor(height).
//
// On failure nothing is promised on stdout; the last stderr line starting with kErrorPrefix says why.

namespace quolmir::metafile {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,       // the picture cannot be read or drawn
    kExitUsage = 2,        // bad arguments
    kExitEmfPlusOnly = 3,  // an EMF whose drawing is in EMF+ records alone
    kExitOutOfTime = 4,    // drawing it took more processor time than the helper may use
};

inline constexpr char kErrorPrefix[] = "error: ";

// Largest side and pixel count the helper draws; the caller refuses larger targets before asking.
inline constexpr int kMaxSide = 65500;
inline constexpr long long kMaxPixels = 400LL * 1000 * 1000;

} // namespace quolmir::metafile
