#include "recordingprompts.h"

Prompts::Answer RecordingPrompts::show(const QString &text, const QString &title, Icon icon,
                                       Buttons buttons)
{
    m_calls.append({text, title, icon, buttons});
    return m_answers.isEmpty() ? Answer::Ok : m_answers.takeFirst();
}

void RecordingPrompts::showText(const QString &text, const QString &title, Icon icon)
{
    m_calls.append({text, title, icon, Buttons::Ok, true});
}
