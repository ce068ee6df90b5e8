/*
 * Reads digit-only number fields and runs a dialog's check table over them through
 * InputRuleFields.
 */
#include "controls/inputrules.h"

#include <limits>

namespace quolmir {

bool IsAllDigits(const QString& text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int ReadFieldInt(const QString& text) {
    if (text.isEmpty() || !IsAllDigits(text))
        return 0;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // "3000000000" fits toLongLong but is over the int range, so it reads as 0.
    if (!ok || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

bool CheckInputRules(InputRuleFields& fields, std::span<const InputRule> rules) {
    for (const InputRule& rule : rules) {
        if (!fields.Applies(rule))
            continue;
        const QString text = fields.Text(rule.editId);
        const int value = ReadFieldInt(text);
        // A text with a non-digit reads as 0 but still fails here, even where 0 is in range. An
        // empty text passes if 0 is in range.
        if (value < rule.minValue || value > rule.maxValue || !IsAllDigits(text)) {
            fields.ResetAndFlash(rule.editId, rule.resetValue);
            return false;
        }
    }
    return true;
}

} // namespace quolmir
