// Attachments of a record: stored paths with the documents-folder token, copying into the
// documents folder (never over another file, never through a link or a FIFO planted there, with
// the mode a new file of the user gets; a source chosen through the user's own link is copied),
// re-pointing, reading and saving the rows, and opening with the executable guard.

#include "core/connection.h"
#include "core/regstore.h"
#include "forms_common/attachments.h"
#include "forms_common/documentcopy.h"
#include "platform/errors/errors.h"
#include "platform/shell/shell.h"
#include "support/bounded.h"
#include "support/files.h"
#include "support/uiharness.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::writeFile;
using uitest::UiHarness;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The harness with the documents folder and the shared database set.
struct Fixture {
    UiHarness h;
    QString docs;
    AttachmentList list;
    Fixture()
    {
        docs = h.scratch().file(QStringLiteral("Dokumenty"));
        QDir().mkpath(docs);
        RegSettings().FolderDokumenty = docs;
        BaseDatabase = h.db();
    }
    ~Fixture() { BaseDatabase = dao::Database(); }
    QString item(int i, int column) { return list.topLevelItem(i)->text(column); }
    int rows(const QString &kind, int number)
    {
        return h.db()
            .scalar(QStringLiteral("SELECT count(*) FROM dblnk WHERE Tablica = ? AND Numer = ?"),
                { kind, QString::number(number) })
            .toInt();
    }
};

const QString kCopyQuestion
    = QStringLiteral("Załączony plik nie znajduje się w folderze dokumentów programu: ");

} // namespace

class TestAttachments : public QObject {
    Q_OBJECT

private slots:
    void paths();
    void attachWithToken();
    void copyIntoDocuments();
    void sharedCopyRule();
    void sourceChosenThroughALink();
    void copiesInASharedFolder_data();
    void copiesInASharedFolder();
    void chooseAndRepoint();
    void saveAndRead();
    void open();
};

void TestAttachments::paths()
{
    QCOMPARE(ZrodloDisplayName(QStringLiteral("C:\\Dane.2020\\umowa.kopia.pdf")),
        QStringLiteral("umowa"));
    QCOMPARE(ZrodloDisplayName(QStringLiteral("/home/ala/Dane.2020/plik")), QStringLiteral("plik"));
    QCOMPARE(
        ZrodloDisplayName(QStringLiteral("<Dokumenty>\\oferta.docx")), QStringLiteral("oferta"));
    QCOMPARE(ZrodloResolve(QStringLiteral("<Dokumenty>\\umowa.pdf"), QStringLiteral("/srv/dok")),
        QStringLiteral("/srv/dok/umowa.pdf"));
    QCOMPARE(ZrodloResolve(QStringLiteral("\\\\serwer\\dok\\a.pdf"), QStringLiteral("/srv/dok")),
        QStringLiteral("//serwer/dok/a.pdf"));
}

