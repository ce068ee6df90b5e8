#pragma once

#include <QString>
#include <QStringList>

namespace quolmir {

enum class ResizeMode { ByPercent, ByValue };

// The four match modes, in the order the user interface lists them. They are stored and compared as text.
namespace MatchMode {
inline const QString BestMatchBoth = QStringLiteral("Best Match Both");
inline const QString ExactMatchBoth = QStringLiteral("Exact Match Both");
inline const QString ExactMatchWidth = QStringLiteral("Exact Match Width");
inline const QString ExactMatchHeight = QStringLiteral("Exact Match Height");
QStringList Names();
// The name as the user reads it, in the user's language; lists show these and store Names() by position.
QString DisplayName(const QString& name);
// The explanation shown as the tooltip of each name; empty for an unknown name.
QString Tooltip(const QString& name);

// Which of the width and height boxes a match mode uses, by its place in Names(): both for the two "Both"
// modes, the width alone for "Exact Match Width", the height alone for "Exact Match Height".
struct Boxes {
    bool width;
    bool height;
};
Boxes BoxesAt(int index);
} // namespace MatchMode

struct ResizeSettings {
    ResizeMode mode = ResizeMode::ByPercent;
    int percent = 100;
    int width = 0;
    int height = 0;
    QString matchMode = MatchMode::BestMatchBoth;
};

// Target dimensions in single precision. The written picture has the fractions cut off; the picture is
// drawn over the exact fractional size.
struct TargetSize {
    float width = 0;
    float height = 0;
    bool matchModeKnown = true; // false: the mode text named none of the four modes, both sides are 0
};

// Keeps the aspect ratio and puts both sides strictly below the box, as close to it as the search gets.
TargetSize BestMatchScale(float sourceWidth, float sourceHeight, int boxWidth, int boxHeight);

TargetSize ComputeResizeSize(const ResizeSettings& settings, float sourceWidth, float sourceHeight);

} // namespace quolmir
