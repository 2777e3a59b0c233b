#include "markuptemplate.h"

#include "common/settingsstore.h"

#include <QStringList>

namespace {
const QString DataSection = QStringLiteral("data");

// The five fields in the order they are stored, with the names used in the keys.
struct Field
{
    const char *keyName;
    QString MarkupTemplate::*member;
};

constexpr std::array<Field, TemplateStore::FieldCount> Fields{{
    {"Name", &MarkupTemplate::Name},
    {"LinkOpen01", &MarkupTemplate::LinkOpen01},
    {"LinkOpen02", &MarkupTemplate::LinkOpen02},
    {"LinkClose01", &MarkupTemplate::LinkClose01},
    {"MailCall01", &MarkupTemplate::MailCall01},
}};

QString settingsKey(int slotIndex, const Field &field)
{
    return TemplateStore::keyPrefix(slotIndex) + QLatin1String(field.keyName);
}
} // namespace

TemplateStore::TemplateStore()
{
    for (int i = 0; i < SlotCount; ++i)
        m_slots[i] = defaults(i);
}

const MarkupTemplate *TemplateStore::findByName(const QString &name) const
{
    for (const MarkupTemplate &slot : m_slots) {
        if (slot.Name == name)
            return &slot;
    }
    return nullptr;
}

QStringList TemplateStore::dialectNames() const
{
    QStringList names{QStringLiteral("text")};
    for (const MarkupTemplate &slot : m_slots) {
        if (!slot.Name.isEmpty())
            names.append(slot.Name);
    }
    return names;
}

QString TemplateStore::keyPrefix(int slotIndex)
{
    static const std::array<QString, SlotCount> prefixes{
        QStringLiteral("html"),   QStringLiteral("ubb"),    QStringLiteral("ez"),
        QStringLiteral("cust01"), QStringLiteral("cust02"), QStringLiteral("cust03"),
        QStringLiteral("cust04"), QStringLiteral("cust05")};
    return prefixes.at(slotIndex);
}

MarkupTemplate TemplateStore::defaults(int slotIndex)
{
    const QString mailto = QStringLiteral("mailto:");
    switch (slotIndex) {
    case 0:
        return {QStringLiteral("html"), QStringLiteral("<a href='"), QStringLiteral("'>"),
                QStringLiteral("</a>"), mailto};
    case 1:
        return {QStringLiteral("ubb"), QStringLiteral("[url="), QStringLiteral("]"),
                QStringLiteral("[/url]"), mailto};
    case 2:
        return {QStringLiteral("ezboard"), QStringLiteral("[link="), QStringLiteral("]"),
                QStringLiteral("[/link]"), mailto};
    default:
        return {};
    }
}

void LoadTemplates(TemplateStore &store, const SettingsStore &settings)
{
    for (int i = 0; i < TemplateStore::SlotCount; ++i) {
        const MarkupTemplate fallback = TemplateStore::defaults(i);
        for (const Field &field : Fields) {
            store.slot(i).*field.member =
                settings.value(DataSection, settingsKey(i, field), fallback.*field.member);
        }
    }
}

void SaveTemplates(const TemplateStore &store, SettingsStore &settings)
{
    for (int i = 0; i < TemplateStore::SlotCount; ++i) {
        for (const Field &field : Fields)
            settings.setValue(DataSection, settingsKey(i, field), store.slot(i).*field.member);
    }
}
