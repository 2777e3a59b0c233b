#include "pageinput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {
std::optional<QVariant> evaluate(QWebEngineView *view, const QString &script, int timeoutMs)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, timeoutMs))
        return std::nullopt;
    return *result;
}
} // namespace

void MovePointer(QWebEngineView *view, QPoint position)
{
    QWidget *target = view->focusProxy();
    QMouseEvent move(QEvent::MouseMove, position, target->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

bool ClickInPage(QWebEngineView *view, QPoint position, int timeoutMs)
{
    evaluate(
        view,
        QStringLiteral("window.pointerSeen = false;"
                       "addEventListener('mousemove', () => window.pointerSeen = true, true);"),
        timeoutMs);
    // Tried in the page's top left corner, which belongs to the page itself, not to a frame.
    bool nudge = false;
    const bool ready = QTest::qWaitFor(
        [&] {
            // Alternate by a pixel, so that every move is a real one.
            MovePointer(view, QPoint(nudge ? 2 : 1, 1));
            nudge = !nudge;
            const auto seen = evaluate(view, QStringLiteral("window.pointerSeen"), timeoutMs);
            return seen && seen->toBool();
        },
        timeoutMs);
    if (!ready)
        return false;
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, position);
    return true;
}
