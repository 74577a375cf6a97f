// The company data dialog: the one dbfir row (added to an empty table), the natural-person
// switch, the logo stored as the file's bytes and a 0 byte and read back by LogoRead, removal,
// a file that is no picture, a metafile logo, the view-only rights, and that a save writes only
// the fields the user changed.

#include "admin/dlgbazafirma.h"
#include "core/periods.h"
#include "core/regstore.h"
#include "paramsfixture.h"
#include "platform/picture/picture.h"
#include "platform/picture/samples.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/windows.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <sys/stat.h>
#include <unistd.h>

using uitest::UiHarness;

namespace {

dlgBazaFirma *open()
{
    return vui::windows().load<dlgBazaFirma>(
        QStringLiteral("dlgBazaFirma"), [] { return new dlgBazaFirma; });
}

void reopen(dlgBazaFirma *&w)
{
    vui::unloadWindow(w);
    w = open();
}

// A BMP file of exactly the given size: a picture followed by filler bytes readers ignore.
QByteArray bmpOfSize(int size)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "bmp");
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QString writeFile(UiHarness &h, const QString &name, const QByteArray &bytes)
{
    const QString path = h.scratch().file(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

qint64 rows(UiHarness &)
{
    return BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM dbfir")).toLongLong();
}

} // namespace

class TestFirma : public QObject {
    Q_OBJECT

private slots:
    void emptyTableGetsOneRow();
    void naturalPersonLoadsClean();
    void greyedFieldsKeptAndSaved();
    void logoBytesRoundTrip_data();
    void logoBytesRoundTrip();
    void logoRemovedAndBadFileKeepsLogo();
    void logoChosenThroughLinks_data();
    void logoChosenThroughLinks();
    void metafileLogoShownAndPrinted();
    void viewOnlyWritesNothing();
    void untouchedFieldsStayAsStored();
};

void TestFirma::emptyTableGetsOneRow()
{
    UiHarness h;
    paramstest::Connected c(h);
    QVERIFY(c.ok);
    QCOMPARE(rows(h), 0);
    dlgBazaFirma *w = open();
    QVERIFY(w->obFirma->isChecked());
    QCOMPARE(w->tabDane->currentIndex(), 3);
    QVERIFY(!w->cmdZastosuj->isEnabled());
    w->pole(QStringLiteral("Telefon"))->setText(QStringLiteral("42 123 45 67"));
    QVERIFY(w->cmdZastosuj->isEnabled());
    QVERIFY(w->Zapisz());
    QVERIFY(w->Zapisz()); // a second save edits the same row
    QCOMPARE(rows(h), 1);
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT Telefon FROM dbfir")).toString(),
        QStringLiteral("42 123 45 67"));
    QVERIFY(BaseDatabase.scalar(QStringLiteral("SELECT NIP FROM dbfir")).isNull());
}

void TestFirma::naturalPersonLoadsClean()
{
    UiHarness h;
    paramstest::Connected c(h);
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO dbfir (OsobaFizyczna, nazwa, PESEL) VALUES (-1, ?, ?)"),
        { QStringLiteral("Kowalski Jan"), QStringLiteral("80010112345") });
    dlgBazaFirma *w = open();
    QVERIFY(w->obOsoba->isChecked());
    QCOMPARE(w->labNazwa->text(), QStringLiteral("Nazwisko, pierwsze imię"));
    QCOMPARE(w->tabDane->tabText(1), QStringLiteral("Adres zamieszkania"));
    QVERIFY(w->txtDataur->isEnabled());
    QVERIFY(w->pole(QStringLiteral("PESEL"))->isEnabled());
    QVERIFY(!w->cmdZastosuj->isEnabled());
}

void TestFirma::greyedFieldsKeptAndSaved()
{
    UiHarness h;
    paramstest::Connected c(h);
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO dbfir (OsobaFizyczna, DokRodzaj, PESEL, Dataur) "
                       "VALUES (-1, 'Paszport', '80010112345', '1980-01-01')"));
    dlgBazaFirma *w = open();
    w->obFirma->click();
    QCOMPARE(w->labNazwa->text(), QStringLiteral("Pełna nazwa firmy"));
    QCOMPARE(w->tabDane->tabText(1), QStringLiteral("Adres siedziby"));
    QVERIFY(!w->pole(QStringLiteral("PESEL"))->isEnabled());
    QVERIFY(!w->cmbDokRodzaj->isEnabled());
    QVERIFY(w->cmdZastosuj->isEnabled());
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdZastosuj")));
    dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM dbfir"));
    QCOMPARE(rs.value(QStringLiteral("OsobaFizyczna")).toInt(), 0);
    QCOMPARE(rs.value(QStringLiteral("PESEL")).toString(), QStringLiteral("80010112345"));
    QCOMPARE(rs.value(QStringLiteral("DokRodzaj")).toString(), QStringLiteral("Paszport"));
    QCOMPARE(rs.value(QStringLiteral("Dataur")).toDate(), QDate(1980, 1, 1));
}

