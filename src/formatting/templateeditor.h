#pragma once

#include "formatting/markuptemplate.h"

#include "appearance/skinlabel.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class SettingsStore;

// frmCustom, "Custom Message Templates": the eight template slots as a grid of boxes, one row
// per slot, the e-mail form's boxes right of the "del" buttons. The built-in rows 0..2 are locked
// until Check1 is checked, and their name boxes stay locked. "Save and Close" takes the boxes into
// the store, saves it and hides the window, which keeps its boxes for the next opening; the close
// box destroys the window, discarding the edits.
class TemplateEditor final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowCount = TemplateStore::SlotCount;
    // A box for each field of a row's template.
    static constexpr int ColumnCount =
        TemplateStore::FieldCount + TemplateStore::MailFormFieldCount;

    TemplateEditor(TemplateStore &store, SettingsStore &settings, QWidget *parent = nullptr);

    // Copies the store into the boxes.
    void FillTemplateEditor();
    // Copies the boxes into the store, without any check.
    void ApplyTemplateEditor();
    // Gives the window the program's skin, its labels as skinned copies.
    void applySkin();

Q_SIGNALS:
    // The store holds new templates: the dialect drop-down must be rebuilt.
    void templatesApplied();

private:
    using BoxColumn = std::array<QLineEdit *, RowCount>;

    void buildControls();
    void handleCheck1Click();
    void clearRow(int row);
    void saveAndClose();
    // The boxes of a row, in the order of the template's fields.
    std::array<QLineEdit *, ColumnCount> rowBoxes(int row) const;

    TemplateStore &m_store;
    SettingsStore &m_settings;

    BoxColumn txtName{};
    BoxColumn txtLinkOpen01{};
    BoxColumn txtLinkOpen02{};
    BoxColumn txtLinkClose{};
    BoxColumn txtMailCall{};
    BoxColumn txtMailOpen01{};
    BoxColumn txtMailOpen02{};
    BoxColumn txtMailClose{};
    std::array<QPushButton *, RowCount> cmdDel{};
    QCheckBox *Check1 = nullptr;
    QPushButton *Command1 = nullptr;

    SkinLabelArray SkinLabel1{QStringLiteral("SkinLabel1"), this};
};
