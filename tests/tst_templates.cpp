#include <QTest>
class TestTemplates : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
