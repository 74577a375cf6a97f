// The picture loader: every kind known from its bytes (also under a wrong name), metafiles drawn
// through libwmf, and what is no picture, or a metafile asking for more work than a picture may
// take, refused with a null image; so is what another user may plant under a picture's name in a
// shared folder (a FIFO, a link, a file longer than any picture), without waiting or reading
// without end.

#include "platform/picture/picture.h"
#include "platform/picture/samples.h"
#include "support/bounded.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    {
        QFile f(picture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(written("jpeg"));
    }
    const QString path = dir.filePath(QStringLiteral("foto.jpg"));
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(name.constData(), 0666) == 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(::symlink("/dev/zero", name.constData()) == 0);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(::symlink(QFile::encodeName(picture).constData(), name.constData()) == 0);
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

QTEST_GUILESS_MAIN(TestPicture)
#include "test_picture.moc"
