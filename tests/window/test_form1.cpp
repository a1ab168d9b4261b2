#include "app/form1.h"

#include <QtTest>

class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
