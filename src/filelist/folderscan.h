#pragma once

#include <QString>

#include <functional>

namespace quolmir {

// The file-name endings the folder scan takes, in the order they are tried: the classic formats, then .tiff
// (scanners write it), then the endings of phone and web pictures (HEIC/HEIF, AVIF, WebP, JPEG XL).
inline constexpr const char* kPictureSuffixes[] = {"jpg",  "bmp",  "gif", "png",  "jpeg", "tif",  "wmf", "emf",
                                                   "tiff", "heic", "heif", "hif", "avif", "webp", "jxl"};

// True when the path ends with one of the picture endings, letters A-Z compared without regard to case.
// No dot is needed before the ending ("photojpg" is taken). The ending only chooses which files are tried:
// every file is read by what its bytes hold.
bool IsPictureFileName(const QString& path);

// Walks folder and all its subfolders breadth-first: first the pictures directly in the folder, then those
// of its subfolders in the order they were met, then the next level. Entries of a folder come in name
// order; hidden files count like the others. Only regular files (or links to them) are pictures: reading a
// FIFO or a device named like one would block the decoder forever. The folder itself is walked as given,
// also when it is reached through a link, but a link to a folder inside it is not followed (as find and
// rsync do by default): one link to "/" must not make the walk read the whole system, nor a link back up
// make it loop. onPicture is called with each picture's full path; returning false stops the walk.
// A folder named by skipFolder (the same folder however it is reached) is not walked: a batch's own output
// folder inside the folder it reads.
// A picture or a folder whose name is not valid UTF-8 cannot be named by the program; onUnkeptName, when
// given, has its path as it reads (with replacement characters), after the folder's other pictures, so that
// it can be reported rather than left out unsaid. Such a folder is not walked.
// A folder whose pictures cannot be listed is told to onUnreadFolder, once, with the system's error number:
// one that cannot be opened or looked into (EACCES for its permissions), or read to its end; and one holding
// pictures or folders whose paths would be longer than the system takes (ENAMETOOLONG: they cannot be opened
// by their path, so they are not walked). A folder that vanished on the way is passed over.
void ScanFolder(const QString& folder, const std::function<bool(const QString& path)>& onPicture,
                const QString& skipFolder = {},
                const std::function<void(const QString& path)>& onUnkeptName = {},
                const std::function<void(const QString& folder, int error)>& onUnreadFolder = {});

} // namespace quolmir
