/*
 * Builds ISO base media boxes (a big-endian size counting the 8-byte header, a four-character
 * type, then the body) and rewrites a HEIF or AVIF file's meta box in memory. `boxes` and `find`
 * walk a byte range one level deep. `withProperties` chains them from meta down to pitm, iprp,
 * ipco and ipma, appends the new properties to ipco and links them to the primary item in ipma,
 * then rebuilds meta. Because meta can grow, `shiftLocations` then moves iloc's file offsets for
 * data stored after the old meta. `withDataMoved` uses the same shift on its own, leaving the
 * bytes where they were. A missing box stops the test through qFatal.
 */
#pragma once

// HEIF and AVIF files given transformative properties (rotation, mirroring, clean aperture) after they were
// made: the properties are added to the primary item's, in order, as writers that turn a picture instead of
// its pixels leave them.

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <optional>
#include <vector>

namespace heifboxes {

// The size counts the header, so a one-byte body gives 9. Only the first four characters of `type`
// are used.
inline QByteArray box(const char* type, const QByteArray& body) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(8 + body.size()), out.data());
    return out + QByteArray(type, 4) + body;
}

inline QByteArray be32(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(v, out.data());
    return out;
}

// Rotation by quarter turns anticlockwise.
inline QByteArray irot(int quarterTurns) {
    // Masking keeps the turns in 0 to 3: 5 gives 1, and -1 gives 3.
    return box("irot", QByteArray(1, char(quarterTurns & 3)));
}

// Mirroring: axis 0 top to bottom, 1 left to right, as libheif 1.15 reads it.
inline QByteArray imir(int axis) {
    return box("imir", QByteArray(1, char(axis & 1)));
}

// Clean aperture: width and height, and the centre's offsets from the picture's, as fractions.
inline QByteArray clap(qint32 width, qint32 widthD, qint32 height, qint32 heightD, qint32 horizontalOffset,
                       qint32 horizontalD, qint32 verticalOffset, qint32 verticalD) {
    // Negative numerators are written in two's complement through the unsigned cast.
    return box("clap", be32(quint32(width)) + be32(quint32(widthD)) + be32(quint32(height)) + be32(quint32(heightD)) +
                           be32(quint32(horizontalOffset)) + be32(quint32(horizontalD)) +
                           be32(quint32(verticalOffset)) + be32(quint32(verticalD)));
}

// `header` is 16 instead of 8 when the box uses a 64-bit size.
struct Box {
    QByteArray type;
    qsizetype at = 0;     // of the header
    qsizetype header = 8; // bytes
    qsizetype size = 0;   // all of it
};

// Reads most significant byte first, so zero bytes give 0, as an absent iloc base does.
inline quint64 bigEndian(const QByteArray& b, qsizetype at, int bytes) {
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

inline void putBigEndian(QByteArray& b, qsizetype at, int bytes, quint64 v) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        b[at + i] = char(v & 0xFF);
}

// Stops once fewer than 8 bytes remain. A size of 1 means a 64-bit size follows the type, and 0
// means the box runs to `to`.
inline std::vector<Box> boxes(const QByteArray& b, qsizetype from, qsizetype to) {
    std::vector<Box> out;
    for (qsizetype at = from; at + 8 <= to;) {
        Box box;
        box.at = at;
        box.size = qsizetype(bigEndian(b, at, 4));
        box.type = b.mid(at + 4, 4);
        if (box.size == 1) {
            box.size = qsizetype(bigEndian(b, at + 8, 8));
            box.header = 16;
        } else if (box.size == 0) {
            box.size = to - at;
        }
        out.push_back(box);
        at += box.size;
    }
    return out;
}

// Returns the first box of that type at this level; it does not descend into children.
inline std::optional<Box> find(const QByteArray& b, qsizetype from, qsizetype to, const char* type) {
    for (const Box& box : boxes(b, from, to))
        if (box.type == type)
            return box;
    return std::nullopt;
}

// Moves the file offsets of iloc (body given) that point at or past `threshold` by delta.
inline void shiftLocations(QByteArray& iloc, qint64 delta, quint64 threshold) {
    // The iloc body starts with a version byte and three flag bytes. Byte 4 holds the offset and
    // length sizes, and byte 5 the base and index sizes, in nibbles.
    const int version = uchar(iloc[0]);
    const int offsetSize = uchar(iloc[4]) >> 4, lengthSize = uchar(iloc[4]) & 15, baseSize = uchar(iloc[5]) >> 4;
    const int indexSize = version == 1 || version == 2 ? uchar(iloc[5]) & 15 : 0;
    qsizetype at = 6;
    // The item count, like each item id, is 16-bit below version 2 and 32-bit from then on.
    const quint64 count = version < 2 ? bigEndian(iloc, at, 2) : bigEndian(iloc, at, 4);
    at += version < 2 ? 2 : 4;
    for (quint64 i = 0; i < count; ++i) {
        at += version < 2 ? 2 : 4; // item
        int method = 0;
        if (version == 1 || version == 2) {
            // Only construction method 0 holds file offsets; the other methods are never shifted.
            method = int(bigEndian(iloc, at, 2) & 15);
            at += 2;
        }
        at += 2; // data reference
        const qsizetype baseAt = at;
        const quint64 base = bigEndian(iloc, at, baseSize);
        at += baseSize;
        const quint64 extents = bigEndian(iloc, at, 2);
        at += 2;
        // When the base moves, the extents stay relative to it. Otherwise each extent's absolute
        // position is tested: with threshold 500, base 0, offset 600 and delta 20, the offset
        // becomes 620.
        const bool moveBase = method == 0 && baseSize > 0 && base >= threshold;
        if (moveBase)
            putBigEndian(iloc, baseAt, baseSize, base + quint64(delta));
        for (quint64 e = 0; e < extents; ++e) {
            at += indexSize;
            const quint64 offset = bigEndian(iloc, at, offsetSize);
            if (method == 0 && !moveBase && base + offset >= threshold)
                putBigEndian(iloc, at, offsetSize, offset + quint64(delta));
            at += offsetSize + lengthSize;
        }
    }
}

