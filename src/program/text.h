#pragma once

#include <QCoreApplication>

namespace quolmir {

// The one translation context of the program's texts, usable from any function: Text::tr("Add File"), and
// Text::tr("%n pictures", nullptr, n) for counts. The English text in the code is the source text and what
// shows where no catalogue is installed (the command line installs none); the windows install the user's.
// Tables of texts mark theirs with QT_TRANSLATE_NOOP("Quolmir", ...) and translate them where they are shown.
class Text {
    Q_DECLARE_TR_FUNCTIONS(Quolmir)
};

} // namespace quolmir
