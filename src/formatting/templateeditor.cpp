#include "templateeditor.h"

#include "appearance/applyskin.h"
#include "appearance/replacelabels.h"
#include "common/settingsstore.h"
#include "shell/twips.h"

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

// The window's client area, in twips: a margin of 240 around the grid and the buttons.
constexpr float ClientWidth = 7875;
constexpr float ClientHeight = 5055;

// The grid's columns, in the order of the template's fields.
struct Column
{
    QString MarkupTemplate::*field;
    const char *boxName;
    const char *headingName;
    const char *heading;
    float left;
};
constexpr std::array<Column, TemplateStore::FieldCount> Columns{{
    {&MarkupTemplate::Name, "txtName", "Label1", "Name", 240},
    {&MarkupTemplate::LinkOpen01, "txtLinkOpen01", "Label2", "Link Open", 1560},
    {&MarkupTemplate::LinkOpen02, "txtLinkOpen02", "Label3", "Link Middle", 2880},
    {&MarkupTemplate::LinkClose01, "txtLinkClose", "Label4", "Link End", 4200},
    {&MarkupTemplate::MailCall01, "txtMailCall", "Label5", "Email", 5520},
}};

float rowTop(int row)
{
    return FirstRowTop + row * RowPitch;
}

QLabel *label(const QString &name, const QString &caption, QWidget *parent)
{
    auto *result = new QLabel(caption, parent);
    result->setObjectName(name);
    result->setTextFormat(Qt::PlainText);
    return result;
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

    auto *intro = label(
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

    const std::array<BoxColumn *, TemplateStore::FieldCount> columns{
        &txtName, &txtLinkOpen01, &txtLinkOpen02, &txtLinkClose, &txtMailCall};
    for (std::size_t c = 0; c < Columns.size(); ++c) {
        auto *heading =
            label(QLatin1String(Columns[c].headingName), QLatin1String(Columns[c].heading), this);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        twips.place(heading, {Columns[c].left, FirstRowTop - 300, BoxWidth, 255});
    }

    // Row by row, so the Tab key walks along a row before the next one.
    for (int row = 0; row < RowCount; ++row) {
        const float top = rowTop(row);
        auto *number =
            label(QStringLiteral("Label%1").arg(7 + row), QString::number(row + 1), this);
        number->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        twips.place(number, {120, top, 135, BoxHeight});

        for (std::size_t c = 0; c < Columns.size(); ++c) {
            auto *box = new QLineEdit(this);
            box->setObjectName(
                QStringLiteral("%1(%2)").arg(QLatin1String(Columns[c].boxName)).arg(row));
            twips.place(box, {Columns[c].left, top, BoxWidth, BoxHeight});
            (*columns[c])[row] = box;
        }

        cmdDel[row] = new QPushButton(QStringLiteral("del"), this);
        cmdDel[row]->setObjectName(QStringLiteral("cmdDel(%1)").arg(row));
        twips.place(cmdDel[row], {DelLeft, top, DelWidth, BoxHeight});
        connect(cmdDel[row], &QPushButton::clicked, this, [this, row] { clearRow(row); });
    }

    // The built-in dialects keep their names, so a saved template is never renamed by accident.
    for (int row = 0; row < LockableRows; ++row)
        txtName[row]->setEnabled(false);

    Check1 = new QCheckBox(QStringLiteral("Enable changing of default templates"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    twips.place(Check1, {240, 4560, 3615, 255});
    connect(Check1, &QCheckBox::toggled, this, &TemplateEditor::handleCheck1Click);

    Command1 = new QPushButton(QStringLiteral("Save and Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    twips.place(Command1, {4200, 4440, 2535, 375});
    connect(Command1, &QPushButton::clicked, this, &TemplateEditor::saveAndClose);
}

std::array<QLineEdit *, TemplateStore::FieldCount> TemplateEditor::rowBoxes(int row) const
{
    return {txtName[row], txtLinkOpen01[row], txtLinkOpen02[row], txtLinkClose[row],
            txtMailCall[row]};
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
        const std::array<QWidget *, 5> controls{txtLinkOpen01[row], txtLinkOpen02[row],
                                                txtLinkClose[row], txtMailCall[row], cmdDel[row]};
        for (QWidget *control : controls)
            control->setEnabled(unlocked);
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
