// The window registry, the broadcasts, MDI/owned/modal windows, the error-report seam and the
// harness itself.

#include "platform/db/error.h"
#include "platform/settings/store.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/errorbridge.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "support/stublist.h"
#include "support/uiharness.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

using uitest::UiHarness;

namespace {

// Shared log the test windows append to, one "name:Call" entry each; init clears it before every
// test function, so each comparison sees only the calls made by that test.
QStringList g_calls;

// A window that takes every broadcast and logs the calls.
class ListWin : public QWidget,
                public vui::BaseChangeTarget,
                public vui::RejestrChangeTarget,
                public vui::MonthChangeTarget,
                public vui::GridRefreshTarget {
public:
    // The tag defaults to the list tag, which is what byTag matches on; the broadcast test passes
    // an empty tag for a window it expects every broadcast to pass over, even though it implements
    // all four targets.
    explicit ListWin(const QString &name, const QString &tag = vui::kTagKartoteka)
    {
        setObjectName(name);
        vui::setWindowTag(this, tag);
    }
    void BaseChange() override { g_calls << objectName() + QStringLiteral(":BaseChange"); }
    void RejestrChange() override { g_calls << objectName() + QStringLiteral(":RejestrChange"); }
    void MonthChange() override { g_calls << objectName() + QStringLiteral(":MonthChange"); }
    void GridRefresh() override { g_calls << objectName() + QStringLiteral(":GridRefresh"); }
    std::function<void()> onBaseChange;
};

// The register parameters dialog: NumRejestr must be set before its calls.
class ParDialog : public QDialog,
                  public vui::BaseChangeTarget,
                  public vui::RejestrChangeTarget,
                  public vui::NumRejestrTarget {
public:
    // The fixed object name is how the registry and the expected call logs identify this dialog.
    ParDialog() { setObjectName(QStringLiteral("dlgParRejSp")); }
    qint32 NumRejestr() const override { return m_num; }
    // Logged so the broadcast test can check the order: when the register number changes, the
    // "NumRejestr=7" entry comes just before this dialog's BaseChange, so the number is set before
    // the call that uses it.
    void setNumRejestr(qint32 n) override
    {
        m_num = n;
        g_calls << QStringLiteral("dlgParRejSp:NumRejestr=%1").arg(n);
    }
    void BaseChange() override { g_calls << QStringLiteral("dlgParRejSp:BaseChange"); }
    void RejestrChange() override { g_calls << QStringLiteral("dlgParRejSp:RejestrChange"); }

private:
    qint32 m_num = 0;
};

// Logs its call and then raises a DAO "cannot open" error; in the broadcast test it still counts
// among the five called, and the windows loaded after it are still reached, so one throwing target
// does not stop the broadcast.
class FailingWin : public QWidget, public vui::BaseChangeTarget {
public:
    explicit FailingWin(const QString &name) { setObjectName(name); }
    void BaseChange() override
    {
        g_calls << objectName() + QStringLiteral(":BaseChange");
        dao::raise(dao::err::CannotOpen, QStringLiteral("DAO.Database"));
    }
};

// A window that may refuse to close (a dictionary with unsaved changes answered Cancel).
class StubbornWin : public QWidget {
public:
    explicit StubbornWin(const QString &name) { setObjectName(name); }
    // Starts true, so any close is ignored until the test clears it.
    bool refuse = true;

protected:
    // Ignoring the event keeps the window open; unloadWindow then returns false and leaves the
    // window in the registry.
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

// A list window that implements only the members every list has.
class MinimalList : public uitest::StubList<vui::ListWindow> { };

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, including each data row of kindsByPrefix.
    void init() { g_calls.clear(); }
    void kindsByPrefix_data();
    void kindsByPrefix();
    void registryFindsWindowsInLoadOrder();
    void oneInstanceAndUnload();
    void broadcastsReachImplementersInLoadOrder();
    void broadcastSkipsWindowsUnloadedMeanwhile();
    void childOwnedAndModalWindows();
    void unexpectedModalIsRejected();
    void trapsReportTypedErrors();
    void harnessGivesFreshDatabaseSettingsAndUser();
};

// The kind is read from the name's prefix alone. The last row, "KarFADOK" with a capital K, gives
// Unknown rather than List, so the prefix must match exactly, in lower case.
void TestWindows::kindsByPrefix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("list") << "karFADOK" << int(vui::WindowKind::List);
    QTest::newRow("picker") << "dajSWKON" << int(vui::WindowKind::Picker);
    QTest::newRow("dictionary") << "sloSWJED" << int(vui::WindowKind::Dictionary);
    QTest::newRow("editor") << "dokFADOK" << int(vui::WindowKind::Editor);
    QTest::newRow("dialog") << "dlgZnajdz" << int(vui::WindowKind::Dialog);
    QTest::newRow("wizard") << "kreRejsp" << int(vui::WindowKind::Wizard);
    QTest::newRow("report") << "rapPrint" << int(vui::WindowKind::Report);
    QTest::newRow("other") << "frmAbout" << int(vui::WindowKind::Other);
    QTest::newRow("main") << "mdiMenu" << int(vui::WindowKind::Main);
    QTest::newRow("prefix is exact lower case") << "KarFADOK" << int(vui::WindowKind::Unknown);
}

