#include "skinengine.h"

#include "appearance/skin.h"

#include <QApplication>

void SkinEngine::attach(const Skin *skin)
{
    m_skin = skin;
}

bool SkinEngine::start()
{
    if (!m_skin || !m_skin->isValid())
        return false;
    if (!m_savedPalette)
        m_savedPalette = QApplication::palette();
    QApplication::setPalette(m_skin->palette());
    return true;
}

void SkinEngine::release()
{
    if (!m_savedPalette)
        return;
    QApplication::setPalette(*m_savedPalette);
    m_savedPalette.reset();
}
