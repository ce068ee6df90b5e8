#include "imaging/scale/geometry.h"

#include "program/text.h"

#include <cmath>
#include <limits>

namespace quolmir {

QStringList MatchMode::Names() {
    return {BestMatchBoth, ExactMatchBoth, ExactMatchWidth, ExactMatchHeight};
}

MatchMode::Boxes MatchMode::BoxesAt(int index) {
    switch (index) {
    case 2:
        return {true, false}; // Exact Match Width
    case 3:
        return {false, true}; // Exact Match Height
    default:
        return {true, true};
    }
}

namespace {

// Each match mode's name as the user reads it and its explanation, both translated where they are shown.
struct MatchModeTexts {
    const QString& name;
    const char* display;
    const char* tooltip;
};

const MatchModeTexts* TextsOf(const QString& name) {
    static const MatchModeTexts texts[] = {
        {MatchMode::BestMatchBoth, QT_TRANSLATE_NOOP("Quolmir", "Best Match Both"),
         QT_TRANSLATE_NOOP("Quolmir",
                           "Width and Height both less than and most close to value you input. Keep ratio")},
        {MatchMode::ExactMatchBoth, QT_TRANSLATE_NOOP("Quolmir", "Exact Match Both"),
         QT_TRANSLATE_NOOP("Quolmir",
                           "Width and Height both exactly equal the value you input.Not Keep Ratio")},
        {MatchMode::ExactMatchWidth, QT_TRANSLATE_NOOP("Quolmir", "Exact Match Width"),
         QT_TRANSLATE_NOOP("Quolmir", "Make Width exactly equal you input.Scale Height Down/up")},
        {MatchMode::ExactMatchHeight, QT_TRANSLATE_NOOP("Quolmir", "Exact Match Height"),
         QT_TRANSLATE_NOOP("Quolmir", "Make Height exactly equal you input.Scale Width Down/up")},
    };
    for (const MatchModeTexts& t : texts)
        if (t.name == name)
            return &t;
    return nullptr;
}

} // namespace

QString MatchMode::DisplayName(const QString& name) {
    const MatchModeTexts* texts = TextsOf(name);
    return texts ? Text::tr(texts->display) : name;
}

QString MatchMode::Tooltip(const QString& name) {
    const MatchModeTexts* texts = TextsOf(name);
    return texts ? Text::tr(texts->tooltip) : QString();
}

// Every named quantity is held in single precision while each formula is evaluated in double, which is
// what gives the documented results (1000 x 500 into 500 x 500 is 499.97504 x 249.98752).
TargetSize BestMatchScale(float sourceWidth, float sourceHeight, int boxWidth, int boxHeight) {
    if (boxWidth <= 0 || boxHeight <= 0)
        return {}; // no picture fits strictly inside an empty box
    const float rW = float(double(sourceWidth) / boxWidth);
    const float rH = float(double(sourceHeight) / boxHeight);
    float s = rW > rH ? rW : rH;
    constexpr float step = 0.0001f;
    for (;;) {
        const float tw = float(double(sourceWidth) / s);
        const float th = float(double(sourceHeight) / s);
        if (tw < float(boxWidth) && th < float(boxHeight))
            return {tw, th, true};
        const float next = float(double(s) + double(step));
        // From a scale of 2048 on, adding the step no longer changes a float: move to the next
        // representable scale instead so that the search always ends.
        s = next != s ? next : std::nextafter(s, std::numeric_limits<float>::infinity());
    }
}

TargetSize ComputeResizeSize(const ResizeSettings& settings, float sourceWidth, float sourceHeight) {
    if (settings.mode == ResizeMode::ByPercent) {
        const float p = float(settings.percent);
        return {float(double(p) * sourceWidth / 100.0), float(double(p) * sourceHeight / 100.0), true};
    }
    const int W = settings.width;
    const int H = settings.height;
    if (settings.matchMode == MatchMode::BestMatchBoth)
        return BestMatchScale(sourceWidth, sourceHeight, W, H);
    if (settings.matchMode == MatchMode::ExactMatchBoth)
        return {float(W), float(H), true};
    if (settings.matchMode == MatchMode::ExactMatchWidth) {
        const float r = float(double(W) / sourceWidth);
        return {float(W), float(double(sourceHeight) * r), true};
    }
    if (settings.matchMode == MatchMode::ExactMatchHeight) {
        const float r = float(double(H) / sourceHeight);
        return {float(double(sourceWidth) * r), float(H), true};
    }
    return {0, 0, false};
}

} // namespace quolmir