void TestAttachments::attachWithToken()
{
    Fixture f;
    // Directly in the documents folder: the token, no question.
    const QString inside = writeFile(f.docs + QStringLiteral("/umowa.kopia.pdf"), "%PDF");
    QVERIFY(ZrodloFileCopy(
        inside, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.item(0, 0), QStringLiteral("umowa"));
    QCOMPARE(f.item(0, 1), QStringLiteral("<Dokumenty>\\umowa.kopia.pdf"));
    QCOMPARE(ZrodloTag(f.list.topLevelItem(0)), QStringLiteral("0"));
    // A subfolder counts as outside: the question; No keeps the full path.
    const QString sub = writeFile(f.docs + QStringLiteral("/2024/faktura.pdf"), "%PDF");
    f.h.prompts().answer(
        vui::Answer::No, kCopyQuestion + f.docs + QStringLiteral(". Chcesz przekopiować"));
    QVERIFY(ZrodloFileCopy(
        sub, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.h.prompts().asked().last().icon, vui::Icon::Question);
    QCOMPARE(f.item(1, 1), sub);
    // No documents folder: the full path, no question, no copy.
    RegSettings().FolderDokumenty.clear();
    const QString elsewhere
        = writeFile(f.h.scratch().file(QStringLiteral("inne/zdjecie.jpg")), "JPG");
    QVERIFY(ZrodloFileCopy(
        elsewhere, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.item(2, 1), elsewhere);
    QVERIFY(!ZrodloFileCopy(
        QString(), &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.list.topLevelItemCount(), 3);
}

void TestAttachments::copyIntoDocuments()
{
    Fixture f;
    const QString source = writeFile(f.h.scratch().file(QStringLiteral("skan/oferta.pdf")), "NOWA");
    // Another file of that name already lies in the documents folder: it is not replaced, the
    // copy takes a free name.
    writeFile(f.docs + QStringLiteral("/oferta.pdf"), "STARA");
    f.h.prompts().answer(vui::Answer::Yes, kCopyQuestion);
    QVERIFY(ZrodloFileCopy(
        source, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(readFile(f.docs + QStringLiteral("/oferta.pdf")), QByteArray("STARA"));
    QCOMPARE(readFile(f.docs + QStringLiteral("/oferta (2).pdf")), QByteArray("NOWA"));
    QCOMPARE(f.item(0, 1), QStringLiteral("<Dokumenty>\\oferta (2).pdf"));
    QCOMPARE(f.item(0, 0), QStringLiteral("oferta"));
    // The same file attached again: the copy already there is used.
    f.h.prompts().answer(vui::Answer::Yes, kCopyQuestion);
    QVERIFY(ZrodloFileCopy(
        source, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.item(1, 1), QStringLiteral("<Dokumenty>\\oferta (2).pdf"));
    QVERIFY(!QFileInfo::exists(f.docs + QStringLiteral("/oferta (3).pdf")));
    // A copy that fails attaches nothing.
    RegSettings().FolderDokumenty
        = writeFile(f.h.scratch().file(QStringLiteral("to-nie-folder")), "x");
    f.h.prompts().answer(vui::Answer::Yes, kCopyQuestion);
    f.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd kopiowania pliku: ") + source);
    QVERIFY(!ZrodloFileCopy(
        source, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.h.prompts().asked().last().icon, vui::Icon::Exclamation);
    QVERIFY(!f.h.prompts().asked().last().title.isEmpty());
    QCOMPARE(f.list.topLevelItemCount(), 2);
}

// The copy rule the attachments and the product pictures share: never over another file.
void TestAttachments::sharedCopyRule()
{
    Fixture f;
    const QString note = writeFile(f.h.scratch().file(QStringLiteral("src/notatka")), "NOWA");
    writeFile(f.docs + QStringLiteral("/notatka"), "INNA");
    writeFile(f.docs + QStringLiteral("/notatka (2)"), "TEZ INNA");
    // A name without an extension counts on past every taken name.
    QCOMPARE(CopyToDocuments(note, f.docs, QStringLiteral("notatka")),
        std::optional<QString>(QStringLiteral("notatka (3)")));
    QCOMPARE(readFile(f.docs + QStringLiteral("/notatka")), QByteArray("INNA"));
    QCOMPARE(readFile(f.docs + QStringLiteral("/notatka (3)")), QByteArray("NOWA"));
    // An identical file under the name itself is used as it is.
    const QString logo = writeFile(f.h.scratch().file(QStringLiteral("src/logo.png")), "PNG");
    writeFile(f.docs + QStringLiteral("/logo.png"), "PNG");
    QCOMPARE(CopyToDocuments(logo, f.docs, QStringLiteral("logo.png")),
        std::optional<QString>(QStringLiteral("logo.png")));
    QCOMPARE(QDir(f.docs).entryList(QDir::Files).size(), 4);
    // A source that cannot be read: the message, no name.
    f.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd kopiowania pliku: "));
    QCOMPARE(CopyToDocuments(f.h.scratch().file(QStringLiteral("brak.png")), f.docs,
                 QStringLiteral("brak.png")),
        std::optional<QString>());
    // A name with "%" and a digit is taken as typed: the base, " (n)" and the suffix.
    const QString agreement
        = writeFile(f.h.scratch().file(QStringLiteral("src/umowa 100%1.pdf")), "NOWA");
    writeFile(f.docs + QStringLiteral("/umowa 100%1.pdf"), "STARA");
    QCOMPARE(CopyToDocuments(agreement, f.docs, QStringLiteral("umowa 100%1.pdf")),
        std::optional<QString>(QStringLiteral("umowa 100%1 (2).pdf")));
    QCOMPARE(readFile(f.docs + QStringLiteral("/umowa 100%1 (2).pdf")), QByteArray("NOWA"));
}

// A file the user attaches through a link of his own is copied as the file it leads to; a link
// another member put in a folder the group writes is not followed (it may lead to a private file
// of this user's, which the copy would open to the group), also when the user's own link leads to
// it. Another user's link is made as root.
void TestAttachments::sourceChosenThroughALink()
{
    Fixture f;
    const QString offer = writeFile(f.h.scratch().file(QStringLiteral("moje/oferta.pdf")), "%PDF");
    QVERIFY(::chmod(QFile::encodeName(offer).constData(), 0600) == 0);
    const QString linked = f.h.scratch().file(QStringLiteral("skroty/oferta.pdf"));
    QDir().mkpath(QFileInfo(linked).absolutePath());
    QVERIFY(::symlink(QFile::encodeName(offer).constData(), QFile::encodeName(linked).constData())
        == 0);
    f.h.prompts().answer(vui::Answer::Yes, kCopyQuestion);
    QVERIFY(ZrodloFileCopy(
        linked, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.item(0, 1), QStringLiteral("<Dokumenty>\\oferta.pdf"));
    const QString copy = f.docs + QStringLiteral("/oferta.pdf");
    struct stat st = {};
    QVERIFY(::lstat(QFile::encodeName(copy).constData(), &st) == 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(readFile(copy), QByteArray("%PDF"));

    if (::geteuid() != 0)
        QSKIP("another user's link needs root (lchown): not tested here");
    const QString shared = f.h.scratch().file(QStringLiteral("wspolny"));
    QDir().mkpath(shared);
    const QByteArray planted = QFile::encodeName(shared + QStringLiteral("/umowa.pdf"));
    QVERIFY(::symlink(QFile::encodeName(offer).constData(), planted.constData()) == 0);
    QVERIFY(::lchown(planted.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0770) == 0);
    f.h.prompts().answer(vui::Answer::Yes, kCopyQuestion);
    f.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Błąd kopiowania pliku: ") + QFile::decodeName(planted));
    QVERIFY(!ZrodloFileCopy(QFile::decodeName(planted), &f.list, QStringLiteral("FADOK"), 1,
        QStringLiteral("1"), 0, QString()));
    QCOMPARE(
        f.h.prompts().asked().last().title, QStringLiteral("plik jest dowiązaniem symbolicznym"));
    QVERIFY(!QFileInfo::exists(f.docs + QStringLiteral("/umowa.pdf")));
    QCOMPARE(f.list.topLevelItemCount(), 1);

    // His own link to that link, its target read from his link's folder: refused as well. Before,
    // the chain was followed on from his link and the private file copied into the documents
    // folder, open to the group.
    const QString chain = f.h.scratch().file(QStringLiteral("moje/lancuch.pdf"));
    QVERIFY(::symlink("../wspolny/umowa.pdf", QFile::encodeName(chain).constData()) == 0);
    f.h.prompts().answer(vui::Answer::Yes, kCopyQuestion);
    f.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd kopiowania pliku: ") + chain);
    QVERIFY(!ZrodloFileCopy(
        chain, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(
        f.h.prompts().asked().last().title, QStringLiteral("plik jest dowiązaniem symbolicznym"));
    QVERIFY(!QFileInfo::exists(f.docs + QStringLiteral("/lancuch.pdf")));
    QCOMPARE(f.list.topLevelItemCount(), 1);
}

void TestAttachments::copiesInASharedFolder_data()
{
    QTest::addColumn<QString>("planted"); // under the file's name in the documents folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<int>("umask");
    QTest::addColumn<QString>("copied"); // the name the copy takes
    QTest::newRow("a private source: a group folder's usual mode")
        << "" << QByteArray("NOWA") << 0600 << 002 << "oferta.pdf";
    QTest::newRow("an executable source under umask 022")
        << "" << QByteArray("NOWA") << 0755 << 022 << "oferta.pdf";
    QTest::newRow("FIFO under the name (an empty source)")
        << "fifo" << QByteArray() << 0644 << 002 << "oferta (2).pdf";
    QTest::newRow("link to an identical file under the name")
        << "link" << QByteArray("NOWA") << 0644 << 002 << "oferta (2).pdf";
}

// Colleagues of the group open what one of them copied into the documents folder, whatever the
// source's own mode; what another member planted under the name is neither waited on nor taken
// for the copy. Each copy runs in a child process under a time limit: before, a FIFO made it wait
// for ever.
void TestAttachments::copiesInASharedFolder()
{
    QFETCH(QString, planted);
    QFETCH(QByteArray, content);
    QFETCH(int, sourceMode);
    QFETCH(int, umask);
    QFETCH(QString, copied);
    Fixture f;
    const QString source
        = writeFile(f.h.scratch().file(QStringLiteral("moje/oferta.pdf")), content);
    QVERIFY(::chmod(QFile::encodeName(source).constData(), mode_t(sourceMode)) == 0);
    const QString hers = writeFile(f.h.scratch().file(QStringLiteral("jej/oferta.pdf")), content);
    const QByteArray name = QFile::encodeName(f.docs + QStringLiteral("/oferta.pdf"));
    if (planted == QLatin1String("fifo"))
        QVERIFY(::mkfifo(name.constData(), 0666) == 0);
    else if (planted == QLatin1String("link"))
        QVERIFY(::symlink(QFile::encodeName(hers).constData(), name.constData()) == 0);
    const mode_t previous = ::umask(mode_t(umask));
    const testsupport::Bounded run = testsupport::runBounded([&] {
        return CopyToDocuments(source, f.docs, QStringLiteral("oferta.pdf"))
                == std::optional<QString>(copied)
            ? 1
            : 0;
    });
    ::umask(previous); // before any check can leave the test
    QVERIFY2(run.finished, qPrintable(run.why));
    QCOMPARE(run.answer, 1);
    const QString copy = f.docs + QLatin1Char('/') + copied;
    QCOMPARE(readFile(copy), content);
    struct stat st = {};
    QVERIFY(::lstat(QFile::encodeName(copy).constData(), &st) == 0);
    QVERIFY(S_ISREG(st.st_mode));
    QCOMPARE(int(st.st_mode & 07777), 0666 & ~umask);
    QCOMPARE(readFile(hers), content);
}

void TestAttachments::chooseAndRepoint()
{
    Fixture f;
    const QString first = writeFile(f.docs + QStringLiteral("/zamowienie.pdf"), "1");
    const QString second = writeFile(f.docs + QStringLiteral("/zamowienie-poprawione.pdf"), "2");
    f.h.prompts().answerFile(first);
    QVERIFY(
        ZrodloDodaj(true, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.h.prompts().asked().last().text, QStringLiteral("Dołącz wskazanie do dokumentu "));
    // Cancelled: nothing changes.
    f.h.prompts().answerFile(std::nullopt);
    QVERIFY(
        !ZrodloDodaj(true, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.list.topLevelItemCount(), 1);
    // Re-pointing changes only the path; the name stays.
    f.list.topLevelItem(0)->setText(0, QStringLiteral("Zamówienie klienta"));
    f.list.setCurrentItem(f.list.topLevelItem(0));
    f.h.prompts().answerFile(second);
    QVERIFY(
        ZrodloDodaj(false, &f.list, QStringLiteral("FADOK"), 1, QStringLiteral("1"), 0, QString()));
    QCOMPARE(f.list.topLevelItemCount(), 1);
    QCOMPARE(f.item(0, 0), QStringLiteral("Zamówienie klienta"));
    QCOMPARE(f.item(0, 1), QStringLiteral("<Dokumenty>\\zamowienie-poprawione.pdf"));
}

void TestAttachments::saveAndRead()
{
    Fixture f;
    // Another record's attachment stays whatever this record does.
    ZrodloItemAdd(&f.list, 0, QStringLiteral("Obca"), QStringLiteral("/x/obca.pdf"));
    QVERIFY(ZrodloZapisz(&f.list, QStringLiteral("FADOK"), 1, QStringLiteral("2/2024"), 0,
        QStringLiteral("Sprzedaż")));

    AttachmentList list;
    ZrodloItemAdd(&list, 0, QStringLiteral("umowa"), QStringLiteral("<Dokumenty>\\umowa.pdf"));
    ZrodloItemAdd(&list, 0, QStringLiteral("Aneks"), QStringLiteral("/dane/aneks.pdf"));
    ZrodloItemAdd(&list, 0, QStringLiteral("Oferta O'Brien"), QStringLiteral("/dane/oferta.pdf"));
    QVERIFY(ZrodloZapisz(&list, QStringLiteral("FADOK"), 1, QStringLiteral("1/2024"), 0,
        QStringLiteral("Sprzedaż")));
    QCOMPARE(list.currentItem(), list.topLevelItem(2));
    QCOMPARE(f.h.db()
                 .scalar(QStringLiteral("SELECT Kartoteka FROM dblnk WHERE nazwa = 'Aneks'"))
                 .toString(),
        QStringLiteral("Sprzedaż"));

    // Read back ordered by name, with their serials.
    AttachmentList read;
    ZrodloOdczyt(&read, QStringLiteral("FADOK"), 1, QStringLiteral("1/2024"), 0);
    QCOMPARE(read.topLevelItemCount(), 3);
    QCOMPARE(read.topLevelItem(0)->text(0), QStringLiteral("Aneks"));
    QCOMPARE(read.topLevelItem(1)->text(0), QStringLiteral("Oferta O'Brien"));
    QCOMPARE(read.topLevelItem(2)->text(0), QStringLiteral("umowa"));
    QCOMPARE(read.topLevelItem(2)->text(1), QStringLiteral("<Dokumenty>\\umowa.pdf"));
    QVERIFY(ZrodloTag(read.topLevelItem(0)).toInt() > 0);

    // A save that fails part-way changes nothing (one transaction) and is reported.
    ZrodloItemAdd(&read, 0, QString(300, QLatin1Char('x')), QStringLiteral("/dane/za-dluga.pdf"));
    verrors::Recorder recorder;
    QVERIFY(!ZrodloZapisz(&read, QStringLiteral("FADOK"), 1, QStringLiteral("1/2024"), 0,
        QStringLiteral("Sprzedaż")));
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("ZrodloZapisz") });
    QCOMPARE(f.h.db()
                 .scalar(QStringLiteral("SELECT count(*) FROM dblnk WHERE Numer = '1/2024'"))
                 .toInt(),
        3);
    QCOMPARE(read.topLevelItemCount(), 4);

    // Saving an empty list removes the record's rows, and only those.
    AttachmentList empty;
    QVERIFY(ZrodloZapisz(&empty, QStringLiteral("FADOK"), 1, QStringLiteral("1/2024"), 0,
        QStringLiteral("Sprzedaż")));
    QCOMPARE(f.h.db()
                 .scalar(QStringLiteral("SELECT count(*) FROM dblnk WHERE Numer = '1/2024'"))
                 .toInt(),
        0);
    QCOMPARE(f.h.db().scalar(QStringLiteral("SELECT count(*) FROM dblnk")).toInt(), 1);
}

void TestAttachments::open()
{
    Fixture f;
    f.h.fakeBin().setMimeDefaults(QStringLiteral("application/pdf=okular.desktop"));
    // Nothing selected in an empty list: nothing happens.
    ZrodloOtworz(&f.list);
    QCOMPARE(f.h.fakeBin().calls().size(), 0);

    // A token path opens in this station's documents folder, even when stored with "\".
    writeFile(f.docs + QStringLiteral("/umowa.pdf"), "%PDF-1.4\n");
    ZrodloItemAdd(&f.list, 7, QStringLiteral("umowa"), QStringLiteral("<Dokumenty>\\umowa.pdf"));
    f.list.setCurrentItem(f.list.topLevelItem(0));
    ZrodloOtworz(&f.list);
    QVERIFY(f.h.fakeBin().waitForCalls(2));
    const auto calls = f.h.fakeBin().calls();
    QCOMPARE(calls.last().program, QStringLiteral("xdg-open"));
    QCOMPARE(calls.last().arguments, QStringList { f.docs + QStringLiteral("/umowa.pdf") });

    // A missing file.
    f.list.topLevelItem(0)->setText(1, QStringLiteral("<Dokumenty>\\brak.pdf"));
    f.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Brak dostępu do pliku: ") + f.docs
            + QStringLiteral(
                "/brak.pdf - sprawdź czy plik istnieje w podanej lokalizacji i czy masz "
                "wymagane uprawnienia dostępu."));
    ZrodloOtworz(&f.list);
    // A kind of file no program opens.
    writeFile(f.docs + QStringLiteral("/dane.xyz123"), "?");
    f.list.topLevelItem(0)->setText(1, QStringLiteral("<Dokumenty>\\dane.xyz123"));
    f.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("System Windows nie znalazł aplikacji skojarzonej"));
    ZrodloOtworz(&f.list);

    // An executable asks first; No starts nothing.
    f.h.fakeBin().clear();
    writeFile(f.docs + QStringLiteral("/instaluj.sh"), "#!/bin/sh\necho\n");
    f.list.topLevelItem(0)->setText(1, QStringLiteral("<Dokumenty>\\instaluj.sh"));
    f.h.prompts().answer(
        vui::Answer::No, vshell::executableQuestion(f.docs + QStringLiteral("/instaluj.sh")));
    ZrodloOtworz(&f.list);
    QTest::qWait(200);
    for (const auto &call : f.h.fakeBin().calls())
        QVERIFY(call.program != QLatin1String("xdg-open"));
    for (const vui::Icon icon :
        { f.h.prompts().asked().at(0).icon, f.h.prompts().asked().at(1).icon })
        QCOMPARE(icon, vui::Icon::Information);
}

QTEST_MAIN(TestAttachments)
#include "test_attachments.moc"
