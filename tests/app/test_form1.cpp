/*
 * Checks that the main form's window title gives the program name followed by its version.
 */
#include "app/form1.h"

#include <QtTest>

class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void captionCarriesVersion()
    {
        Form1 form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Tarnpost 3.3e"));
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
