#pragma once

#include <QPalette>

#include <optional>

class Skin;

// The skin's companion for the whole application: once started, dialogs and message boxes
// that belong to no skinned window wear the skin's palette too. Release puts the
// application's own palette back; releasing again does nothing.
class SkinEngine final
{
public:
    void attach(const Skin *skin);
    // False when no valid skin is attached.
    bool start();
    void release();
    bool isStarted() const { return m_savedPalette.has_value(); }

private:
    const Skin *m_skin = nullptr;
    std::optional<QPalette> m_savedPalette;
};
