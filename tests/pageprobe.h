#pragma once

#include <QByteArray>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>

// A script the tests put into a page to watch it: fieldValues() gives every control's value by
// id, and window.fieldEvents lists the input and change events the page's scripts saw.
inline const QByteArray FieldValues = R"(<script>
window.fieldEvents = [];
for (const type of ['input', 'change'])
    document.addEventListener(type, e => fieldEvents.push(type + ':' + e.target.id), true);
function fieldValues() {
    const values = {};
    document.querySelectorAll('input, textarea, select').forEach(e => values[e.id] = e.value);
    return values;
}
</script>)";

// Runs a script in the page and waits for its value; an invalid value when none comes in time.
inline QVariant EvaluateInPage(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs))
        return QVariant();
    return **answer;
}