void TestFirma::logoBytesRoundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("throughLink"); // chosen through a link of the user's own
    QTest::newRow("a whole block of 16384 bytes") << 16384 << false;
    QTest::newRow("100 bytes") << 100 << false;
    QTest::newRow("chosen through his own link to the file") << 16384 << true;
}

void TestFirma::logoBytesRoundTrip()
{
    QFETCH(int, size);
    QFETCH(bool, throughLink);
    UiHarness h;
    paramstest::Connected c(h);
    RegPakietKeyCreate();
    RegSettings().FolderRoboczy = h.scratch().path();
    // 100 bytes hold no BMP of ours: a one-pixel GIF padded to the size stands in.
    QByteArray bytes = size > 1000 ? bmpOfSize(size) : samples::gifPixel();
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    QCOMPARE(bytes.size(), size);
    QString path = writeFile(h, QStringLiteral("logo.bmp"), bytes);
    if (throughLink) {
        const QString link = h.scratch().file(QStringLiteral("skrot do logo.bmp"));
        QVERIFY(QFile::link(path, link));
        path = link;
    }
    dlgBazaFirma *w = open();
    h.prompts().answerFile(path);
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdLogo")));
    QVERIFY(!w->picLogo->pixmap().isNull());
    QVERIFY(w->Zapisz());
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT length(Logo) FROM dbfir")).toInt(), size + 1);
    QCOMPARE(LogoRead(BaseDatabase), bytes);
    // Stored once: a later save of the fields leaves the logo alone even when the file is gone.
    QFile::remove(path);
    w->pole(QStringLiteral("Faks"))->setText(QStringLiteral("1"));
    QVERIFY(w->Zapisz());
    QCOMPARE(
        BaseDatabase.scalar(QStringLiteral("SELECT length(Logo) FROM dbfir")).toInt(), size + 1);
}

void TestFirma::logoChosenThroughLinks_data()
{
    QTest::addColumn<QString>("chosen"); // the name chosen, in the scratch folder
    QTest::addColumn<bool>("stored");
    QTest::newRow("his own link to another member's link in the group's folder")
        << "moje/logo.bmp" << false;
    QTest::newRow("another user's link in the folder only he writes") << "moje/obcy.bmp" << true;
}

// The logo is chosen through links to a private picture of the user's (prywatny, 0700; the file
// 0600): another member's link in the group's folder (wspolny, 02775) is not followed when the
// user's own link leads to it, so nothing reaches the database every station reads; a link in the
// user's own folder is followed, whoever made it. Another user's link is made as root.
void TestFirma::logoChosenThroughLinks()
{
    QFETCH(QString, chosen);
    QFETCH(bool, stored);
    if (::geteuid() != 0)
        QSKIP("another user's link needs root (lchown): not tested here");
    UiHarness h;
    paramstest::Connected c(h);
    RegPakietKeyCreate();
    RegSettings().FolderRoboczy = h.scratch().path();
    for (const auto &[folder, mode] :
        { std::pair { "prywatny", 0700 }, { "wspolny", 02775 }, { "moje", 0755 } }) {
        const QString path = h.scratch().file(QString::fromLatin1(folder));
        QVERIFY(QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0);
    }
    const QByteArray bytes = bmpOfSize(16384);
    const QString picture = writeFile(h, QStringLiteral("prywatny/logo.bmp"), bytes);
    QVERIFY(::chmod(QFile::encodeName(picture).constData(), 0600) == 0);
    for (const char *name : { "wspolny/cudzy.bmp", "moje/obcy.bmp" }) {
        const QByteArray link = QFile::encodeName(h.scratch().file(QString::fromLatin1(name)));
        QVERIFY(::symlink("../prywatny/logo.bmp", link.constData()) == 0);
        QVERIFY(::lchown(link.constData(), 65534, 65534) == 0);
    }
    QVERIFY(::symlink("../wspolny/cudzy.bmp",
                QFile::encodeName(h.scratch().file(QStringLiteral("moje/logo.bmp"))).constData())
        == 0);

    dlgBazaFirma *w = open();
    h.prompts().answerFile(h.scratch().file(chosen));
    if (!stored)
        h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd wczytywania grafiki."));
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdLogo")));
    QCOMPARE(w->picLogo->pixmap().isNull(), !stored);
    w->pole(QStringLiteral("Faks"))->setText(QStringLiteral("1"));
    QVERIFY(w->Zapisz());
    QCOMPARE(LogoRead(BaseDatabase), stored ? bytes : QByteArray());
}

