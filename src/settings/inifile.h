#pragma once

#include "program/messages.h"
#include "settings/inidocument.h"

#include <QString>
#include <QStringView>
#include <optional>

class QSaveFile;

namespace quolmir {

// Reads the whole file; nullopt when it is missing, is not a regular file, cannot be read, or is larger than
// any file the program writes (such a file is left alone rather than half read and written back).
std::optional<IniDocument> LoadIniFile(const QString& path);
// The same, with why the file cannot be read in `why` ("it is a folder", the system's reason, ...).
std::optional<IniDocument> LoadIniFile(const QString& path, QString* why);

// Writes bytes to an opened QSaveFile and renames it over its target; false, with the old file untouched,
// when either step fails.
bool WriteAndCommit(QSaveFile& file, const QByteArray& bytes);

// Replaces what the file at path holds with bytes in one step through QSaveFile, as SaveIniFile does: for the
// settings files. The batch's outputs go through WriteFileAtomically (batch/atomicwrite.h), whose contract is
// an output's: named temporary files that a later run clears away, permissions kept, a link at the name
// replaced rather than written through.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);

// Replaces the file in one step: the bytes go to a sibling temporary file, which is flushed and renamed over
// the old one, so after any interruption the file holds either its old or its new content.
bool SaveIniFile(const QString& path, const IniDocument& document);

// The document at path for reading. A file that cannot be opened gives an empty document, after
// "Can not open file <path> for read\n" (said, or shown by the form without `said`, as datafiles.h tells).
IniDocument OpenIniForRead(const QString& path, QList<RaisedMessage>& said);
IniDocument OpenIniForRead(const QString& path);

// The value of the key in the file at path. A file that cannot be opened gives the empty text, after
// "Can not open file <path> for read\n".
QString ReadIniValue(const QString& path, QStringView section, QStringView key, QList<RaisedMessage>& said);
QString ReadIniValue(const QString& path, QStringView section, QStringView key);

// Reads a number as the C runtime's _wtoi does: leading white space, an optional sign, then the digits up to
// the first other character; 0 when there are none ("12abc" is 12). Out-of-range numbers saturate.
int ReadLeadingInt(QStringView text);

} // namespace quolmir
