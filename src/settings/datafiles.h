#pragma once

#include "program/messages.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace quolmir {

class IniDocument;

// The program's folders and its settings profile, Profile.txt, read and written one key at a time.
// Every call goes to the disk; nothing is kept in memory. Any thread may call these functions; profile
// writes from several threads are serialized so that none of them loses another's key.
//
// Settings never show a message themselves. A function that meets a failure the program has a message for
// adds that message to `said`, and its caller shows it (ShowMessages) or hands it on with its result, as a
// job does with what its work says. The forms without `said` are the front ends': they show what was said at
// once, through the message sink, so they are called on the front end's own thread only (the user-interface
// thread, the command line's main thread), never by work off it.

// The data folder ("Quolmir" in the user's data folder), created when missing. The empty text when the
// location is unknown, or, after "Sorry,Cannot create config file folder.", when it cannot be made.
QString GetDataFolder(QList<RaisedMessage>& said);
QString GetDataFolder();

// "Quolmir" in the user's documents folder, created when missing; the empty text when the location is
// unknown, or, after "Sorry,Cannot create output file folder.", when it cannot be made.
QString GetDefaultOutputFolder(QList<RaisedMessage>& said);
QString GetDefaultOutputFolder();

// The data files, asked anew of GetDataFolder on every call. Empty when the data folder is: the program
// then reads nothing and writes nothing, never a file at the root of the file system.
QString GetProfilePath(QList<RaisedMessage>& said);
QString GetProfilePath();
QString GetFileListPath(QList<RaisedMessage>& said);
QString GetFileListPath();

QString ReadProfileValue(QStringView section, QStringView key);
int ReadProfileInt(QStringView section, QStringView key);

// False, after "Can't write file ", when the profile could not be written; the other keys stay as they were.
bool WriteProfileValue(const QString& section, const QString& key, const QString& value);

// Applies several changes to the profile and writes it once; fails like WriteProfileValue, with one message.
bool UpdateProfile(const std::function<void(IniDocument&)>& change, QList<RaisedMessage>& said);
bool UpdateProfile(const std::function<void(IniDocument&)>& change);

// Start-up: an empty Profile.txt when none exists.
bool CreateProfileIfMissing();

} // namespace quolmir