void TestFirma::logoRemovedAndBadFileKeepsLogo()
{
    UiHarness h;
    paramstest::Connected c(h);
    RegSettings().FolderRoboczy = h.scratch().path();
    BaseDatabase.execute(QStringLiteral("INSERT INTO dbfir (nazwa, Logo) VALUES ('A', ?)"),
        { firma::LogoPostac(samples::wmfRectangle()) });
    dlgBazaFirma *w = open();
    QVERIFY(!w->picLogo->pixmap().isNull());
    // A file that is no picture: the message, and the stored logo stays.
    const QString text = writeFile(h, QStringLiteral("logo.jpg"), "to nie jest obrazek");
    h.prompts().answerFile(text);
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd wczytywania grafiki."));
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdLogo")));
    QVERIFY(!w->picLogo->pixmap().isNull());
    QVERIFY(w->Zapisz());
    QVERIFY(!BaseDatabase.scalar(QStringLiteral("SELECT Logo FROM dbfir")).isNull());
    // Cancelling the chooser changes nothing.
    h.prompts().answerFile(std::nullopt);
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdLogo")));
    QVERIFY(!w->cmdZastosuj->isEnabled());
    // Removal stores Null, and the next opening shows no logo.
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdLogoUsun")));
    QVERIFY(w->picLogo->pixmap().isNull());
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdZastosuj")));
    QVERIFY(BaseDatabase.scalar(QStringLiteral("SELECT Logo FROM dbfir")).isNull());
    reopen(w);
    QVERIFY(w->picLogo->pixmap().isNull());
}

void TestFirma::metafileLogoShownAndPrinted()
{
    UiHarness h;
    paramstest::Connected c(h);
    RegSettings().FolderRoboczy = h.scratch().path();
    const QString path = writeFile(h, QStringLiteral("LOGO.WMF"), samples::wmfRectangle());
    dlgBazaFirma *w = open();
    h.prompts().answerFile(path);
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdLogo")));
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdZapisz")));
    // The print run reads the stored bytes through the same loader.
    const QImage printed = vpicture::fromData(LogoRead(BaseDatabase));
    QVERIFY(!printed.isNull());
    QCOMPARE(printed.pixelColor(printed.width() / 2, printed.height() / 2), QColor(Qt::red));
    w = open();
    QVERIFY(!w->picLogo->pixmap().isNull());
    // Showing the logo leaves no file behind in the working folder.
    QCOMPARE(QDir(h.scratch().path()).entryList({ QStringLiteral("*logo*.tmp") },
                 QDir::Files | QDir::Hidden),
        QStringList());
}

void TestFirma::viewOnlyWritesNothing()
{
    UiHarness h;
    paramstest::Connected c(h);
    h.setRights(QStringLiteral("P"));
    dlgBazaFirma *w = open();
    QVERIFY(!w->cmdZapisz->isEnabled());
    QVERIFY(!w->cmdLogo->isEnabled());
    QVERIFY(!w->cmdLogoUsun->isEnabled());
    w->pole(QStringLiteral("NIP"))->setText(QStringLiteral("123"));
    w->obOsoba->click();
    QVERIFY(!w->cmdZastosuj->isEnabled());
    h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    QVERIFY(!w->Zapisz());
    QCOMPARE(rows(h), 0);
}

// Values the controls cannot show as stored (a kind of document and a tax office no list offers,
// a natural-person flag written as 1 by another program) survive a save of another field.
void TestFirma::untouchedFieldsStayAsStored()
{
    UiHarness h;
    paramstest::Connected c(h);
    BaseDatabase.execute(QStringLiteral("INSERT INTO dbfir (nazwa, OsobaFizyczna, DokRodzaj, "
                                        "Indusk, Telefon) VALUES ('Jan Nowak', 1, 'Legitymacja', "
                                        "999, '1')"));
    // As stored, unconverted: the flag written as 1 reads "1", the program's own form "-1".
    const auto stored = [](const char *field) {
        return BaseDatabase
            .scalar(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM dbfir").arg(QLatin1String(field)))
            .toString();
    };
    dlgBazaFirma *w = open();
    QVERIFY(w->obOsoba->isChecked());
    for (const char *phone : { "2", "3" }) {
        w->pole(QStringLiteral("Telefon"))->setText(QString::fromLatin1(phone));
        QVERIFY(w->Zapisz());
        QCOMPARE(stored("Telefon"), QString::fromLatin1(phone));
        QCOMPARE(stored("DokRodzaj"), QStringLiteral("Legitymacja"));
        QCOMPARE(stored("Indusk"), QStringLiteral("999"));
        QCOMPARE(stored("OsobaFizyczna"), QStringLiteral("1"));
    }
    w->cmbDokRodzaj->setValue(QStringLiteral("Paszport"));
    QVERIFY(w->Zapisz());
    QCOMPARE(stored("DokRodzaj"), QStringLiteral("Paszport"));
    QCOMPARE(stored("Indusk"), QStringLiteral("999"));
}

QTEST_MAIN(TestFirma)
#include "test_admin_firma.moc"
