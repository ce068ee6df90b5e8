/*
 * Holds a settings file as sections of raw lines. Each section has a hash from case-folded key to
 * the line of its first occurrence, and a document-wide hash maps case-folded section names to
 * their first section. Parse decodes the bytes and feeds each line to AddLine, which builds those
 * indexes. Value and SetValue look up through them, and SetValue inserts new keys only after a
 * section's last key so stored indexes stay valid.
 */
#include "settings/inidocument.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace quolmir {

namespace {

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

bool HasMatchingQuotes(QStringView value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

// The written form of a value: one that reading would trim or unquote goes inside double quotes.
QString StoredForm(const QString& value) {
    QString stored = value;
    stored.replace(u'\r', u' ').replace(u'\n', u' ');
    // A value with a blank at either end, or one already inside matching quotes, is wrapped in
    // double quotes once. Reading strips exactly one pair, so the value 'x' is stored as "'x'" and
    // reads back as 'x'.
    if (QStringView(stored).trimmed().size() != stored.size() || HasMatchingQuotes(stored))
        return u'"' + stored + u'"';
    return stored;
}

QString FoldedName(QStringView name) {
    // Trimmed, then case-folded, so " Count " and "count" name the same key.
    return name.trimmed().toString().toCaseFolded();
}

} // namespace

IniDocument IniDocument::Parse(QByteArrayView bytes) {
    IniDocument doc;
    QString text;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        doc.encoding_ = Encoding::Utf16Le;
        // The FF FE is already cut off, so ConvertInitialBom keeps a second U+FEFF as text instead
        // of dropping it.
        QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
        text = decoder(bytes.sliced(2));
    } else {
        // Any file without FF FE is read as UTF-8; this decoder drops one leading UTF-8 byte-order
        // mark.
        QStringDecoder decoder(QStringConverter::Utf8);
        text = decoder(bytes);
    }

    qsizetype start = 0;
    // A final line end makes no empty last line: "a\n" gives one line, while "a\n\n" gives "a" and
    // an empty line.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        qsizetype length = end - start;
        if (length > 0 && text.at(end - 1) == u'\r')
            --length;
        doc.AddLine(text.mid(start, length));
        start = end + 1;
    }
    return doc;
}

void IniDocument::AddLine(QString line) {
    const QStringView trimmed = QStringView(line).trimmed();
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.lastIndexOf(u']');
        // The name runs from the first '[' to the last ']', so "[a]b]" names "a]b". A lone "[" is
        // no header and falls through as a body line.
        if (close > 0) {
            const QString folded = FoldedName(trimmed.sliced(1, close - 1));
            // A repeated section name gets its own Section, but lookups keep reaching the first
            // one.
            if (!sectionIndex_.contains(folded))
                sectionIndex_.insert(folded, sections_.size());
            sections_.push_back(Section{std::move(line), {}, {}, -1});
            return;
        }
    }
    // Lines before any header go to a headerless section that sectionIndex_ never lists, so no
    // lookup reaches them.
    if (sections_.empty())
        sections_.emplace_back();
    Section& section = sections_.back();
    const qsizetype equals = trimmed.indexOf(u'=');
    // A line with '=' that is not a ';' comment is a key; "=x" is a key with an empty name.
    const bool isKey = equals >= 0 && !trimmed.startsWith(u';');
    section.lines.append(std::move(line));
    if (isKey) {
        section.lastKeyLine = section.lines.size() - 1;
        const QString folded = FoldedName(trimmed.first(equals));
        if (!section.keyLines.contains(folded))
            section.keyLines.insert(folded, section.lastKeyLine);
    }
}

QByteArray IniDocument::Serialize() const {
    QString text;
    for (const Section& section : sections_) {
        if (!section.headerLine.isEmpty())
            text += section.headerLine + QLatin1String("\r\n");
        for (const QString& line : section.lines)
            text += line + QLatin1String("\r\n");
    }
    if (encoding_ == Encoding::Utf16Le) {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
    }
    QStringEncoder encoder(QStringConverter::Utf8);
    // Reading drops one leading UTF-8 byte-order mark; a text that starts with U+FEFF gets one in front so
    // that its own first character survives the next read.
    if (text.startsWith(QChar(0xFEFF)))
        return QByteArray("\xEF\xBB\xBF") + QByteArray(encoder(text));
    return encoder(text);
}

const IniDocument::Section* IniDocument::FindSection(QStringView section) const {
    const auto it = sectionIndex_.constFind(FoldedName(section));
    return it == sectionIndex_.cend() ? nullptr : &sections_[*it];
}

QString IniDocument::Value(QStringView section, QStringView key) const {
    const Section* found = FindSection(section);
    if (!found)
        return {};
    const auto it = found->keyLines.constFind(FoldedName(key));
    if (it == found->keyLines.cend())
        return {};
    const QStringView line = found->lines.at(*it);
    // keyLines only holds lines with '=', so the value starts after the first one: "a=b=c" gives
    // "b=c".
    QStringView value = line.sliced(line.indexOf(u'=') + 1).trimmed();
    if (HasMatchingQuotes(value))
        value = value.sliced(1, value.size() - 2);
    if (value.size() > kMaxValueChars) {
        // A 5000-character value gives its first 4095 characters, or 4094 when the 4095th is the
        // high half of a surrogate pair.
        value = value.first(kMaxValueChars);
        if (value.back().isHighSurrogate())
            value.chop(1); // never hand out half a character
    }
    return value.toString();
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString line = key + u'=' + StoredForm(value);
    const QString foldedKey = FoldedName(key);
    const auto sectionIt = sectionIndex_.constFind(FoldedName(section));
    if (sectionIt == sectionIndex_.cend()) {
        sectionIndex_.insert(FoldedName(section), sections_.size());
        sections_.push_back(Section{u'[' + section + u']', {line}, {{foldedKey, 0}}, 0});
        return;
    }
    Section& target = sections_[*sectionIt];
    const auto keyIt = target.keyLines.constFind(foldedKey);
    if (keyIt != target.keyLines.cend()) {
        QString& existing = target.lines[*keyIt];
        // Keep the key's own spelling; only the value changes.
        existing = QStringView(existing).first(existing.indexOf(u'=')).trimmed().toString() + u'=' +
                   StoredForm(value);
        return;
    }
    // Only non-key lines (blank lines, comments) follow the last key, so no stored key index moves.
    const qsizetype at = target.lastKeyLine + 1;
    target.lines.insert(at, line);
    target.keyLines.insert(foldedKey, at);
    target.lastKeyLine = at;
}

qsizetype IniDocument::KeyCount(QStringView section) const {
    const Section* found = FindSection(section);
    return found ? found->keyLines.size() : 0;
}

} // namespace quolmir
