// The picture loader: every kind known from its bytes (also under a wrong name), metafiles drawn
// through libwmf, and what is no picture, or a metafile asking for more work than a picture may
// take, refused with a null image; so is what another user may plant under a picture's name in a
// shared folder (a FIFO, a link, a file longer than any picture), without waiting or reading
// without end. A picture the user chose through a link of his own is shown and printed alike.
//
// Another user's link is made as root (lchown); run as anybody else those rows are skipped.

#include "platform/picture/picture.h"
#include "platform/picture/samples.h"
#include "platform/report/datatable.h"
#include "platform/report/design.h"
#include "platform/report/report.h"
#include "support/bounded.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeTo(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A user who is neither the one running the test nor root.
constexpr uid_t kOtherUser = 65534;

// A link at name to target, made as the user, or handed over to kOtherUser.
bool plantLink(const QString &target, const QString &name, bool othersLink)
{
    const QByteArray at = QFile::encodeName(name);
    return ::symlink(QFile::encodeName(target).constData(), at.constData()) == 0
        && (!othersLink || ::lchown(at.constData(), kOtherUser, kOtherUser) == 0);
}

// The pictures a product list prints from its records' picture paths, one record per path.
QList<QImage> printed(const QStringList &paths)
{
    const QByteArray json = R"({"format":"velonis-report","font":{"family":"DejaVu Sans","size":8},
        "fields":[{"name":"Rysunek","type":"Text"}],
        "sections":[{"name":"Section3","kind":"details","height":1000,"objects":[
          {"name":"picRys","type":"picture","field":"Rysunek","left":0,"top":0,"width":1200,
           "height":900,"scaling":"stretch"}]}]})";
    report::Report r(report::parseDesign(json));
    report::DataTable t({ { QStringLiteral("Rysunek"), dao::FieldType::Text } });
    for (const QString &path : paths)
        t.addRow({ path });
    r.setData(t);
    QList<QImage> images;
    const auto m
        = r.layout(report::LayoutOptions { QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 1000 });
    for (int p = 0; p < m->pageCount(); ++p)
        for (const report::PageItem &it : m->pages[size_t(p)].items)
            if (it.object == QLatin1String("picRys") && it.kind == report::ItemKind::Image)
                images << it.image;
    return images;
}

QByteArray written(const char *format)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void metafileDrawn();
    void metafileWorkBounded_data();
    void metafileWorkBounded();
    void fileUnderAnyName();
    void plantedNamesGiveNoPicture_data();
    void plantedNamesGiveNoPicture();
    void chosenThroughALink_data();
    void chosenThroughALink();
    void chosenThroughAChain_data();
    void chosenThroughAChain();
};

void TestPicture::kinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("loads");
    using vpicture::Kind;
    QTest::newRow("BMP") << written("bmp") << int(Kind::Bmp) << true;
    QTest::newRow("PNG") << written("png") << int(Kind::Png) << true;
    QTest::newRow("JPEG") << written("jpeg") << int(Kind::Jpeg) << true;
    QTest::newRow("ICO") << written("ico") << int(Kind::Ico) << true;
    QTest::newRow("GIF") << samples::gifPixel() << int(Kind::Gif) << true;
    QTest::newRow("placeable WMF") << samples::wmfRectangle() << int(Kind::Wmf) << true;
    QTest::newRow("bare WMF header (placeable header cut off)")
        << samples::wmfRectangle().mid(22) << int(Kind::Wmf) << true;
    QTest::newRow("text is no picture")
        << QByteArray("Faktura VAT 1/12/26\r\n") << int(Kind::Unknown) << false;
    QTest::newRow("empty") << QByteArray() << int(Kind::Unknown) << false;
    QTest::newRow("BMP signature, damaged body")
        << QByteArray("BM").append(QByteArray(60, '\x7f')) << int(Kind::Bmp) << false;
    QTest::newRow("WMF signature, damaged body")
        << QByteArray("\xd7\xcd\xc6\x9a", 4).append(QByteArray(40, '\x01')) << int(Kind::Wmf)
        << false;
}

void TestPicture::kinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(bool, loads);
    QCOMPARE(int(vpicture::kindOf(bytes)), kind);
    QCOMPARE(!vpicture::fromData(bytes).isNull(), loads);
}

void TestPicture::metafileWorkBounded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("drawn");
    // 160 bytes that kept libwmf drawing for 11 s: five outlines of a pen as wide as the picture.
    QTest::newRow("five ellipses, pen as wide as the picture")
        << samples::wmfEllipses(2, 0x7FFF, 5) << false;
    QByteArray hugeRecord = samples::wmfRectangle();
    hugeRecord.replace(22 + 12, 4, QByteArray("\x00\x70\x73\x68", 4));
    QTest::newRow("header announcing a record of 3 GB") << hugeRecord << false;
    QTest::newRow("ellipse, pen a twentieth of the picture") << samples::wmfEllipses(200, 10, 1)
                                                             << true;
}