// The file with `properties` added, in order, after the primary item's own.
inline QByteArray withProperties(const QByteArray& file, const QList<QByteArray>& properties) {
    const auto meta = find(file, 0, file.size(), "meta");
    if (!meta)
        qFatal("no meta box");
    // meta is a full box, so its children start after the header and 4 bytes of version and flags.
    const qsizetype metaBody = meta->at + meta->header + 4;
    const qsizetype metaEnd = meta->at + meta->size;
    const auto pitm = find(file, metaBody, metaEnd, "pitm");
    const auto iprp = find(file, metaBody, metaEnd, "iprp");
    if (!pitm || !iprp)
        qFatal("no pitm or iprp box");
    // A pitm of version 0 holds a 16-bit item id, and later versions a 32-bit one, after its
    // header and version and flags at +12.
    const quint32 primary = quint32(uchar(file[pitm->at + 8]) == 0 ? bigEndian(file, pitm->at + 12, 2)
                                                                    : bigEndian(file, pitm->at + 12, 4));
    const auto ipco = find(file, iprp->at + 8, iprp->at + iprp->size, "ipco");
    const auto ipma = find(file, iprp->at + 8, iprp->at + iprp->size, "ipma");
    if (!ipco || !ipma)
        qFatal("no ipco or ipma box");
    QByteArray ipcoBody = file.mid(ipco->at + 8, ipco->size - 8);
    // Property indices in ipma are 1-based. With 3 properties already there, two new ones get
    // indices 4 and 5.
    int count = int(boxes(file, ipco->at + 8, ipco->at + ipco->size).size());

    // ipma: version and flags, entry count, then per item: id, association count, associations.
    const QByteArray old = file.mid(ipma->at + 8, ipma->size - 8);
    const int version = uchar(old[0]);
    // Flag bit 1 selects 16-bit associations with a 15-bit index; otherwise they are one byte with
    // a 7-bit index. The high bit marks a property as essential.
    const bool wide = uchar(old[3]) & 1;
    // The version, flags and entry count carry over, since no items are added.
    QByteArray ipmaBody = old.left(8);
    qsizetype at = 8;
    const quint64 entries = bigEndian(old, 4, 4);
    for (quint64 e = 0; e < entries; ++e) {
        const int idBytes = version < 1 ? 2 : 4;
        const quint32 item = quint32(bigEndian(old, at, idBytes));
        const int associations = uchar(old[at + idBytes]);
        const qsizetype associationBytes = qsizetype(associations) * (wide ? 2 : 1);
        QByteArray list = old.mid(at + idBytes + 1, associationBytes);
        int added = 0;
        if (item == primary) {
            for (int p = 0; p < properties.size(); ++p) {
                const int index = count + 1 + p;
                if (wide) {
                    QByteArray a(2, '\0');
                    putBigEndian(a, 0, 2, 0x8000u | quint32(index));
                    list += a;
                } else {
                    // In the narrow form the index must fit in 7 bits.
                    list += char(0x80 | index);
                }
                ++added;
            }
        }
        ipmaBody += old.mid(at, idBytes) + char(associations + added) + list;
        at += idBytes + 1 + associationBytes;
    }
    for (const QByteArray& p : properties)
        ipcoBody += p;
    count += int(properties.size());

    // The new iprp holds just ipco and ipma, in that order.
    const QByteArray newIprp = box("iprp", box("ipco", ipcoBody) + box("ipma", ipmaBody));
    // meta's children are copied in order, with only iprp replaced.
    QByteArray metaContent = file.mid(meta->at + meta->header, 4); // version and flags
    for (const Box& child : boxes(file, metaBody, metaEnd))
        metaContent += child.type == "iprp" ? newIprp : file.mid(child.at, child.size);
    QByteArray newMeta = box("meta", metaContent);
    // The growth of meta moves anything stored after its old end. If meta grows from 400 to 431
    // bytes, an extent at 1000 becomes 1031; offsets inside or before meta stay put.
    const qint64 delta = newMeta.size() - meta->size;
    // Searching from 12 skips the new meta's header and its version and flags.
    const auto iloc = find(newMeta, 12, newMeta.size(), "iloc");
    if (!iloc)
        qFatal("no iloc box");
    QByteArray ilocBody = newMeta.mid(iloc->at + 8, iloc->size - 8);
    shiftLocations(ilocBody, delta, quint64(metaEnd));
    // The shift rewrites fields in place, so the body keeps its length.
    newMeta.replace(iloc->at + 8, ilocBody.size(), ilocBody);
    return file.left(meta->at) + newMeta + file.mid(metaEnd);
}

// The file with its items' data said to be `delta` bytes further on than it is.
inline QByteArray withDataMoved(const QByteArray& file, qint64 delta) {
    // Threshold 0 shifts every method-0 offset, but no bytes move, so readers look `delta` bytes
    // away from the real data.
    const auto meta = find(file, 0, file.size(), "meta");
    if (!meta)
        qFatal("no meta box");
    const auto iloc = find(file, meta->at + meta->header + 4, meta->at + meta->size, "iloc");
    if (!iloc)
        qFatal("no iloc box");
    QByteArray out = file;
    QByteArray body = file.mid(iloc->at + 8, iloc->size - 8);
    shiftLocations(body, delta, 0);
    out.replace(iloc->at + 8, body.size(), body);
    return out;
}

} // namespace heifboxes
