#pragma once

#include <QString>

#include <array>

class SettingsStore;

// How a link is written in one forum markup dialect.
struct MarkupTemplate
{
    QString Name;
    QString LinkOpen01;  // before the link target
    QString LinkOpen02;  // between the target and the visible text
    QString LinkClose01; // after the visible text
    QString MailCall01;  // between LinkOpen01 and an e-mail address in the target

    friend bool operator==(const MarkupTemplate &, const MarkupTemplate &) = default;
};

// The eight dialects the program knows: html, ubb, ezboard and five custom slots, in this order.
class TemplateStore final
{
public:
    static constexpr int SlotCount = 8;
    static constexpr int FieldCount = 5;

    TemplateStore();

    MarkupTemplate &slot(int index) { return m_slots.at(index); }
    const MarkupTemplate &slot(int index) const { return m_slots.at(index); }

    // The first slot, in slot order, whose name equals the given one exactly; null when none.
    const MarkupTemplate *findByName(const QString &name) const;

    // The rows of the dialect drop-down: "text", then the non-empty names in slot order.
    QStringList dialectNames() const;

    // The settings key prefix of a slot ("html", "ubb", "ez", "cust01" .. "cust05").
    static QString keyPrefix(int slotIndex);
    // The built-in value of a slot's field, used when its key is absent from the settings.
    static MarkupTemplate defaults(int slotIndex);

private:
    std::array<MarkupTemplate, SlotCount> m_slots;
};

// Reads all 40 template keys from section "data"; an absent key gives the slot's default.
void LoadTemplates(TemplateStore &store, const SettingsStore &settings);

// Writes all 40 template keys to section "data", empty and unchanged values too.
void SaveTemplates(const TemplateStore &store, SettingsStore &settings);
