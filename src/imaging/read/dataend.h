#pragma once

// Where a file's data ends, shared by the program and its metafile helper.

#include <cerrno>
#include <cstdint>

#include <unistd.h>

namespace quolmir {

// The length of the file open as fd (length bytes long) less the hole it ends with, if it ends with one: a
// sparse tail (a download set to its full length and cut off, bytes appended by seeking past the end) holds
// zeros that were never written. Whether there is data at or after an offset changes only once along the
// file, so a binary search finds the end in a few dozen probes however many holes the file has. File
// systems that know no holes report all of it as data. Leaves the file's offset anywhere.
inline int64_t DataEnd(int fd, int64_t length) {
    const auto dataAtOrAfter = [fd](int64_t offset) {
        return ::lseek(fd, off_t(offset), SEEK_DATA) >= 0 || errno != ENXIO;
    };
    if (length <= 0 || dataAtOrAfter(length - 1))
        return length;
    if (!dataAtOrAfter(0))
        return 0;
    int64_t low = 0;           // there is data at or after low
    int64_t high = length - 1; // there is none at or after high
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (dataAtOrAfter(middle) ? low : high) = middle;
    }
    return high;
}

} // namespace quolmir
