#pragma once

#include "app/FileDialogService.h"

#include <QString>
#include <deque>
#include <vector>

// Answers file dialogs from a script and records what they asked. With no
// name scripted the operator cancels.
class CRecordingFileDialogs final : public IFileDialogService {
  public:
    struct Call {
        bool save = false;
        QString defaultName;
        QString defaultSuffix;
        QString filter;
    };

    QString SaveFileName(QWidget*, const QString& defaultName, const QString& defaultSuffix,
                         const QString& filter) override
    {
        calls.push_back({true, defaultName, defaultSuffix, filter});
        return nextAnswer();
    }
    QString OpenFileName(QWidget*, const QString& defaultSuffix, const QString& filter) override
    {
        calls.push_back({false, QString(), defaultSuffix, filter});
        return nextAnswer();
    }

    void setNextFileName(const QString& path) { answers.push_back(path); }

    std::vector<Call> calls;
    std::deque<QString> answers;

  private:
    QString nextAnswer()
    {
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
