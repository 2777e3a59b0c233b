#include "templateeditor.h"

#include "appearance/applyskin.h"
#include "appearance/replacelabels.h"
#include "common/settingsstore.h"
#include "widgets/captionfit.h"
#include "widgets/namedcontrols.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Designed grid, in twips.
constexpr float FirstRowTop = 1560;
constexpr float RowPitch = 360;
constexpr float BoxWidth = 1215;
constexpr float BoxHeight = 285;
constexpr float DelLeft = 6840;
constexpr float DelWidth = 795;
constexpr int LockableRows = 3;

// The e-mail form's columns, right of the "del" buttons; wider than the grid's, so their
// headings fit.
constexpr float MailColumnsLeft = 7800;
constexpr float MailBoxWidth = 1455;
constexpr float MailColumnPitch = MailBoxWidth + 105;

// The window's client area, in twips: a margin of 240 around the grid and the buttons.
constexpr float ClientWidth = MailColumnsLeft + 2 * MailColumnPitch + MailBoxWidth + 240;
constexpr float ClientHeight = 5055;

// The grid's columns, in the order of the template's fields: its five stored fields, then its
// e-mail form.
struct Column
{
    QString MarkupTemplate::*field;
    const char *boxName;
    const char *headingName;
    const char *heading;
    const char *toolTip;
    float left;
    float width = BoxWidth;
};
constexpr std::array<Column, TemplateEditor::ColumnCount> Columns{{
    {&MarkupTemplate::Name, "txtName", "Label1", "Name", "The name shown in the format drop-down",
     240},
    {&MarkupTemplate::LinkOpen01, "txtLinkOpen01", "Label2", "Link Open",
     "Written before the address that the link points to", 1560},
    {&MarkupTemplate::LinkOpen02, "txtLinkOpen02", "Label3", "Link Middle",
     "Written between the address that the link points to and the address shown", 2880},
    {&MarkupTemplate::LinkClose01, "txtLinkClose", "Label4", "Link End",
     "Written after the address shown", 4200},
    {&MarkupTemplate::MailCall01, "txtMailCall", "Label5", "Email",
     "Written before an e-mail address that the link points to, when the e-mail columns are empty",
     5520},
    {&MarkupTemplate::MailOpen01, "txtMailOpen01", "Label15", "E-mail open",
     "E-mail links: written before the e-mail address that the link points to. Leave the three "
     "e-mail columns empty to write e-mail links like web links.",
     MailColumnsLeft, MailBoxWidth},
    {&MarkupTemplate::MailOpen02, "txtMailOpen02", "Label16", "E-mail middle",
     "E-mail links: written between the e-mail address that the link points to and the address "
     "shown",
     MailColumnsLeft + MailColumnPitch, MailBoxWidth},
    {&MarkupTemplate::MailClose01, "txtMailClose", "Label17", "E-mail close",
     "E-mail links: written after the e-mail address shown", MailColumnsLeft + 2 * MailColumnPitch,
     MailBoxWidth},
}};

float rowTop(int row)
{
    return FirstRowTop + row * RowPitch;
}

} // namespace

