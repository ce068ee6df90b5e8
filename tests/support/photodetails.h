#pragma once

// Photos that give away where they were taken, in every place a JPEG or HEIF file can say it, and a look at
// what an output still says, through exiftool (which Quolmir does not use; scripts/install-deps.sh installs
// it) and through the output's own bytes.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace photodetails {

// The place, written in every field a photo may hold it in.
inline const QByteArray kPlace = "Quolmirville";

inline QByteArray runExiftool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("exiftool"), arguments);
    if (!process.waitForStarted(-1))
        qFatal("exiftool did not start (scripts/install-deps.sh installs it): %s", qPrintable(process.errorString()));
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("exiftool %s failed: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// Every tag of the picture as "Group:Tag" -> value (-a -G1: duplicates and family 1 groups; -u: unknown tags
// too), numbers as numbers.
inline QJsonObject tagsOf(const QString& picture) {
    return QJsonDocument::fromJson(runExiftool({"-json", "-G1", "-a", "-u", "-n", picture})).array().at(0).toObject();
}

inline QStringList tagNamesContaining(const QJsonObject& tags, const QStringList& parts) {
    QStringList found;
    for (const QString& key : tags.keys())
        for (const QString& part : parts)
            if (key.contains(part, Qt::CaseInsensitive) && !found.contains(key))
                found << key;
    return found;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A JPEG marker segment.
inline QByteArray segment(int code, const QByteArray& payload) {
    const int length = int(payload.size()) + 2;
    QByteArray s;
    s.append(char(0xFF)).append(char(code)).append(char(length >> 8)).append(char(length & 0xFF));
    return s + payload;
}

// The segments put right after the JPEG's start marker.
inline QByteArray afterStart(const QByteArray& jpeg, const QByteArray& segments) {
    return jpeg.left(2) + segments + jpeg.mid(2);
}

inline QByteArray xmpPacketWithPlace() {
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
           "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
           "photoshop:City='" + kPlace + "' exif:GPSLatitude='48,51.4N' exif:GPSLongitude='2,21.1E'/>"
           "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// Photoshop's APP13: an IPTC record with the city, EXIF (a TIFF structure, as `exiftool -b -EXIF` gives it) and
// XMP with the city and the position, each in its own image resource.
inline QByteArray photoshopSegment(const QByteArray& exifTiff) {
    auto resource = [](int id, const QByteArray& data) {
        QByteArray r("8BIM");
        r.append(char(id >> 8)).append(char(id & 0xFF)).append(2, '\0'); // no name
        const quint32 size = quint32(data.size());
        r.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
        r += data;
        if (data.size() % 2)
            r.append('\0');
        return r;
    };
    QByteArray iptc("\x1C\x02\x5A", 3); // record 2, dataset 90: City
    iptc.append(char(kPlace.size() >> 8)).append(char(kPlace.size() & 0xFF)).append(kPlace);
    return segment(0xED, QByteArray("Photoshop 3.0\0", 14) + resource(0x0404, iptc) + resource(0x0422, exifTiff) +
                             resource(0x0424, xmpPacketWithPlace()));
}

// An extended-XMP APP1: the part of an XMP packet too large for one segment, which a reader joins to the main
// packet by its digest.
inline QByteArray extendedXmpSegment() {
    const QByteArray xml = xmpPacketWithPlace();
    QByteArray payload("http://ns.adobe.com/xmp/extension/\0", 35);
    payload += QByteArray("0123456789ABCDEF0123456789ABCDEF"); // the digest of the whole extension
    const quint32 size = quint32(xml.size());
    payload.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    payload.append(4, '\0'); // at offset 0
    return segment(0xE1, payload + xml);
}

// What follows the end marker: here the place in words, in other files a second picture (a phone's depth
// map or gain map) with its own details.
inline QByteArray trailer() {
    return "QuolmirTrailer " + kPlace + " 48.8566N 2.3522E";
}

// Gives the JPEG at path, in place, everything the output must not keep and everything it keeps with the
// details: first with exiftool (GPS, IPTC and XMP place names, a comment, the free-text EXIF fields, maker
// notes, a thumbnail; camera, date, exposure, artist, copyright, XMP rights), then by hand the places
// exiftool does not write (the Photoshop segment's EXIF and XMP, extended XMP, bytes after the end marker).
// `scratch` is a folder for the maker notes' file.
inline void giveAwayThePlace(const QString& path, const QString& scratch) {
    const QString makerNote = scratch + "/makernote.bin";
    writeAll(makerNote, "QuolmirMakerNote " + kPlace);
    const QString place = QString::fromLatin1(kPlace);
    runExiftool({"-q", "-overwrite_original", "-Make=QuolmirTest", "-Model=Test Camera 5",
                 "-DateTimeOriginal=2021:05:06 07:08:09", "-Artist=A. Person", "-Copyright=(c) A. Person",
                 "-ExposureTime=1/250", "-XMP-dc:Rights=All rights reserved", "-GPSLatitude=48.8566",
                 "-GPSLatitudeRef=N", "-GPSLongitude=2.3522", "-GPSLongitudeRef=E", "-IPTC:City=" + place,
                 "-IPTC:Sub-location=" + place, "-XMP-photoshop:City=" + place, "-XMP-iptcCore:Location=" + place,
                 "-Comment=" + place, "-ImageDescription=" + place, "-UserComment=" + place, "-XPKeywords=" + place,
                 "-XPComment=" + place, "-XPSubject=" + place, "-XPTitle=" + place,
                 "-ThumbnailImage<=" QUOLMIR_TESTDATA "/formats/jpeg/pil_orientation_rectangle.jpg",
                 "-MakerNotes<=" + makerNote, path});
    const QByteArray exifTiff = runExiftool({"-b", "-EXIF", path});
    if (!exifTiff.startsWith("MM") && !exifTiff.startsWith("II"))
        qFatal("exiftool gave no EXIF for %s", qPrintable(path));
    writeAll(path, afterStart(readAll(path), photoshopSegment(exifTiff) + extendedXmpSegment()) + trailer());
}

// testorig.jpg of the shared pictures given away the place (giveAwayThePlace) and checked with exiftool, made
// once in `folder` (as "place.jpg") and copied from there: exiftool takes a while to start.
inline QString photoGivingAwayThePlace(const QString& folder) {
    const QString photo = folder + "/place.jpg";
    if (QFileInfo::exists(photo))
        return photo;
    const QString making = folder + "/making.jpg";
    if (!QFile::copy(QUOLMIR_TESTDATA "/formats/jpeg/testorig.jpg", making) ||
        !QFile::setPermissions(making, QFile::ReadOwner | QFile::WriteOwner))
        qFatal("cannot copy testorig.jpg");
    giveAwayThePlace(making, folder);
    const QJsonObject tags = tagsOf(making);
    for (const char* tag : {"GPS:GPSLatitude", "IPTC:City", "XMP-photoshop:City", "File:Comment",
                            "IFD0:ImageDescription", "ExifIFD:UserComment", "IFD0:XPKeywords", "IFD1:ThumbnailImage",
                            "ExifIFD:MakerNoteUnknownText"})
        if (!tags.contains(QLatin1String(tag)))
            qFatal("the photo lacks %s", tag);
    if (!readAll(making).endsWith(trailer()) || !QFile::rename(making, photo))
        qFatal("the photo lacks its trailer");
    return photo;
}

// What the picture at path still tells of the place: the place's name anywhere in its bytes (as ASCII or, as
// Windows's XP fields hold it, UTF-16), and of its tags (tagsOf) those that name a place or hold free text,
// notes or a thumbnail.
inline QStringList placeGivenAway(const QString& path, const QJsonObject& tags) {
    QStringList found;
    const QByteArray bytes = readAll(path);
    QByteArray utf16;
    for (char c : kPlace)
        utf16.append(c).append('\0');
    if (bytes.contains(kPlace))
        found << "the place's name in the bytes";
    if (bytes.contains(utf16))
        found << "the place's name in UTF-16";
    if (bytes.contains("QuolmirTrailer"))
        found << "bytes after the end marker";
    found += tagNamesContaining(tags, {"GPS", "City", "Location", "Country", "MakerNote", "Thumbnail", "Comment",
                                       "ImageDescription", "XPKeywords", "XPSubject", "XPTitle", "Photoshop", "IPTC",
                                       "Trailer"});
    return found;
}

} // namespace photodetails