void TestPicture::metafileWorkBounded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, drawn);
    QCOMPARE(vpicture::kindOf(bytes), vpicture::Kind::Wmf);
    QCOMPARE(!vpicture::fromData(bytes).isNull(), drawn);
}

void TestPicture::metafileDrawn()
{
    // A 2:1 red rectangle comes out 2:1, large enough for a logo box, red in the middle.
    const QImage image = vpicture::fromData(samples::wmfRectangle(0x000000FF));
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 512);
    QVERIFY(qAbs(image.width() - 2 * image.height()) <= 4);
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    QCOMPARE(middle.red(), 255);
    QCOMPARE(middle.green(), 0);
    QCOMPARE(middle.blue(), 0);
}

void TestPicture::fileUnderAnyName()
{
    QTemporaryDir dir;
    const QString tmp = dir.filePath(QStringLiteral("~logo.tmp"));
    QFile f(tmp);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(samples::wmfRectangle());
    f.close();
    QVERIFY(!vpicture::fromFile(tmp).isNull());
    const QString jpegAsGif = dir.filePath(QStringLiteral("LOGO.GIF"));
    QFile g(jpegAsGif);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(written("jpeg"));
    g.close();
    QCOMPARE(vpicture::fromFile(jpegAsGif).size(), QSize(40, 20));
    QVERIFY(vpicture::fromFile(dir.filePath(QStringLiteral("brak.bmp"))).isNull());
    QVERIFY(vpicture::fromFile(QString()).isNull());
}

void TestPicture::plantedNamesGiveNoPicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO named foto.jpg") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("link to a picture") << "link";
    QTest::newRow("a picture followed by more than any picture holds") << "long";
}

// Each load runs in a child process under a time and memory limit: before, a FIFO made it wait
// for ever and /dev/zero was read until memory ran out.
void TestPicture::plantedNamesGiveNoPicture()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("zdjecie.jpg"));
    QVERIFY(writeTo(picture, written("jpeg")));
    const QString path = dir.filePath(QStringLiteral("foto.jpg"));
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(name.constData(), 0666) == 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(::symlink("/dev/zero", name.constData()) == 0);
    } else if (kind == QLatin1String("link")) {
        // Planted as another member of a shared folder can: his own link in a folder the group
        // writes. A link of the user's own is his choice, and followed.
        if (::geteuid() != 0)
            QSKIP("another user's link needs root (lchown): not tested here");
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0770) == 0);
        QVERIFY(plantLink(picture, path, true));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(written("png"));
        QVERIFY(f.resize(vpicture::kMaxFileBytes + 1));
    }
    const testsupport::Bounded run
        = testsupport::runBounded([&] { return vpicture::fromFile(path).isNull() ? 1 : 0; });
    QVERIFY2(run.finished, qPrintable(run.why));
    QCOMPARE(run.answer, 1);
    // The picture itself, under its own name, still loads.
    QCOMPARE(vpicture::fromFile(picture).size(), QSize(40, 20));
}

void TestPicture::chosenThroughALink_data()
{
    QTest::addColumn<int>("folderMode"); // of the folder the link lies in
    QTest::addColumn<bool>("othersFolder"); // that folder is another user's (neither root nor his)
    QTest::addColumn<bool>("othersLink"); // the link is another user's
    QTest::addColumn<bool>("shown");
    QTest::newRow("his own link in his own folder") << 0755 << false << false << true;
    QTest::newRow("his own link in the documents folder the group writes")
        << 0770 << false << false << true;
    QTest::newRow("another user's link in a folder only its owner writes")
        << 0755 << false << true << true;
    QTest::newRow("another member's link in the documents folder the group writes")
        << 0770 << false << true << false;
    QTest::newRow("another user's link in a folder everybody writes (sticky)")
        << 01777 << false << true << false;
    QTest::newRow("another user's link in that user's own folder") << 0755 << true << true << false;
}

