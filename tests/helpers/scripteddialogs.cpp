#include "scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Resetting the installation to nullptr keeps later code from reaching a destroyed object.
    Dialogs::install(nullptr);
}

void ScriptedDialogs::answer(std::initializer_list<bool> answers)
{
    // Answers queue up behind any left from earlier calls instead of replacing them.
    m_answers.append(QList<bool>(answers));
}

void ScriptedDialogs::answerInput(std::initializer_list<std::optional<QString>> answers)
{
    for (const auto& a : answers)
        m_inputs.append(a);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& s : shown)
        out << s.text;
    return out;
}

void ScriptedDialogs::message(Kind kind, const QString& text, const QString& title)
{
    shown.append({kind, text, title});
}

bool ScriptedDialogs::question(Kind kind, const QString& text, const QString& title)
{
    // Recorded before onQuestion runs, so the callback sees this question as shown.last().
    shown.append({kind, text, title, true});
    if (onQuestion)
        onQuestion(shown.last());
    if (m_answers.isEmpty()) {
        // Counted so a test can tell that a question met an empty queue and got No.
        ++unansweredQuestions;
        return false;
    }
    return m_answers.takeFirst();
}

std::optional<QString> ScriptedDialogs::input(const QString& title, const QString& label,
                                              const QString&)
{
    // The label is stored as the text, so texts() and lastText() report what the input box asked.
    shown.append({Kind::Plain, label, title, false, true});
    if (m_inputs.isEmpty())
        return std::nullopt;
    return m_inputs.takeFirst();
}

std::optional<QString> ScriptedDialogs::chooseFile(FileUse, const QString& title,
                                                   const QString& suggested, const QString&)
{
    return input(title, suggested, QString());
}
