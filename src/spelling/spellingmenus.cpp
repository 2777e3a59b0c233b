/*
 * Builds the spelling part of an editor's context menu, and the language menu, from a
 * SpellChecker. The context entries are inserted before the menu's existing first action, so they
 * appear above the editor's own entries in the order inserted. Each action is parented to the
 * menu, and its lambda holds the checker by reference, so the checker must outlive the menu.
 */
#include "spellingmenus.h"

#include "spelling/dictionaries.h"
#include "spelling/spellchecker.h"
#include "spelling/spellingwords.h"

#include <QActionGroup>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

void AddSpellingEntries(QMenu *menu, QPlainTextEdit *editor, const QPoint &position,
                        SpellChecker &checker)
{
    const QTextCursor clicked = editor->cursorForPosition(position);
    const QTextBlock block = clicked.block();
    // A position just after a word counts as on it, so a click at the word's end still finds it.
    const std::optional<WordSpan> span = WordToCheckAt(block.text(), clicked.positionInBlock());
    if (!span)
        return;
    const QString word = block.text().mid(span->start, span->length);
    // Known words, and every word while checking is off, add no entries.
    if (!checker.isMisspelled(word))
        return;

    // Selects the word in document positions: the block's start plus the word's offset in the
    // line.
    QTextCursor wordCursor(editor->document());
    wordCursor.setPosition(block.position() + static_cast<int>(span->start));
    wordCursor.setPosition(wordCursor.position() + static_cast<int>(span->length),
                           QTextCursor::KeepAnchor);

    // Null when the menu is empty; insertAction and insertSeparator then append instead.
    QAction *first = menu->actions().value(0);
    const QStringList suggestions = checker.suggestions(word);
    for (qsizetype index = 0; index < suggestions.size(); ++index) {
        auto *replace = new QAction(suggestions.at(index), menu);
        replace->setObjectName(QStringLiteral("spellingSuggestion(%1)").arg(index));
        QFont bold = replace->font();
        bold.setBold(true);
        replace->setFont(bold);
        QObject::connect(replace, &QAction::triggered, editor,
                         [wordCursor, suggestion = suggestions.at(index)]() mutable {
                             wordCursor.insertText(suggestion);
                         });
        menu->insertAction(first, replace);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(QStringLiteral("No suggestions"), menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    menu->insertSeparator(first);
    auto *add = new QAction(QStringLiteral("Add to dictionary"), menu);
    add->setObjectName(QStringLiteral("addToDictionary"));
    QObject::connect(add, &QAction::triggered, &checker,
                     [&checker, word] { checker.addToPersonalWords(word); });
    menu->insertAction(first, add);
    auto *ignore = new QAction(QStringLiteral("Ignore"), menu);
    ignore->setObjectName(QStringLiteral("ignoreWord"));
    QObject::connect(ignore, &QAction::triggered, &checker,
                     [&checker, word] { checker.ignore(word); });
    menu->insertAction(first, ignore);
    menu->insertSeparator(first);
}

void FillLanguageMenu(QMenu *menu, SpellChecker &checker)
{
    // Cleared first, so refilling the menu leaves no old entries.
    menu->clear();
    const QStringList installed = checker.installedDictionaries();
    if (installed.isEmpty()) {
        QAction *none = menu->addAction(QStringLiteral("No dictionary installed"));
        none->setObjectName(QStringLiteral("spellingLanguage(none)"));
        none->setEnabled(false);
        return;
    }
    // The group makes the checkable entries exclusive, so only one language shows as checked.
    auto *group = new QActionGroup(menu);
    const auto addLanguage = [&](const QString &name, const QString &caption) {
        QAction *language = menu->addAction(caption);
        language->setObjectName(QStringLiteral("spellingLanguage(%1)").arg(name));
        language->setCheckable(true);
        // An empty language matches no entry, so none is checked.
        language->setChecked(checker.language() == name);
        group->addAction(language);
        QObject::connect(language, &QAction::triggered, &checker,
                         [&checker, name] { checker.setLanguage(name); });
    };
    addLanguage(SpellingOff, QStringLiteral("&Off"));
    menu->addSeparator();
    for (const QString &name : installed)
        addLanguage(name, DictionaryDisplayName(name));
}
