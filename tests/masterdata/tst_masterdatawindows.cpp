/*
 * Defines a Qt test whose single slot runs nothing and checks nothing.
 */
#include <QtTest>
class TestMasterDataWindows : public QObject { Q_OBJECT private Q_SLOTS: void placeholder() {} };
// QTEST_MAIN supplies main(), which runs each private slot as a test.
QTEST_MAIN(TestMasterDataWindows)
#include "tst_masterdatawindows.moc"
