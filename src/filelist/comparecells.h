#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace quolmir {

// Compares two cells of the sortable file list, negative, zero or positive. The first reading that both
// texts allow decides:
//   1. whole unsigned hexadecimal numbers (so "ff" > "1a", and decimal digits keep their decimal order),
//      compared as 32-bit values, a value too large reading as the largest one;
//   2. real numbers, optionally followed by one "%" that ends the text (so "10%" > "9.5%");
//   3. dates and times in the user's locale (QLocale());
//   4. the texts, UTF-16 code unit by code unit, case-sensitive ("C:\B.jpg" < "C:\a.jpg", "" first).
// Empty texts are never numbers or dates. Readings apply pair by pair, so a column mixing kinds of cells
// has no consistent order. Pure; any thread.
int CompareCells(const QString& a, const QString& b);

// The readings of one cell, made once so a sort reads each cell once instead of at every comparison. The
// date reading, the slowest, is made only when a comparison gets that far. A key is used by one thread.
struct CellKey {
    QString text;
    std::optional<std::uint32_t> hex;
    std::optional<double> real;
    // Read on first use: outer empty until then.
    mutable std::optional<std::optional<QDateTime>> dateTime;
};

CellKey ReadCell(const QString& text);

// The same order as CompareCells of the two keys' texts.
int CompareCellKeys(const CellKey& a, const CellKey& b);

} // namespace quolmir
