// The single-instance guard. Other running copies are stood for by listeners made in the test's
// own process; the scratch settings root gives every test its own socket names.

#include "core/instance.h"
#include "core/regstore.h"
#include "support/uiharness.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString T = QStringLiteral("Velonis VAT");
const QString kQuestion = QStringLiteral(
    "Aplikacja o nazwie Velonis VAT została już uruchomiona. Uruchomić drugą kopię aplikacji?");

void setInstancje(const QString &value)
{
    RegPakietKeyCreate();
    if (!value.isNull())
        RegSave(RegSettings().ProgramKey, QStringLiteral("Instancje"), value);
}

// A socket file left by a copy that died: bound, never listened on, never removed.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof(addr.sun_path)) {
        ::close(fd);
        return false;
    }
    memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

void checkQuestion(const uitest::PromptRecord &r)
{
    QCOMPARE(r.text, kQuestion);
    QCOMPARE(r.title, QStringLiteral("Program Velonis VAT"));
    QCOMPARE(r.icon, vui::Icon::Question);
    QCOMPARE(r.buttons, vui::Buttons::YesNo);
    QCOMPARE(r.defaultButton, vui::Answer::No);
}

} // namespace

class TestInstance : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { InstanceStopListening(); }
    void severalCopiesAllowed_data();
    void severalCopiesAllowed();
    void noOtherCopy();
    void answerNoBringsTheRunningCopyForward();
    void answerYesRunsAsSecondCopy();
    void staleSocketIsReplaced();
    void oneListenerPerName();
};

void TestInstance::severalCopiesAllowed_data()
{
    QTest::addColumn<QString>("instancje"); // null: missing
    QTest::addColumn<bool>("otherRunning");
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("1, another copy running") << "1" << true;
}

void TestInstance::severalCopiesAllowed()
{
    QFETCH(QString, instancje);
    QFETCH(bool, otherRunning);
    uitest::UiHarness h(uitest::noDatabase());
    setInstancje(instancje);
    InstanceListener other;
    if (otherRunning)
        QVERIFY(other.listen(T));

    QCOMPARE(InstanceCheck(), false);
    QVERIFY(h.prompts().asked().isEmpty());
    QCOMPARE(vui::programTitle(), T);
    QCOMPARE(RegKeyValueQuery(RegSettings().ProgramKey, QStringLiteral("Instancje")).toString(),
        instancje.isNull() ? QStringLiteral("1") : instancje);
    QCOMPARE(other.comeForwardCount(), 0);
    // Alone, this copy listens, so that a later copy set to ask finds it.
    QVERIFY(InstanceCurrent());
    QCOMPARE(InstanceCurrent()->isListening(), !otherRunning);
    QVERIFY(InstanceRunning(T));
}

void TestInstance::noOtherCopy()
{
    uitest::UiHarness h(uitest::noDatabase());
    setInstancje(QStringLiteral("0"));
    QCOMPARE(InstanceCheck(), false);
    QVERIFY(h.prompts().asked().isEmpty());
    QCOMPARE(vui::programTitle(), T);
    QVERIFY(InstanceCurrent() && InstanceCurrent()->isListening());
    QCOMPARE(InstanceCurrent()->title(), T);

    // A later copy finds this one by its plain title.
    InstanceListener later;
    QVERIFY(!later.listen(T));
    QVERIFY(InstanceRunning(T));
}

void TestInstance::answerNoBringsTheRunningCopyForward()
{
    uitest::UiHarness h(uitest::noDatabase());
    setInstancje(QStringLiteral("0"));
    InstanceListener first;
    QVERIFY(first.listen(T));
    QSignalSpy spy(&first, &InstanceListener::comeForwardRequested);
    h.prompts().answer(vui::Answer::No, kQuestion);

    QCOMPARE(InstanceCheck(), true);
    QCOMPARE(h.prompts().asked().size(), 1);
    checkQuestion(h.prompts().asked().first());
    QCOMPARE(vui::programTitle(), T);
    // The running copy (here the same process) shows its main window maximised.
    QTRY_COMPARE(first.comeForwardCount(), 1);
    QCOMPARE(spy.count(), 1);
    QVERIFY(h.host().isVisible());
    QVERIFY(h.host().windowState() & Qt::WindowMaximized);
    // The copy that ends does not keep the name or listen.
    QVERIFY(!InstanceCurrent());
    QCOMPARE(first.title(), T);
}

void TestInstance::answerYesRunsAsSecondCopy()
{
    uitest::UiHarness h(uitest::noDatabase());
    setInstancje(QStringLiteral("0"));
    InstanceListener first;
    QVERIFY(first.listen(T));
    h.prompts().answer(vui::Answer::Yes, kQuestion);

    QCOMPARE(InstanceCheck(), false);
    QCOMPARE(vui::programTitle(), QStringLiteral("Velonis VAT(1)"));
    QVERIFY(InstanceRunning(QStringLiteral("Velonis VAT(1)")));
    QVERIFY(InstanceCurrent() && InstanceCurrent()->title() == QStringLiteral("Velonis VAT(1)"));
    QTest::qWait(50);
    QCOMPARE(first.comeForwardCount(), 0);

    // A third copy starts under the plain title and finds the first copy by it.
    vui::setProgramTitle(T);
    h.prompts().answer(vui::Answer::No, kQuestion);
    QCOMPARE(InstanceCheck(), true);
    QCOMPARE(h.prompts().asked().size(), 2);
    checkQuestion(h.prompts().asked().last());
    QTRY_COMPARE(first.comeForwardCount(), 1);
}

void TestInstance::staleSocketIsReplaced()
{
    uitest::UiHarness h(uitest::noDatabase());
    setInstancje(QStringLiteral("0"));
    QVERIFY(leaveStaleSocket(InstanceServerName(T)));
    QVERIFY(!InstanceRunning(T));

    QCOMPARE(InstanceCheck(), false);
    QVERIFY(h.prompts().asked().isEmpty());
    QVERIFY(InstanceCurrent()->isListening());
    QVERIFY(InstanceRunning(T));
}

void TestInstance::oneListenerPerName()
{
    uitest::UiHarness h(uitest::noDatabase());
    InstanceListener a;
    InstanceListener b;
    QVERIFY(a.listen(T));
    QVERIFY(!b.listen(T));
    QVERIFY(b.listen(QStringLiteral("Velonis VAT(1)")));
    a.close();
    QVERIFY(!InstanceRunning(T));
    QVERIFY(b.listen(T)); // moves to the free name
    QVERIFY(!InstanceRunning(QStringLiteral("Velonis VAT(1)")));
    QVERIFY(!InstanceBringForward(QStringLiteral("Velonis VAT(1)")));
    QVERIFY(InstanceBringForward(T));
    QTRY_COMPARE(b.comeForwardCount(), 1);

    // Another settings root is another set of running copies.
    const QString name = InstanceServerName(T);
    testsupport::ScratchDir other;
    QVERIFY(InstanceServerName(T) != name);
    QVERIFY(!InstanceRunning(T));
}

QTEST_MAIN(TestInstance)
#include "test_instance.moc"
