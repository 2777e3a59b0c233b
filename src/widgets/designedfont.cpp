#include "designedfont.h"

#include <QFontDatabase>
#include <QStringList>

QFont DesignedFont()
{
    const QString designed = QStringLiteral("Verdana");
    QFont font(designed, 8);
    font.setStyleHint(QFont::SansSerif);
    if (!QFontDatabase::families().contains(designed))
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return font;
}