void TestWindows::kindsByPrefix()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    // Both sides are compared as int because the data column stores the enum as int.
    QCOMPARE(int(vui::kindOfName(name)), kind);
}

void TestWindows::registryFindsWindowsInLoadOrder()
{
    // With no database, the harness still provides the main window host, and it is always the
    // registry's first entry.
    UiHarness h(uitest::noDatabase());
    auto *a = new ListWin(QStringLiteral("karSWKON"));
    auto *b = new ListWin(QStringLiteral("dajSWKON"));
    auto *c = new ListWin(QStringLiteral("dokSWKON"), vui::kTagPopraw);
    for (QWidget *w :
        { static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(c) })
        QVERIFY(vui::windows().add(w));
    // The registry keeps windows in the order they were added, after the host.
    QCOMPARE(vui::windows().windows(), (QList<QWidget *> { &h.host(), a, b, c }));
    QWidget *found = nullptr;
    QVERIFY(vui::FormFind(QStringLiteral("dajSWKON"), found));
    QCOMPARE(found, b);
    // Name lookup is case-sensitive. On a miss FormFind returns false and also resets the out
    // parameter to null, even though it held b from the previous call.
    QVERIFY(!vui::FormFind(QStringLiteral("dajswkon"), found));
    QVERIFY(!found);
    // c was tagged as a correction window, so only a and b carry the list tag.
    QCOMPARE(vui::windows().byTag(vui::kTagKartoteka), (QList<QWidget *> { a, b }));
    QCOMPARE(vui::windows().byTag(vui::kTagMdi), (QList<QWidget *> { &h.host() }));
    QCOMPARE(vui::windows().byPrefix(QStringLiteral("dok")), (QList<QWidget *> { c }));
    QCOMPARE(vui::windows().byKind(vui::WindowKind::Picker), (QList<QWidget *> { b }));
    // Deleting a window removes it from the registry without an explicit unload.
    delete b;
    QCOMPARE(vui::windows().windows(), (QList<QWidget *> { &h.host(), a, c }));
}