// A picture's path the user chose or stored leads through a link: shown on screen and printed on
// a product list alike, unless another member of a shared folder may have put the link there.
void TestPicture::chosenThroughALink()
{
    QFETCH(int, folderMode);
    QFETCH(bool, othersFolder);
    QFETCH(bool, othersLink);
    QFETCH(bool, shown);
    if ((othersFolder || othersLink) && ::geteuid() != 0)
        QSKIP("another user's file needs root (lchown): not tested here");
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString picture = dir.filePath(QStringLiteral("zdjecie.png"));
    QVERIFY(writeTo(picture, written("png")));
    const QString folder = dir.filePath(QStringLiteral("dokumenty"));
    const QByteArray folderName = QFile::encodeName(folder);
    QVERIFY(::mkdir(folderName.constData(), 0700) == 0);
    const QString path = folder + QStringLiteral("/produkt.png");
    QVERIFY(plantLink(picture, path, othersLink));
    QVERIFY(::chmod(folderName.constData(), mode_t(folderMode)) == 0);
    if (othersFolder)
        QVERIFY(::chown(folderName.constData(), kOtherUser, kOtherUser) == 0);

    QCOMPARE(vpicture::fromFile(path).size(), shown ? QSize(40, 20) : QSize(0, 0));
    // Printed as shown: a product without its picture beside one with it.
    const QList<QImage> images = printed({ path, picture });
    QCOMPARE(images.size(), shown ? 2 : 1);
    QCOMPARE(images.first().pixelColor(0, 0), QColor(0, 0, 255));
    // The program's own work files are never read through a link, whoever made it.
    QVERIFY(vpicture::fromFile(path, vfiles::Links::Refuse).isNull());
}

void TestPicture::chosenThroughAChain_data()
{
    // Links made in order, "name -> target": "!" before the name hands the link to another user;
    // "@" in a target is the test's folder. The picture lies in prywatny (0700, mode 0600), the
    // group writes wspolny (02775), the user alone writes moje; the name chosen is
    // moje/produkt.png.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("shown");
    QTest::newRow("his own link to another member's link in the group's folder")
        << QStringList { "!wspolny/cudzy.png -> @/prywatny/zdjecie.png",
               "moje/produkt.png -> @/wspolny/cudzy.png" }
        << false;
    QTest::newRow("the same with targets read from each link's own folder")
        << QStringList { "!wspolny/cudzy.png -> ../prywatny/zdjecie.png",
               "moje/produkt.png -> ../wspolny/cudzy.png" }
        << false;
    QTest::newRow("his own link through another member's folder link")
        << QStringList { "!wspolny/skrot -> ../prywatny",
               "moje/produkt.png -> ../wspolny/skrot/zdjecie.png" }
        << false;
    QTest::newRow("his own links all the way, one in the group's folder")
        << QStringList { "wspolny/moj.png -> ../prywatny/zdjecie.png",
               "moje/produkt.png -> ../wspolny/moj.png" }
        << true;
    QTest::newRow("his own link through his own folder link")
        << QStringList { "moje/skrot -> @/prywatny", "moje/produkt.png -> skrot/zdjecie.png" }
        << true;
    QTest::newRow("another user's link in the folder only he writes, to his own link")
        << QStringList { "wspolny/moj.png -> ../prywatny/zdjecie.png",
               "!moje/obcy.png -> ../wspolny/moj.png", "moje/produkt.png -> obcy.png" }
        << true;
    QTest::newRow("a loop of his own links")
        << QStringList { "moje/produkt.png -> petla.png", "moje/petla.png -> produkt.png" }
        << false;
}

// From the link at the last step of a picture's path onward, every link met (the one a link leads
// to, a folder of its target) must be one nobody else could have placed: before, only the first
// link was looked at, and the user's own link to another member's link showed that member
// whatever private picture of the user's it led to.
void TestPicture::chosenThroughAChain()
{
    QFETCH(QStringList, links);
    QFETCH(bool, shown);
    const bool othersLink = links.join(QLatin1Char(' ')).contains(QLatin1Char('!'));
    if (othersLink && ::geteuid() != 0)
        QSKIP("another user's link needs root (lchown): not tested here");
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    for (const auto &[folder, mode] :
        { std::pair { "prywatny", 0700 }, { "wspolny", 02775 }, { "moje", 0755 } }) {
        const QByteArray name = QFile::encodeName(dir.filePath(QString::fromLatin1(folder)));
        QVERIFY(::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), mode) == 0);
    }
    const QString picture = dir.filePath(QStringLiteral("prywatny/zdjecie.png"));
    QVERIFY(writeTo(picture, written("png")));
    QVERIFY(::chmod(QFile::encodeName(picture).constData(), 0600) == 0);
    for (QString link : links) {
        const bool others = link.startsWith(QLatin1Char('!'));
        const QStringList parts = link.remove(QLatin1Char('!')).split(QStringLiteral(" -> "));
        QVERIFY(plantLink(QString(parts[1]).replace(QLatin1Char('@'), dir.path()),
            dir.filePath(parts[0]), others));
    }
    const QString path = dir.filePath(QStringLiteral("moje/produkt.png"));
    QCOMPARE(vpicture::fromFile(path).size(), shown ? QSize(40, 20) : QSize(0, 0));
}

QTEST_MAIN(TestPicture)
#include "test_picture.moc"
