#pragma once

#include <QByteArray>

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