TemplateEditor::TemplateEditor(TemplateStore &store, SettingsStore &settings, QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_settings(settings)
{
    setObjectName(QStringLiteral("frmCustom"));
    setWindowTitle(QStringLiteral("Custom Message Templates"));
    // The close box unloads the window and with it every unsaved edit.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window takes the main window's font.
    setAttribute(Qt::WA_WindowPropagation);
    buildControls();
    FillTemplateEditor();
    handleCheck1Click();
}

void TemplateEditor::buildControls()
{
    const Twips twips = Twips::of(this);
    setFixedSize(twips.toPixels(ClientWidth), twips.toPixels(ClientHeight));

    auto *intro = plainLabel(
        QStringLiteral("Label6"),
        QStringLiteral(
            "You may use this form to create custom templates for message insertion.  Just "
            "enter the name, and the required parameters.  Your template will then be "
            "displayed in the drop down box on the main form.  We don't recommend changing the "
            "default templates, but if they become outdated you may wish to update them."),
        this);
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    twips.place(intro, {240, 120, 7395, 1080});

    const std::array<BoxColumn *, ColumnCount> columns{
        &txtName,     &txtLinkOpen01, &txtLinkOpen02, &txtLinkClose,
        &txtMailCall, &txtMailOpen01, &txtMailOpen02, &txtMailClose};
    for (const Column &column : Columns) {
        auto *heading =
            plainLabel(QLatin1String(column.headingName), QLatin1String(column.heading), this);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        heading->setToolTip(QLatin1String(column.toolTip));
        twips.place(heading, {column.left, FirstRowTop - 300, column.width, 255});
    }
    const auto addBox = [this, &twips, &columns](std::size_t c, int row) {
        auto *box = new QLineEdit(this);
        box->setObjectName(
            QStringLiteral("%1(%2)").arg(QLatin1String(Columns[c].boxName)).arg(row));
        box->setToolTip(QLatin1String(Columns[c].toolTip));
        box->setAccessibleName(
            QStringLiteral("%1, template %2").arg(QLatin1String(Columns[c].heading)).arg(row + 1));
        twips.place(box, {Columns[c].left, rowTop(row), Columns[c].width, BoxHeight});
        (*columns[c])[row] = box;
    };

    // Row by row, so the Tab key walks along a row before the next one.
    for (int row = 0; row < RowCount; ++row) {
        const float top = rowTop(row);
        auto *number =
            plainLabel(QStringLiteral("Label%1").arg(7 + row), QString::number(row + 1), this);
        number->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        twips.place(number, {120, top, 135, BoxHeight});

        // In the order they stand in the row: the "del" button between the two groups.
        for (std::size_t c = 0; c < TemplateStore::FieldCount; ++c)
            addBox(c, row);
        cmdDel[row] = new QPushButton(QStringLiteral("del"), this);
        cmdDel[row]->setObjectName(QStringLiteral("cmdDel(%1)").arg(row));
        cmdDel[row]->setAccessibleName(QStringLiteral("Delete template %1").arg(row + 1));
        cmdDel[row]->setAccessibleDescription(
            QStringLiteral("Clear every box of template %1").arg(row + 1));
        twips.place(cmdDel[row], {DelLeft, top, DelWidth, BoxHeight});
        KeepCaptionWhole(cmdDel[row]);
        connect(cmdDel[row], &QPushButton::clicked, this, [this, row] { clearRow(row); });
        for (std::size_t c = TemplateStore::FieldCount; c < Columns.size(); ++c)
            addBox(c, row);
    }

    // The built-in dialects keep their names, so a saved template is never renamed by accident.
    for (int row = 0; row < LockableRows; ++row)
        txtName[row]->setEnabled(false);

    Check1 = new QCheckBox(QStringLiteral("Enable changing of default templates"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    twips.place(Check1, {240, 4560, 3615, 255});
    KeepCaptionWhole(Check1);
    connect(Check1, &QCheckBox::toggled, this, &TemplateEditor::handleCheck1Click);

    Command1 = new QPushButton(QStringLiteral("Save and Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    twips.place(Command1, {4200, 4440, 2535, 375});
    KeepCaptionWhole(Command1);
    connect(Command1, &QPushButton::clicked, this, &TemplateEditor::saveAndClose);
}

std::array<QLineEdit *, TemplateEditor::ColumnCount> TemplateEditor::rowBoxes(int row) const
{
    return {txtName[row],     txtLinkOpen01[row], txtLinkOpen02[row], txtLinkClose[row],
            txtMailCall[row], txtMailOpen01[row], txtMailOpen02[row], txtMailClose[row]};
}

void TemplateEditor::FillTemplateEditor()
{
    for (int row = 0; row < RowCount; ++row) {
        const auto boxes = rowBoxes(row);
        for (std::size_t c = 0; c < Columns.size(); ++c)
            boxes[c]->setText(m_store.slot(row).*Columns[c].field);
    }
}

void TemplateEditor::ApplyTemplateEditor()
{
    for (int row = 0; row < RowCount; ++row) {
        const auto boxes = rowBoxes(row);
        for (std::size_t c = 0; c < Columns.size(); ++c)
            m_store.slot(row).*Columns[c].field = boxes[c]->text();
    }
    Q_EMIT templatesApplied();
}

void TemplateEditor::handleCheck1Click()
{
    const bool unlocked = Check1->isChecked();
    for (int row = 0; row < LockableRows; ++row) {
        const auto boxes = rowBoxes(row);
        // Every box but the name, which stays locked.
        for (std::size_t c = 1; c < boxes.size(); ++c)
            boxes[c]->setEnabled(unlocked);
        cmdDel[row]->setEnabled(unlocked);
    }
}

void TemplateEditor::clearRow(int row)
{
    for (QLineEdit *box : rowBoxes(row))
        box->clear();
}

void TemplateEditor::saveAndClose()
{
    ApplyTemplateEditor();
    SaveTemplates(m_store, m_settings);
    m_settings.sync();
    hide();
}

void TemplateEditor::applySkin()
{
    ReplaceLabels(this, {&SkinLabel1}, false);
    ApplySkin(this);
}
