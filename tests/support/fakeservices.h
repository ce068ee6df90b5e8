#pragma once

#include "shell/services.h"

#include <QStringList>

#include <deque>
#include <utility>

// Stands in for the desktop while installed: records every folder and page the windows open, and answers
// the modal dialogs from queues the test fills (an empty queue answers No / cancel). Uninstalls itself when
// it goes. User-interface thread only.
class FakeServices : public quolmir::Shell, public quolmir::UserDialogs {
public:
    FakeServices() {
        quolmir::SetAppShell(this);
        quolmir::SetAppDialogs(this);
    }
    ~FakeServices() override {
        quolmir::SetAppShell(nullptr);
        quolmir::SetAppDialogs(nullptr);
    }

    void OpenFolder(const QString& path) override { openedFolders.append(path); }
    void OpenPage(const QString& url) override { openedPages.append(url); }

    bool Confirm(QWidget*, const QString& text, const QString& caption) override {
        questions.append(caption + QLatin1Char('|') + text);
        return Take(confirmAnswers, false);
    }
    QStringList ChooseFiles(QWidget*, const QString& filter) override {
        fileFilters.append(filter);
        return Take(fileAnswers, QStringList());
    }
    QString ChooseFolder(QWidget*, const QString& title, const QString& start) override {
        folderTitles.append(title);
        folderStarts.append(start);
        return Take(folderAnswers, QString());
    }

    QStringList openedFolders, openedPages, questions, fileFilters, folderTitles, folderStarts;
    std::deque<bool> confirmAnswers;
    std::deque<QStringList> fileAnswers;
    std::deque<QString> folderAnswers;

private:
    template <typename T>
    static T Take(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T answer = std::move(queue.front());
        queue.pop_front();
        return answer;
    }
};
