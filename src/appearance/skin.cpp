#include "skin.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

const QString Skin::DefaultResource = QStringLiteral(":/skin.qss");

namespace {
Skin *programSkin = nullptr;

// "@Name = #rrggbb;" on a line of its own.
const QRegularExpression ColorDefinition(
    QStringLiteral(R"(^[ \t]*@([A-Za-z]+)[ \t]*=[ \t]*(#[0-9A-Fa-f]{6})[ \t]*;[ \t]*\r?$)"),
    QRegularExpression::MultilineOption);
} // namespace

Skin::Skin(const QString &styleSheetPath)
{
    QFile file(styleSheetPath);
    if (file.open(QIODevice::ReadOnly))
        parse(QString::fromUtf8(file.readAll()));
    buildPalette();
    if (!programSkin)
        programSkin = this;
}

Skin::~Skin()
{
    m_engine.release();
    if (programSkin == this)
        programSkin = nullptr;
}

Skin *Skin::instance()
{
    return programSkin;
}

void Skin::parse(const QString &source)
{
    QString rules = source;
    for (auto it = ColorDefinition.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        m_colors.insert(match.captured(1), QColor(match.captured(2)));
    }
    rules.remove(ColorDefinition);

    // Longer names first, so that a name that begins another is not replaced inside it.
    QStringList names = m_colors.keys();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : names)
        rules.replace(QLatin1Char('@') + name, m_colors.value(name).name());
    m_styleSheet = rules;
}

void Skin::buildPalette()
{
    if (!isValid())
        return;
    const auto set = [this](QPalette::ColorRole role, const char *name) {
        m_palette.setColor(role, color(QLatin1String(name)));
    };
    set(QPalette::Window, "Window");
    set(QPalette::WindowText, "WindowText");
    set(QPalette::Base, "ControlBackColor");
    set(QPalette::AlternateBase, "Window");
    set(QPalette::Text, "ControlForeColor");
    set(QPalette::Button, "ControlBackColor");
    set(QPalette::ButtonText, "WindowText");
    set(QPalette::Highlight, "Accent");
    set(QPalette::HighlightedText, "AccentText");
    set(QPalette::ToolTipBase, "ToolTipBack");
    set(QPalette::ToolTipText, "ToolTipText");
    set(QPalette::PlaceholderText, "DisabledText");
    set(QPalette::Link, "Link");
    set(QPalette::LinkVisited, "Link");
    set(QPalette::BrightText, "AccentText");
    set(QPalette::Light, "ControlBackColor");
    set(QPalette::Midlight, "Hover");
    set(QPalette::Mid, "Border");
    set(QPalette::Dark, "BorderHover");
    set(QPalette::Shadow, "WindowText");
    const QColor disabledText = color(QStringLiteral("DisabledText"));
    const QColor disabledBack = color(QStringLiteral("DisabledBack"));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        m_palette.setColor(QPalette::Disabled, role, disabledText);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        m_palette.setColor(QPalette::Disabled, role, disabledBack);
}

QColor Skin::color(const QString &name) const
{
    return m_colors.value(name);
}

QColor Skin::ControlBackColor() const
{
    return color(QStringLiteral("ControlBackColor"));
}

QColor Skin::ControlForeColor() const
{
    return color(QStringLiteral("ControlForeColor"));
}

QColor Skin::PictureBackColor() const
{
    return color(QStringLiteral("PictureBackColor"));
}

void Skin::skinWindow(QWidget *window) const
{
    window->setPalette(m_palette);
    window->setStyleSheet(m_styleSheet);
}
