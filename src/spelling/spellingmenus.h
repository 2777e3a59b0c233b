#pragma once

class QMenu;
class QPlainTextEdit;
class QPoint;
class SpellChecker;

// Puts the spelling entries for the word under position (in the editor's viewport) at the top
// of the editor's context menu: up to seven suggestions, each replacing the word, then "Add to
// dictionary" and "Ignore". A word the check knows, or no word there, adds nothing.
void AddSpellingEntries(QMenu *menu, QPlainTextEdit *editor, const QPoint &position,
                        SpellChecker &checker);

// Fills a menu with the languages to check in: "Off" and the installed dictionaries, the one in
// use checked; "No dictionary installed" when there is none.
void FillLanguageMenu(QMenu *menu, SpellChecker &checker);
