#include "recordingprompts.h"

Prompts::Answer RecordingPrompts::show(const QString &text, const QString &title, Icon icon,
                                       Buttons buttons)
{
    m_calls.append({text, title, icon, buttons});
    return m_answers.isEmpty() ? Answer::Ok : m_answers.takeFirst();
}

void RecordingPrompts::showLongText(const QString &text, const QString &title)
{
    m_calls.append({text, title, Icon::None, Buttons::Ok, true});
}
