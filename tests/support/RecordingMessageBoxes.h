#pragma once

#include "app/MessageBoxService.h"

#include <QStringList>
#include <deque>
#include <functional>

// Answers message boxes from a script and records what they showed. A box
// with the probe's text is only counted: it takes no answer, runs no hook and
// stays out of the record.
class CRecordingMessageBoxes final : public IMessageBoxService {
  public:
    int Show(QWidget*, const QString& text, int style) override
    {
        if (!probe.isEmpty() && text == probe) {
            ++probesShown;
            return IDOK;
        }
        shown << text;
        styles.push_back(style);
        if (whileOpen) {
            auto hook = std::move(whileOpen);
            whileOpen = nullptr;
            hook();
        }
        if (answers.empty())
            return IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QStringList shown;
    std::vector<int> styles;
    std::deque<int> answers;
    // Runs once, inside the next box, as the operator's time with it open.
    std::function<void()> whileOpen;
    QString probe;
    int probesShown = 0;
};
