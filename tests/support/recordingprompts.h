#pragma once

#include "common/prompts.h"

#include <QList>

// Records every prompt instead of showing it, and answers with the next queued answer
// (Ok when none is queued).
class RecordingPrompts final : public Prompts
{
public:
    struct Call
    {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        bool anyLength = false; // shown by showText, in a box that fits its length
    };

    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    void showText(const QString &text, const QString &title, Icon icon) override;

    void queueAnswer(Answer answer) { m_answers.append(answer); }
    const QList<Call> &calls() const { return m_calls; }

private:
    QList<Call> m_calls;
    QList<Answer> m_answers;
};
