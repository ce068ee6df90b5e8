#pragma once

#include <QString>

#include <span>

namespace quolmir {

// True when every character is a decimal digit 0-9; true for the empty text.
bool IsAllDigits(const QString& text);

// Reads a number field as the dialogs do: the signed decimal number the text holds, 0 for an empty text,
// a text with anything but digits, or a number that does not fit in 32 bits.
int ReadFieldInt(const QString& text);

// One row of a number-field check table.
struct InputRule {
    int radioId;
    int editId;
    int minValue;
    int maxValue;
    int resetValue;
};

// What a dialog offers the check: which rows apply, each field's text, and how to mark a bad field.
class InputRuleFields {
public:
    virtual ~InputRuleFields() = default;
    // The row applies when its radio button is checked and its edit box is enabled.
    virtual bool Applies(const InputRule& rule) const = 0;
    virtual QString Text(int editId) const = 0;
    virtual void ResetAndFlash(int editId, int value) = 0;
};

// Checks the rows in order. The first failing row's field is reset and flashed, and the check stops
// there with false; later rows are not looked at.
bool CheckInputRules(InputRuleFields& fields, std::span<const InputRule> rules);

} // namespace quolmir
