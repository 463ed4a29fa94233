#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

// A Dialogs implementation for tests: records every box shown and answers questions and input
// boxes from scripted answers. It installs itself for its lifetime.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown {
        Kind kind;
        QString text;
        QString title;
        bool question = false;
        bool input = false;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers for the next questions, in order; a question with no answer left gets No.
    void answer(std::initializer_list<bool> answers);
    // Answers for the next input boxes, in order; std::nullopt is Cancel.
    void answerInput(std::initializer_list<std::optional<QString>> answers);

    QList<Shown> shown;
    int unansweredQuestions = 0;
    // Runs while a question is pending, before its answer is given (for example to release a
    // lock that another connection holds).
    std::function<void(const Shown&)> onQuestion;

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }

    void message(Kind kind, const QString& text, const QString& title) override;
    bool question(Kind kind, const QString& text, const QString& title) override;
    std::optional<QString> input(const QString& title, const QString& label,
                                 const QString& value) override;
    // Answered from the input answers, as an input box titled `title` whose label is the
    // suggested file.
    std::optional<QString> chooseFile(FileUse use, const QString& title, const QString& suggested,
                                      const QString& filter) override;

private:
    QList<bool> m_answers;
    QList<std::optional<QString>> m_inputs;
};
