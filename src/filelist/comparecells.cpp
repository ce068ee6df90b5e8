#include "filelist/comparecells.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace quolmir {

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The text as the C library's base-16 string-to-unsigned conversion reads it, when that reading takes the
// whole text: blanks, a sign, an optional 0x, then digits. A minus negates modulo 2^32, and a value beyond
// 32 bits reads as the largest one, as the conversion does.
std::optional<std::uint32_t> WholeHex(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // "0x" counts as a prefix only when a digit follows it; otherwise the reading stops after the 0.
    if (i + 2 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') && HexDigit(text[i + 2]) >= 0)
        i += 2;
    const qsizetype digitsStart = i;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < n && HexDigit(text[i]) >= 0; ++i) {
        value = value * 16 + std::uint64_t(HexDigit(text[i]));
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (i == digitsStart || i != n)
        return std::nullopt;
    if (overflow)
        return 0xFFFFFFFFu;
    const auto result = std::uint32_t(value);
    return negative ? std::uint32_t(0u - result) : result;
}

// The text as a real number (blanks, sign, digits with an optional point and exponent) that ends the text
// or is followed by one "%" that does.
std::optional<double> WholeReal(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - from;
    };
    qsizetype mantissaDigits = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // An exponent without digits is not part of the number, and then the text does not end there.
        qsizetype save = i++;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() == 0)
            i = save;
    }
    const qsizetype end = i;
    if (!(i == n || (i == n - 1 && text[i] == u'%')))
        return std::nullopt;
    const std::string number = text.mid(start, end - start).toStdString();
    return std::strtod(number.c_str(), nullptr);
}

// The text as a date, a time, or both, in the user's locale's short or long formats. A time alone counts
// on the day dates start from, so times compare among themselves and before any date of our era.
std::optional<QDateTime> LocaleDateTime(const QString& text) {
    const QLocale locale;
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (QDateTime dateTime = locale.toDateTime(text, format); dateTime.isValid())
            return dateTime;
    }
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (QDate date = locale.toDate(text, format); date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (QTime time = locale.toTime(text, format); time.isValid())
            return QDateTime(QDate(1899, 12, 30), time);
    }
    return std::nullopt;
}

// A full path starts with a folder separator, which no locale's date or time format does; the list's Name
// column is full of them, and trying every locale format on each is most of the cost of sorting by name.
bool CannotBeDateTime(const QString& text) {
    return text.isEmpty() || text.front() == u'/' || text.front() == u'\\';
}

const std::optional<QDateTime>& DateTimeOf(const CellKey& key) {
    if (!key.dateTime)
        key.dateTime = CannotBeDateTime(key.text) ? std::nullopt : LocaleDateTime(key.text);
    return *key.dateTime;
}

template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

CellKey ReadCell(const QString& text) {
    CellKey key;
    key.text = text;
    if (text.isEmpty())
        return key;
    key.hex = WholeHex(text);
    key.real = WholeReal(text);
    return key;
}

int CompareCellKeys(const CellKey& a, const CellKey& b) {
    if (a.hex && b.hex)
        return Order(*a.hex, *b.hex);
    if (a.real && b.real)
        return Order(*a.real, *b.real);
    if (const auto& x = DateTimeOf(a)) {
        if (const auto& y = DateTimeOf(b))
            return Order(*x, *y);
    }
    const std::u16string_view x(reinterpret_cast<const char16_t*>(a.text.utf16()), std::size_t(a.text.size()));
    const std::u16string_view y(reinterpret_cast<const char16_t*>(b.text.utf16()), std::size_t(b.text.size()));
    const int order = x.compare(y);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareCells(const QString& a, const QString& b) {
    return CompareCellKeys(ReadCell(a), ReadCell(b));
}

} // namespace quolmir
