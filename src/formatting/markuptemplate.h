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
    // The dialect's own e-mail link form. While all three are empty, e-mail links are written like
    // web links with MailCall01 before the address in the target.
    QString MailOpen01{};  // before the address in the target
    QString MailOpen02{};  // between the target and the visible address
    QString MailClose01{}; // after the visible address

    friend bool operator==(const MarkupTemplate &, const MarkupTemplate &) = default;
};

// The first row of the dialect drop-down: the message is sent as written. A custom template given
// this name is shown in a row of its own, but converts nothing, since the dialect is known by its
// name only.
inline const QString PlainTextDialect = QStringLiteral("text");

// Whether the dialect has an e-mail link form of its own.
bool HasMailForm(const MarkupTemplate &markup);

// Whether the dialect writes HTML: its link opening starts with "<" after leading white space.
bool WritesHtml(const MarkupTemplate &markup);

// The eight dialects the program knows: html, ubb, ezboard and five custom slots, in this order.
class TemplateStore final
{
public:
    static constexpr int SlotCount = 8;
    // The fields every slot has stored from the start: Name, the link pieces and MailCall01.
    static constexpr int FieldCount = 5;
    // The fields of the e-mail link form, stored after those of all slots.
    static constexpr int MailFormFieldCount = 3;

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

// Reads all template keys from section "data": the five fields of every slot, then the e-mail
// form of every slot. An absent key gives the slot's default; a stored empty value wins.
void LoadTemplates(TemplateStore &store, const SettingsStore &settings);

// Writes all template keys to section "data" in the order LoadTemplates reads them, empty and
// unchanged values too.
void SaveTemplates(const TemplateStore &store, SettingsStore &settings);
