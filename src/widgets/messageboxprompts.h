#pragma once

#include "common/prompts.h"

class QWidget;

// Shows prompts as modal message boxes over a parent window.
class MessageBoxPrompts final : public Prompts
{
public:
    explicit MessageBoxPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    void showText(const QString &text, const QString &title, Icon icon) override;
    // Whether showText gives the text the scrollable box: it would not fit a message box on
    // the screen of the parent window.
    bool needsScrollableBox(const QString &text) const;

private:
    QWidget *m_parent;
};
