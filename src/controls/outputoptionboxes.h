#pragma once

#include "settings/profile.h"

#include <QWidget>

class QCheckBox;

namespace quolmir {

// The check boxes of what the output keeps of its source, as the wizard's output step and pro mode's output
// row both show them: one under the other where the window is narrow (the wizard), side by side where it is
// wide (pro mode). Each box is named after its profile key ("keepDetailsCheck", ...). User-interface thread
// only.
class OutputOptionBoxes : public QWidget {
    Q_OBJECT

public:
    explicit OutputOptionBoxes(Qt::Orientation orientation, QWidget* parent = nullptr);

    void Load(const OutputOptions& options);
    OutputOptions Options() const;

Q_SIGNALS:
    // A box was ticked or cleared, by the user or by Load.
    void optionsChanged();

private:
    QCheckBox* keepDetails_;
    QCheckBox* neverBigger_;
    QCheckBox* keepSubfolders_;
};

} // namespace quolmir
