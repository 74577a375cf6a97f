// Two database files of one name ("Firma.db" of the office and of the home folder) on one
// station: each keeps its own shortlist entry, schedule and copies, over the Open command, a
// forced copy and a restart, starting from settings as earlier versions wrote them. Also the
// rules that name an entry (shortlist.h).

#include "admin/maintenance.h"
#include "admin/schedule.h"
#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/shortlist.h"
#include "dravik/structure.h"
#include "platform/db/database.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "support/uiharness.h"

#include <QDir>
#include <QFileInfo>

using uitest::UiHarness;
using vui::Answer;

namespace {

const QString kMark = QStringLiteral("Znacznik");

QString key(const QString &name)
{
    return admin::databaseEntryKey(name);
}

QString value(const QString &entry, const QString &name)
{
    const QVariant v = RegKeyValueQuery(key(entry), name);
    return v.isValid() ? v.toString() : QStringLiteral("(brak)");
}

// A database that tells which file it is (its mark), with the remembered administrator "JK"
// logging in silently.
QString makeDatabase(UiHarness &h, const QString &folder, const QString &mark)
{
    const QString path = h.scratch().file(folder + QStringLiteral("/Firma.db"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    dravik::createOrUpgrade(path);
    dao::Database db = dao::Database::open(path);
    db.execute(QStringLiteral("INSERT INTO dboso (Indoso, nazwisko, Imie, Aktywny, Admin) VALUES "
                              "('JK', 'Kowalski', 'Jan', -1, -1)"));
    BaseParSave(db, kMark, mark);
    db.close();
    RegSave(RegSettings().ProgramKey, QStringLiteral("Uzytkownik"), QStringLiteral("JK"));
    return path;
}

void setMark(const QString &path, const QString &mark)
{
    dao::Database db = dao::Database::open(path);
    BaseParSave(db, kMark, mark);
    db.close();
}

// The mark of the file at path; "(brak)" when there is no such file.
QString markOf(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("(brak)");
    dao::OpenOptions options;
    options.readOnly = true;
    dao::Database db = dao::Database::open(path, options);
    const QString mark
        = db.scalar(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"), { kMark })
              .toString();
    db.close();
    return mark;
}

QStringList selectorTexts(vui::KelCombo *c)
{
    QStringList texts;
    for (int i = 0; i < c->entryCount(); ++i)
        texts << c->entry(i).text;
    return texts;
}

// A start of the program as far as the shortlist goes: the entries read, checked and offered,
// their scheduled compaction and copy run.
bool start(UiHarness &h)
{
    BaseDisconnect();
    BaseList.clear();
    h.host().cmbBaza()->Clear();
    BaseKeyNames.clear();
    RegSubkeysList(RegKeyBazy, BaseKeyNames);
    return BaseListRead();
}

void setClock(const char *text)
{
    const QDateTime now
        = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    admin::setMaintenanceClock([now] { return now; });
}

} // namespace

class TestAdminShortlist : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void twoFilesOfOneName();
    void entryNames_data();
    void entryNames();
};

void TestAdminShortlist::cleanup()
{
    admin::setMaintenanceClock(nullptr);
    BaseDisconnect();
    BaseList.clear();
    BaseKeyNames.clear();
    BaseListHooksInstall({});
}

void TestAdminShortlist::twoFilesOfOneName()
{
    UiHarness h(uitest::noDatabase());
    verrors::Recorder errors;
    const QString copies = h.scratch().file(QStringLiteral("kopie"));
    QDir().mkpath(copies);
    RegSettings().FolderArchiwum = copies;
    RegSettings().FolderRoboczy = h.scratch().file(QStringLiteral("robocze"));
    QDir().mkpath(RegSettings().FolderRoboczy);
    BaseListHooks hooks;
    hooks.baseDefrag = BaseDefrag;
    hooks.baseToArchiw = BaseToArchiw;
    BaseListHooksInstall(hooks);
    const QString office = makeDatabase(h, QStringLiteral("biuro"), QStringLiteral("biuro 1"));
    const QString home = makeDatabase(h, QStringLiteral("dom"), QStringLiteral("dom 1"));
    const QString officeCopy = QDir(copies).filePath(QStringLiteral("Kopia Firma.db"));
    const QString homeCopy = QDir(copies).filePath(QStringLiteral("Kopia Firma (2).db"));

    // The office database's entry as an earlier version wrote it: keyed by the file's name, a
    // copy every 3 days, the last one on 1 March.
    const QStringList earlier = { QStringLiteral("Folder"), office, QStringLiteral("Aktywna"),
        QStringLiteral("1"), QStringLiteral("Defragmentacja"), QStringLiteral("0"),
        QStringLiteral("Defragmentacja potwierdz"), QStringLiteral("0"),
        QStringLiteral("Defragmentacja co dni"), QStringLiteral("30"),
        QStringLiteral("Defragmentacja data"), QString(), QStringLiteral("Kopia"),
        QStringLiteral("1"), QStringLiteral("Kopia potwierdz"), QStringLiteral("0"),
        QStringLiteral("Kopia co dni"), QStringLiteral("3"), QStringLiteral("Kopia data"),
        QStringLiteral("01.03.2024 10:00:00"), QStringLiteral("Kopia folder"), copies };
    for (int i = 0; i + 1 < earlier.size(); i += 2)
        RegSave(key(QStringLiteral("Firma")), earlier.at(i), earlier.at(i + 1));

    // First start: the office copy is due and made under the name it always had.
    setClock("2024-03-10 09:00:00");
    QVERIFY(start(h));
    QCOMPARE(markOf(officeCopy), QStringLiteral("biuro 1"));
    QCOMPARE(value(QStringLiteral("Firma"), QStringLiteral("Kopia data")),
        QStringLiteral("2024-03-10 09:00:00"));

    // The home file opened and added: an entry of its own, the office entry untouched.
    h.prompts().answerFile(home);
    h.prompts().answer(
        Answer::Yes, QStringLiteral("Dodać bazę: Firma (2) do podręcznej listy baz?"));
    QVERIFY(BaseOpen(*h.host().cmbBaza(), &h.host()));
    QCOMPARE(selectorTexts(h.host().cmbBaza()),
        (QStringList { QStringLiteral("Firma"), QStringLiteral("Firma (2)") }));
    QCOMPARE(value(QStringLiteral("Firma"), QStringLiteral("Folder")), office);
    QCOMPARE(value(QStringLiteral("Firma"), QStringLiteral("Kopia")), QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("Firma"), QStringLiteral("Kopia co dni")), QStringLiteral("3"));
    QCOMPARE(value(QStringLiteral("Firma"), QStringLiteral("Kopia data")),
        QStringLiteral("2024-03-10 09:00:00"));
    QCOMPARE(value(QStringLiteral("Firma (2)"), QStringLiteral("Folder")), home);
    QCOMPARE(value(QStringLiteral("Firma (2)"), QStringLiteral("Kopia")), QStringLiteral("0"));

    // The home copy made on the user's command lies beside the office copy, not over it.
    BaseDisconnect();
    h.prompts().answer(Answer::Yes, QStringLiteral("Wykonana zostanie kopia bazy: Firma (2)."));
    h.prompts().answer(Answer::Ok, QStringLiteral("Kopia bazy: Firma (2) została wykonana"));
    BaseToArchiw(home, QString(), true);
    QCOMPARE(markOf(homeCopy), QStringLiteral("dom 1"));
    QCOMPARE(markOf(officeCopy), QStringLiteral("biuro 1"));
    QCOMPARE(value(QStringLiteral("Firma (2)"), QStringLiteral("Kopia data")),
        QStringLiteral("2024-03-10 09:00:00"));

    // The next start, with scheduled copies of both due: each file's copy from that file, each
    // entry dated, and the database used last (the home one) selected again.
    RegSave(key(QStringLiteral("Firma (2)")), QStringLiteral("Kopia"), QStringLiteral("1"));
    RegParProgSave(QStringLiteral("Baza"), QStringLiteral("Firma (2)"));
    setMark(office, QStringLiteral("biuro 2"));
    setMark(home, QStringLiteral("dom 2"));
    setClock("2024-03-14 09:00:00");
    QVERIFY(start(h));
    QCOMPARE(selectorTexts(h.host().cmbBaza()),
        (QStringList { QStringLiteral("Firma"), QStringLiteral("Firma (2)") }));
    QCOMPARE(h.host().cmbBaza()->Value().toString(), home);
    QCOMPARE(markOf(officeCopy), QStringLiteral("biuro 2"));
    QCOMPARE(markOf(homeCopy), QStringLiteral("dom 2"));
    for (const QString &entry : { QStringLiteral("Firma"), QStringLiteral("Firma (2)") })
        QCOMPARE(value(entry, QStringLiteral("Kopia data")), QStringLiteral("2024-03-14 09:00:00"));
    h.verify();
    QVERIFY(errors.reports().isEmpty());
}

void TestAdminShortlist::entryNames_data()
{
    QTest::addColumn<QStringList>("stored"); // key name, "Folder" (or "-" for none), ...
    QTest::addColumn<QStringList>("offered"); // path, name of databases offered in this run
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    const QStringList none;
    QTest::newRow("the file's name, its extension in any case")
        << none << none << "F:\\bazy\\Firma.DB"
        << "Firma";
    QTest::newRow("only the last extension goes") << none << none << "/dane/firma.mdb.db"
                                                  << "firma.mdb";
    QTest::newRow("a key naming the file, whatever its name")
        << QStringList { "Biuro", "/dane/Firma.db" } << none << "/dane/Firma.db"
        << "Biuro";
    QTest::newRow("a key naming it as a Windows station stored it")
        << QStringList { "Biuro", "\\dane\\.\\Firma.db" } << none << "/dane/Firma.db"
        << "Biuro";
    QTest::newRow("the name taken by another file")
        << QStringList { "Firma", "/biuro/Firma.db" } << none << "/dom/Firma.db"
        << "Firma (2)";
    QTest::newRow("taken in another letter case, and the next one too")
        << QStringList { "FIRMA", "/biuro/Firma.db", "Firma (2)", "/stary/Firma.db" } << none
        << "/dom/Firma.db"
        << "Firma (3)";
    QTest::newRow("an entry an earlier version left without a file")
        << QStringList { "Firma", "-" } << none << "/dom/Firma.db"
        << "Firma";
    QTest::newRow("the name another file is offered under in this run")
        << none << QStringList { "/inny/Firma.db", "Firma" } << "/dom/Firma.db"
        << "Firma (2)";
    QTest::newRow("the name the file itself is offered under")
        << QStringList { "Firma", "/biuro/Firma.db" } << QStringList { "/dom/./Firma.db", "Dom" }
        << "/dom/Firma.db"
        << "Dom";
}

void TestAdminShortlist::entryNames()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, offered);
    QFETCH(QString, path);
    QFETCH(QString, name);
    UiHarness h(uitest::noDatabase());
    for (int i = 0; i + 1 < stored.size(); i += 2) {
        if (stored.at(i + 1) == QLatin1String("-"))
            RegSave(key(stored.at(i)), QStringLiteral("Kopia"), QStringLiteral("1"));
        else
            RegSave(key(stored.at(i)), QStringLiteral("Folder"), stored.at(i + 1));
    }
    for (int i = 0; i + 1 < offered.size(); i += 2) {
        BaseListItem item;
        item.Path = offered.at(i);
        item.Entry = offered.at(i + 1);
        BaseList << item;
    }
    QCOMPARE(BaseEntryName(path), name);
}

QTEST_MAIN(TestAdminShortlist)
#include "test_admin_shortlist.moc"
