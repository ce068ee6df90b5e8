#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace quolmir {

// One private-profile file (Profile.txt, FileList.txt) held in memory as its lines.
//
// Sections and keys match without regard to case and the first match wins: a key is looked up only in the
// first section of its name, and only its first line counts. Lines starting with ';' are comments. Names and
// values lose the blanks around them, and a value inside matching double or single quotes loses the quotes.
// SetValue replaces a key's line in place, else adds the key after the last key of its section, else adds
// the section at the end; every other line is kept. Reading accepts LF and CR LF, Serialize writes CR LF.
//
// A file starting with FF FE is UTF-16 little-endian and serializes back so; any other file is UTF-8 without
// a byte-order mark. Lookups and SetValue cost the same whatever the size of the file, so building a long
// list key by key stays linear.
//
// A plain value type with no thread affinity; not safe for concurrent use of one object.
class IniDocument {
  public:
    enum class Encoding { Utf8, Utf16Le };

    // Longest value a read gives; the rest of a longer value is cut.
    static constexpr qsizetype kMaxValueChars = 4095;

    IniDocument() = default;
    explicit IniDocument(Encoding encoding) : encoding_(encoding) {}

    // Never fails: undecodable bytes become replacement characters and odd lines are kept as they are.
    static IniDocument Parse(QByteArrayView bytes);
    QByteArray Serialize() const;

    Encoding encoding() const { return encoding_; }

    // The value of the key, or the empty text when the section or key is missing.
    QString Value(QStringView section, QStringView key) const;

    // Section and key are the program's own names (no line breaks, no '=' or ']'). A value that the reading
    // rules would change (blanks at its ends, matching quotes around it) is written inside double quotes so
    // that it reads back unchanged; line breaks, which the format cannot hold, become spaces.
    void SetValue(const QString& section, const QString& key, const QString& value);

    // Number of key lines in the first section of that name.
    qsizetype KeyCount(QStringView section) const;
    bool HasSection(QStringView section) const { return FindSection(section) != nullptr; }

  private:
    struct Section {
        QString headerLine; // empty for the lines before the first section
        QList<QString> lines;
        QHash<QString, qsizetype> keyLines; // case-folded key -> index in lines of its first line
        qsizetype lastKeyLine = -1;
    };

    const Section* FindSection(QStringView section) const;
    void AddLine(QString line);

    Encoding encoding_ = Encoding::Utf8;
    std::vector<Section> sections_;            // sections_[0], when present, may be the headerless start
    QHash<QString, std::size_t> sectionIndex_; // case-folded name -> index of its first section
};

} // namespace quolmir
