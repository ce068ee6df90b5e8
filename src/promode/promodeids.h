#pragma once

#include <QCoreApplication>
#include <QString>

namespace quolmir::promode {

// The pro mode window and its controls, by the numbers its description gives them. Each control's
// objectName is "control<number>" (ControlName).
inline constexpr int kDialogId = 141;
inline const QString kCaption = QStringLiteral("Quolmir Pro "); // the trailing blank belongs to it

inline constexpr int kAddPictureButton = 1014;
inline constexpr int kAddFolderButton = 1015;
inline constexpr int kRemoveOneButton = 1016; // hidden
inline constexpr int kClearButton = 1017;
inline constexpr int kFileList = 1013;
inline constexpr int kPreview = 1058;

inline constexpr int kPercentRadio = 1038;
inline constexpr int kPercentSlider = 1039;
inline constexpr int kPercentEdit = 1040;
inline constexpr int kPercentSpin = 1060;
inline constexpr int kValueRadio = 1041;
inline constexpr int kWidthEdit = 1032;
inline constexpr int kWidthSpin = 1061;
inline constexpr int kHeightEdit = 1008;
inline constexpr int kHeightSpin = 1062;
inline constexpr int kMatchModeCombo = 1065;

inline constexpr int kLevelRadio = 1035;
inline constexpr int kLevelSlider = 1033;
inline constexpr int kLevelEdit = 1036;
inline constexpr int kLevelSpin = 1063;
inline constexpr int kSizeRadio = 1051;
inline constexpr int kSizeEdit = 1021;
inline constexpr int kSizeSpin = 1071;
inline constexpr int kKbLabel = 1042;

inline constexpr int kOutputEdit = 1000;
inline constexpr int kBrowseButton = 1053;
inline constexpr int kViewButton = 1055;
inline constexpr int kStartButton = 1054;
inline constexpr int kStatusBar = 59393;

// Not a numbered control: the line under the preview with the estimated output.
inline const QString kEstimateLabelName = QStringLiteral("previewEstimate");

// Messages, translated where they are shown.
inline constexpr const char* kPercentMessage = QT_TRANSLATE_NOOP("Quolmir", "Sorry, percent must between  1 and 100.");
inline constexpr const char* kLevelMessage = QT_TRANSLATE_NOOP("Quolmir", "Sorry,Level must between 0 and 100");
inline constexpr const char* kSelectItemMessage = QT_TRANSLATE_NOOP("Quolmir", "Please select an item and try again.");
inline constexpr const char* kAlreadyProModeMessage = QT_TRANSLATE_NOOP("Quolmir", "Sorry, you are already in pro mode");
inline constexpr const char* kMatchModeTooltip = QT_TRANSLATE_NOOP("Quolmir", "Select Resize Width Height Match Mode");

} // namespace quolmir::promode
