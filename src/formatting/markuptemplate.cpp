#include "markuptemplate.h"

#include "common/settingsstore.h"

#include <QStringList>

namespace {
const QString DataSection = QStringLiteral("data");

// A template field with the name used in its settings key.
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

constexpr std::array<Field, TemplateStore::MailFormFieldCount> MailFormFields{{
    {"MailOpen01", &MarkupTemplate::MailOpen01},
    {"MailOpen02", &MarkupTemplate::MailOpen02},
    {"MailClose01", &MarkupTemplate::MailClose01},
}};

// Calls visit(slotIndex, field) in the order the keys are stored: the five fields of every slot,
// then the e-mail form of every slot, so the keys older settings files hold come first.
template <typename Visit> void forEachKey(Visit visit)
{
    for (int i = 0; i < TemplateStore::SlotCount; ++i) {
        for (const Field &field : Fields)
            visit(i, field);
    }
    for (int i = 0; i < TemplateStore::SlotCount; ++i) {
        for (const Field &field : MailFormFields)
            visit(i, field);
    }
}

QString settingsKey(int slotIndex, const Field &field)
{
    return TemplateStore::keyPrefix(slotIndex) + QLatin1String(field.keyName);
}
} // namespace

bool HasMailForm(const MarkupTemplate &markup)
{
    return !markup.MailOpen01.isEmpty() || !markup.MailOpen02.isEmpty() ||
           !markup.MailClose01.isEmpty();
}

bool WritesHtml(const MarkupTemplate &markup)
{
    for (const QChar c : markup.LinkOpen01) {
        if (!c.isSpace())
            return c == u'<';
    }
    return false;
}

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
    QStringList names{PlainTextDialect};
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
        // BBCode forums read [url=mailto:...] as a web address; their e-mail links are [email=...].
        return {QStringLiteral("ubb"),
                QStringLiteral("[url="),
                QStringLiteral("]"),
                QStringLiteral("[/url]"),
                mailto,
                QStringLiteral("[email="),
                QStringLiteral("]"),
                QStringLiteral("[/email]")};
    case 2:
        return {QStringLiteral("ezboard"), QStringLiteral("[link="), QStringLiteral("]"),
                QStringLiteral("[/link]"), mailto};
    default:
        return {};
    }
}

void LoadTemplates(TemplateStore &store, const SettingsStore &settings)
{
    forEachKey([&store, &settings](int slotIndex, const Field &field) {
        store.slot(slotIndex).*field.member =
            settings.value(DataSection, settingsKey(slotIndex, field),
                           TemplateStore::defaults(slotIndex).*field.member);
    });
}

void SaveTemplates(const TemplateStore &store, SettingsStore &settings)
{
    forEachKey([&store, &settings](int slotIndex, const Field &field) {
        settings.setValue(DataSection, settingsKey(slotIndex, field),
                          store.slot(slotIndex).*field.member);
    });
}
