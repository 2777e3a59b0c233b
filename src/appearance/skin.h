#pragma once

#include "appearance/skinengine.h"

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QString>

class QWidget;

// The program's one skin: named colours, a style sheet and a palette, all read from one
// style sheet resource whose "@Name = #rrggbb;" lines name the colours the rules use.
// The first skin made is the program's (instance()) until it is destroyed, so it outlives
// every window when the program owns it.
class Skin final
{
public:
    static const QString DefaultResource;

    explicit Skin(const QString &styleSheetPath = DefaultResource);
    ~Skin();
    Q_DISABLE_COPY_MOVE(Skin)

    // The program's skin; null before it is made, and in a program without one.
    static Skin *instance();

    // False when the resource could not be read or named no colours.
    bool isValid() const { return !m_colors.isEmpty(); }

    QColor ControlBackColor() const;
    QColor ControlForeColor() const;
    QColor PictureBackColor() const;
    // A named colour of the resource; invalid when the name is unknown.
    QColor color(const QString &name) const;

    const QString &styleSheet() const { return m_styleSheet; }
    const QPalette &palette() const { return m_palette; }

    // Gives the window the skin's style sheet and palette.
    void skinWindow(QWidget *window) const;

    SkinEngine &engine() { return m_engine; }

private:
    void parse(const QString &source);
    void buildPalette();

    QHash<QString, QColor> m_colors;
    QString m_styleSheet;
    QPalette m_palette;
    SkinEngine m_engine;
};
