#pragma once

#include "app/UpgraderDialogs.h"
#include "package/MainteNoModel.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// The window's boxes, answered by the test and written down.
class CRecordingUpgraderDialogs final : public IUpgraderDialogs {
  public:
    struct Box {
        QString text;
        MessageIcon icon;
        QString title;
    };

    std::vector<Box> boxes;
    QStringList questions;
    std::deque<bool> answers; // Yes/No answers in order; Yes when empty
    bool exitAtStart = false; // the start dialog's blnExitApplication
    int startDialogs = 0;
    std::vector<MainteNoModel> mainteNo;
    std::vector<QStringList> plans; // pre-flight screens shown
    std::deque<bool> planAnswers;   // Upgrade (true) or Cancel; Upgrade when empty
    std::vector<QStringList> histories;
    std::function<void()> onPlan;     // runs as the plan is shown
    std::function<void()> onQuestion; // runs as a Yes/No question is asked

    void ShowMessage(QWidget*, const QString& text, MessageIcon icon, const QString& title) override
    {
        boxes.push_back({text, icon, title});
    }
    bool AskYesNo(QWidget*, const QString& text, const QString&) override
    {
        questions << text;
        if (onQuestion)
            onQuestion();
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool RunStartDialog(QWidget*) override
    {
        ++startDialogs;
        return exitAtStart;
    }
    void ShowMainteNo(QWidget*, const MainteNoModel& model) override { mainteNo.push_back(model); }
    bool ConfirmUpgradePlan(QWidget*, const QStringList& planLines) override
    {
        plans.push_back(planLines);
        if (onPlan)
            onPlan();
        if (planAnswers.empty())
            return true;
        const bool answer = planAnswers.front();
        planAnswers.pop_front();
        return answer;
    }
    void ShowHistory(QWidget*, const QStringList& lines, const QString&) override { histories.push_back(lines); }

    QStringList texts() const
    {
        QStringList list;
        for (const Box& box : boxes)
            list << box.text;
        return list;
    }
};
