#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace quolmir {

class PictureFileList;
class CHyperLinkStatusBar;
class CImagePreviewStatic;
class CReportCtrl;
class CompressSettingGroup;
class OutputOptionBoxes;
class PreviewEstimate;
class ResizeSettingGroup;

// How a pro mode window ended.
enum class ProModeEnd {
    Closed,       // the close command (caption button, Alt+F4): list and settings saved
    ToWizard,     // the "Wizard Mode" command: saved as for Closed
    WithoutSaving // Escape or Enter: nothing saved
};

// Pro mode: the whole job in one fixed-size window. The file list, the preview of the first selected row
// with the estimated output, the resize and compress settings, the output folder and Start.
//
// The controls are the settings: they are read from the profile (and the list from FileList.txt) when the
// window opens, handed to the batch at Start, and written back only when the window is closed through its
// close command (caption button, Alt+F4, "Wizard Mode"), which ends the window once the list's save (behind
// its progress window) has ended. Escape and Enter end it without saving; "Exit" ends the program. The output
// folder always starts as the default output folder. Shown modally.
class CProModeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CProModeDialog(QWidget* parent = nullptr);
    ~CProModeDialog() override;

    ProModeEnd End() const { return end_; }
    PictureFileList& FileList() const { return *fileList_; }

    // Button 1016 and "Remove ": removes the first selected row and selects the one above it.
    void RemoveSelectedRow();
    // The path of the first selected row (lowest index) to the preview and its estimate.
    void RefreshPreview();
    // Start: the check of the number fields, then the batch over the rows in their order.
    void StartBatch();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildFileGroup();
    QWidget* BuildPreviewGroup();
    QWidget* BuildSettingsGroup();
    void BuildMenu();
    void BuildStatusBar();
    void LoadSettings();
    // Saves the list (behind its progress window), then the settings, then runs then.
    void SaveAll(const std::function<void()>& then);
    void ChooseOutputFolder();
    void ToWizardMode();
    QString SelectedPath() const;

    QMenuBar* menuBar_ = nullptr;
    CReportCtrl* listView_ = nullptr;
    PictureFileList* fileList_ = nullptr;
    CImagePreviewStatic* preview_ = nullptr;
    QLabel* estimateLabel_ = nullptr;
    PreviewEstimate* estimate_ = nullptr;
    ResizeSettingGroup* resize_ = nullptr;
    CompressSettingGroup* compress_ = nullptr;
    QLineEdit* outputEdit_ = nullptr;
    OutputOptionBoxes* outputOptions_ = nullptr;
    CHyperLinkStatusBar* statusBar_ = nullptr;
    ProModeEnd end_ = ProModeEnd::WithoutSaving;
    bool toWizard_ = false;
    qint64 memoryLimit_ = 0; // the profile's, for the preview and its estimate (the batch reads its own)
    bool saved_ = false; // the close command's save has ended: the next close ends the window
};

} // namespace quolmir
