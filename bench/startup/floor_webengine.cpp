// The engine's floor: the smallest Qt 6 program that shows one web view with a given page.
// Start-up time and memory of the program are measured against it.

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setUrl(QUrl(app.arguments().value(1)));
    view.resize(1024, 768);
    view.show();
    return app.exec();
}
