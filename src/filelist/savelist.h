#pragma once

#include "settings/fileliststore.h"

#include <functional>

class QWidget;

namespace quolmir {

class CProgressDlg;

// Saves the rows to FileList.txt (SaveFileList) behind the progress window over owner (RunWithProgress): it
// shows the caption, the bar, the percent and the path being stored; the owner's window is disabled meanwhile
// and Cancel stops the save after the rows already stored. shown, when given, is called once the window is up
// and before the save starts. Returns when the save has ended. User-interface thread only.
FileListSaveResult SaveFileListWithProgress(const QList<FileListRow>& rows, QWidget* owner,
                                            const std::function<void(CProgressDlg*)>& shown = {});

} // namespace quolmir