void TestWindows::oneInstanceAndUnload()
{
    UiHarness h(uitest::noDatabase());
    int made = 0;
    // Counts how often the registry calls the factory; the factory returns an unnamed window, and
    // the later lookups by "sloSWJED" show that load gives it the requested name.
    auto make = [&] {
        ++made;
        return new StubbornWin(QString());
    };
    StubbornWin *first = vui::windows().load<StubbornWin>(QStringLiteral("sloSWJED"), make);
    // A second load of a name already loaded returns the existing window and does not call the
    // factory, so made stays at 1.
    StubbornWin *again = vui::windows().load<StubbornWin>(QStringLiteral("sloSWJED"), make);
    QCOMPARE(again, first);
    QCOMPARE(made, 1);
    StubbornWin twin(QStringLiteral("sloSWJED"));
    // add refuses a second window whose name is already registered.
    QVERIFY(!vui::windows().add(&twin));

    // A window that refuses to close stays loaded; one that closes leaves the registry at once.
    QVERIFY(!vui::unloadWindow(first));
    QCOMPARE(vui::windows().find(QStringLiteral("sloSWJED")), first);
    first->refuse = false;
    // Lets the test see the window's deletion without touching a dangling pointer.
    QPointer<StubbornWin> guard(first);
    QVERIFY(vui::unloadWindow(first));
    QVERIFY(!vui::windows().find(QStringLiteral("sloSWJED")));
    // unloadWindow removes the window from the registry at once, but the object is only destroyed
    // when the deferred-delete events are delivered, so the guard is checked after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

void TestWindows::broadcastsReachImplementersInLoadOrder()
{
    UiHarness h(uitest::noDatabase());
    // Owns the windows so they are deleted when the test ends; the harness does not own windows
    // that are only added.
    std::vector<std::unique_ptr<QWidget>> owned;
    auto load = [&](QWidget *w) {
        owned.emplace_back(w);
        QVERIFY(vui::windows().add(w));
    };
    load(new ListWin(QStringLiteral("karFADOK")));
    load(new FailingWin(QStringLiteral("sloSWFPL")));
    load(new ParDialog);
    load(new QWidget); // a window without any protocol
    owned.back()->setObjectName(QStringLiteral("dokFAPOZ"));
    load(new ListWin(QStringLiteral("frmAbout"), QString())); // has BaseChange, not addressed
    load(new ListWin(QStringLiteral("dajSWKON")));
    load(new ListWin(QStringLiteral("dokFADOK"), vui::kTagDokument));

    // Five of the seven windows are called. The plain QWidget implements no protocol, and
    // frmAbout, which has an empty tag, is not called. The calls follow load order, and the
    // throwing window is counted too.
    QCOMPARE(vui::sendBaseChange(7), 5);
    QCOMPARE(g_calls,
        (QStringList { "karFADOK:BaseChange", "sloSWFPL:BaseChange", "dlgParRejSp:NumRejestr=7",
            "dlgParRejSp:BaseChange", "dajSWKON:BaseChange", "dokFADOK:BaseChange" }));

    g_calls.clear();
    // Three are called: karFADOK, the dialog (after its number is set to 9) and dokFADOK. frmAbout
    // and dajSWKON also implement RejestrChange, but they are not called.
    QCOMPARE(vui::sendRejestrChange(9), 3);
    QCOMPARE(g_calls,
        (QStringList { "karFADOK:RejestrChange", "dlgParRejSp:NumRejestr=9",
            "dlgParRejSp:RejestrChange", "dokFADOK:RejestrChange" }));

    g_calls.clear();
    // Only karFADOK and dajSWKON are called here. dokFADOK implements MonthChange too but carries
    // the document tag, and it is not called.
    QCOMPARE(vui::sendMonthChange(), 2);
    QCOMPARE(g_calls, (QStringList { "karFADOK:MonthChange", "dajSWKON:MonthChange" }));

    g_calls.clear();
    QCOMPARE(vui::sendGridRefresh(), 2);
    QCOMPARE(g_calls, (QStringList { "karFADOK:GridRefresh", "dajSWKON:GridRefresh" }));
}

void TestWindows::broadcastSkipsWindowsUnloadedMeanwhile()
{
    UiHarness h(uitest::noDatabase());
    auto *first = new ListWin(QStringLiteral("karSWKON"));
    auto *second = new ListWin(QStringLiteral("karSWPRO"));
    auto *third = new ListWin(QStringLiteral("karSWKLA"));
    for (QWidget *w : { static_cast<QWidget *>(first), static_cast<QWidget *>(second),
             static_cast<QWidget *>(third) })
        vui::windows().add(w);
    // The visitor deletes the second window while the first one is being handled; the broadcast
    // must not reach it, so it returns 2 and the log holds only the first and third.
    const int called
        = vui::windows().broadcast<vui::BaseChangeTarget>([&](vui::BaseChangeTarget &t) {
              t.BaseChange();
              if (&t == static_cast<vui::BaseChangeTarget *>(first))
                  delete second;
          });
    QCOMPARE(called, 2);
    QCOMPARE(g_calls, (QStringList { "karSWKON:BaseChange", "karSWKLA:BaseChange" }));
}

void TestWindows::childOwnedAndModalWindows()
{
    UiHarness h(uitest::noDatabase());
    // The host is shown before any MDI child is added to it.
    h.host().show();

    auto *list = new ListWin(QStringLiteral("karFADOK"));
    vui::showChild(list);
    // showChild makes the list an MDI child of the host, and the list becomes the active child.
    QCOMPARE(h.host().activeChild(), list);
    QVERIFY(vui::windows().contains(list));

    // An editor owned by the main window is a window of its own, destroyed with its owner.
    auto *owner = new QWidget;
    owner->setObjectName(QStringLiteral("dokFADOK"));
    vui::showOwned(owner, &h.host());
    auto *picker = new ListWin(QStringLiteral("dajSWKON"));
    // The picker is owned by the editor rather than the main window, making a chain of owners.
    vui::showOwned(picker, owner);
    QVERIFY(picker->isWindow());
    QCOMPARE(picker->parentWidget(), owner);
    QPointer<QWidget> pickerGuard(picker);
    // Deleting the owner destroys the picker with it, and the picker also leaves the registry.
    delete owner;
    QVERIFY(pickerGuard.isNull());
    QVERIFY(!vui::windows().find(QStringLiteral("dajSWKON")));

    // A modal dialog: loaded, given its input, shown, its result read, then unloaded.
    auto *dialog = vui::windows().load<QDialog>(QStringLiteral("dlgTest"), [] {
        auto *d = new QDialog;
        auto *edit = new QLineEdit(d);
        edit->setObjectName(QStringLiteral("txtNazwa"));
        auto *ok = new QPushButton(QStringLiteral("OK"), d);
        ok->setObjectName(QStringLiteral("cmdOk"));
        QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
        auto *layout = new QVBoxLayout(d);
        layout->addWidget(edit);
        layout->addWidget(ok);
        return d;
    });
    UiHarness::find<QLineEdit>(dialog, QStringLiteral("txtNazwa"))
        ->setText(QStringLiteral("Stara"));
    // The script runs while dlgTest is shown modally: it checks that the text set before showing
    // is still there, changes it and clicks OK, so showModal returns Accepted.
    h.onModal(QStringLiteral("dlgTest"), [](QDialog &d) {
        QVERIFY(d.isVisible());
        auto *edit = UiHarness::find<QLineEdit>(&d, QStringLiteral("txtNazwa"));
        QCOMPARE(edit->text(), QStringLiteral("Stara"));
        edit->setText(QStringLiteral("Nowa"));
        QVERIFY(UiHarness::click(&d, QStringLiteral("cmdOk")));
    });
    QCOMPARE(vui::showModal(dialog, &h.host()), int(QDialog::Accepted));
    QCOMPARE(UiHarness::find<QLineEdit>(dialog, QStringLiteral("txtNazwa"))->text(),
        QStringLiteral("Nowa"));
    QVERIFY(vui::unloadWindow(dialog));
    QVERIFY(!vui::windows().find(QStringLiteral("dlgTest")));
    // No script is left waiting, so the scripted dialog was the one shown.
    QCOMPARE(h.pendingModals(), 0);
}

void TestWindows::unexpectedModalIsRejected()
{
    // A dialog nobody scripted is closed as cancelled (and fails the test that shows it); here
    // the driver of the harness is replaced to observe that without failing.
    UiHarness h(uitest::noDatabase());
    QStringList seen;
    // The previous driver is kept and restored at the end of the test, so the following tests get
    // the harness's own driver back.
    const vui::ModalDriver previous
        = vui::setModalDriver([&](QDialog &d) { seen << d.objectName(); });
    QDialog d;
    d.setObjectName(QStringLiteral("dlgZnajdz"));
    // The replacement driver only records the dialog's name, and showModal still returns Rejected
    // and leaves the dialog hidden.
    QCOMPARE(vui::showModal(&d, &h.host()), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QCOMPARE(seen, QStringList { "dlgZnajdz" });
    vui::setModalDriver(previous);
}

void TestWindows::trapsReportTypedErrors()
{
    // Collects the error reports made by trapped. trapped returns false when its body throws and
    // true when it does not.
    verrors::Recorder recorder;
    QVERIFY(!vui::trapped(QStringLiteral("BaseParSave"),
        [] { dao::raise(dao::err::DuplicateKey, QStringLiteral("DAO.Recordset")); }));
    MinimalList list;
    QVERIFY(!vui::trapped(
        QStringLiteral("Dokumenty sprzedaży:KarSumuj"), [&] { list.KarSumuj(true); }));
    QVERIFY(
        !vui::trapped(QStringLiteral("KarMarkAll"), [] { throw std::runtime_error("zepsute"); }));
    // A body that does not throw makes no report, which is why only three reports follow.
    QVERIFY(vui::trapped(QStringLiteral("Nic"), [] {}));
    const QList<verrors::ErrorInfo> &r = recorder.reports();
    QCOMPARE(r.size(), 3);
    // The DAO duplicate key is reported as 3022, with the source given to raise and the procedure
    // name given to trapped.
    QCOMPARE(r.at(0).number, 3022);
    QCOMPARE(r.at(0).source, QStringLiteral("DAO.Recordset"));
    QCOMPARE(r.at(0).procedure, QStringLiteral("BaseParSave"));
    QVERIFY(!r.at(0).description.isEmpty());
    // The minimal list's KarSumuj is reported as error 438, with the source "Velonis".
    QCOMPARE(r.at(1).number, 438);
    QCOMPARE(r.at(1).source, QStringLiteral("Velonis"));
    QCOMPARE(r.at(2).number, 0);
    QCOMPARE(r.at(2).description, QStringLiteral("zepsute"));
    QCOMPARE(recorder.procedures(),
        (QStringList { "BaseParSave", "Dokumenty sprzedaży:KarSumuj", "KarMarkAll" }));
    // A member every list has does not throw; a missing optional one reads as error 438.
    QVERIFY(vui::trapped(
        QStringLiteral("x"), [&] { static_cast<vui::ListWindow &>(list).KarRefresh(true); }));
}

void TestWindows::harnessGivesFreshDatabaseSettingsAndUser()
{
    QString dbPath;
    {
        uitest::HarnessOptions o;
        o.user = vui::SessionUser { QStringLiteral("JK"), QStringLiteral("Kowalski Jan"), false,
            QStringLiteral("P+W"), false };
        // The harness installs this user and, from the checks below, a fresh database, a settings
        // file inside its scratch directory and the host window.
        UiHarness h(o);
        dbPath = h.databasePath();
        QVERIFY(h.db().isOpen());
        QVERIFY(h.db().tableExists(QStringLiteral("fadok")));
        QCOMPARE(h.db().scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), 0);
        QVERIFY(vsettings::Store::defaultFilePath().startsWith(h.scratch().path()));
        QCOMPARE(vui::currentUser().code, QStringLiteral("JK"));
        // Replaces the rights and sets the read-only flag; currentUser shows both right away.
        h.setRights(QStringLiteral("P"), true);
        QCOMPARE(vui::currentUser().rights, QStringLiteral("P"));
        QVERIFY(vui::currentUser().readOnly);
        QCOMPARE(vui::host(), static_cast<vui::MainWindowHost *>(&h.host()));
        QCOMPARE(h.host().objectName(), QStringLiteral("mdiMenu"));
        QVERIFY(h.host().action(QStringLiteral("mnuKarFiltr")));
        QVERIFY(h.host().toolButton(QStringLiteral("Filtr...")));
        QCOMPARE(h.host().cmbBaza()->objectName(), QStringLiteral("cmbBaza"));
    }
    // Once the harness is destroyed, its database file is removed and the host is cleared.
    QVERIFY(!QFile::exists(dbPath));
    QVERIFY(!vui::host());
}

// The moc include is needed because the Q_OBJECT test class is defined in this source file.
QTEST_MAIN(TestWindows)
#include "test_windows.moc"
