// The SANE layer on SANE's own `test` backend: the device list, images of every frame kind the
// layer turns into a BMP, SANE's and the file system's failures mapped onto the result codes, and
// the conversions to GIF (exact greys, quantised colour) and JPEG, which never replace a file nor
// read a FIFO or a link; the work files of a scan, locked while it lives and removed once nobody
// holds them, written through their own descriptor whatever another user puts under their name.

#include "platform/scan/convert.h"
#include "platform/scan/sanetest.h"
#include "platform/scan/scanner.h"
#include "platform/scan/workfiles.h"
#include "support/bounded.h"
#include "support/testsupport.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vscan;

namespace {

QImage load(const QString &path)
{
    QImageReader reader(path);
    return reader.read();
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Every grey from 0 to 255, one per pixel, as a 16 x 16 grey BMP.
QString greyRamp(const QString &folder)
{
    QImage image(16, 16, QImage::Format_Grayscale8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.scanLine(y)[x] = uchar(16 * y + x);
    const QString path = folder + QStringLiteral("/ramp.bmp");
    image.save(path, "bmp");
    return path;
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT

private slots:
    void devices_data();
    void devices();
    void frameKinds_data();
    void frameKinds();
    void failures_data();
    void failures();
    void deviceChoiceAndCancel();
    void gifKeepsGreysAndQuantisesColour();
    void conversionsNeverReplaceAndCleanUp();
    void conversionsReadNoPlantedName_data();
    void conversionsReadNoPlantedName();
    void workFilesOfAKilledScanRemoved();
    void swappedWorkFileFailsTheScan_data();
    void swappedWorkFileFailsTheScan();
};

void TestScan::devices_data()
{
    QTest::addColumn<bool>("backend");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("the test backend: its two devices")
        << true << QStringList { "test:0", "test:1" };
    QTest::newRow("no backend configured: SANE runs, no device") << false << QStringList();
}

void TestScan::devices()
{
    QFETCH(bool, backend);
    QFETCH(QStringList, names);
    testsupport::ScratchDir scratch;
    sanetest::Config config({}, backend);
    const DeviceList list = listDevices();
    QVERIFY(list.available);
    QStringList found;
    for (const Device &d : list.devices)
        found << d.name;
    QCOMPARE(found, names);
    if (backend)
        QVERIFY(list.devices.first().label().endsWith(QStringLiteral("(test:0)")));

    const std::shared_ptr<WorkFiles> work = WorkFiles::reserve(scratch.path());
    const ScanResult r = scanToBmp(QString(), *work);
    QCOMPARE(r.code, backend ? kScanOk : kNoDevice);
    QCOMPARE(sizeOf(work->bmpPath()) > 0, backend);
}

void TestScan::frameKinds_data()
{
    QTest::addColumn<QStringList>("conf");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<int>("pixel"); // the expected grey of every pixel, -1: a pattern
    QTest::newRow("8-bit grey pattern") << QStringList() << true << -1;
    QTest::newRow("line art: a set bit is black")
        << QStringList { "depth 1", "test-picture \"Solid black\"" } << true << 0;
    QTest::newRow("16-bit grey: the high byte")
        << QStringList { "depth 16", "test-picture \"Solid white\"" } << true << 255;
    QTest::newRow("colour, one pass") << QStringList { "mode Color" } << false << -1;
    QTest::newRow("colour, three passes")
        << QStringList { "mode Color", "three-pass true" } << false << -1;
    QTest::newRow("colour, 16 bits, white")
        << QStringList { "mode Color", "depth 16", "test-picture \"Solid white\"" } << false << 255;
}

void TestScan::frameKinds()
{
    QFETCH(QStringList, conf);
    QFETCH(bool, grey);
    QFETCH(int, pixel);
    testsupport::ScratchDir scratch;
    sanetest::Config config(conf);
    const std::shared_ptr<WorkFiles> work = WorkFiles::reserve(scratch.path());
    const ScanResult r = scanToBmp(QStringLiteral("test:0"), *work);
    QCOMPARE(r.code, kScanOk);
    QCOMPARE(r.device, QStringLiteral("test:0"));

    const QImage image = load(work->bmpPath());
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 15 && image.height() >= 5);
    QCOMPARE(image.depth() == 8, grey); // grey scans are 8-bit BMPs
    if (pixel >= 0) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y) & 0xffffffu, qRgb(pixel, pixel, pixel) & 0xffffffu);
    } else {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours << image.pixel(x, y);
        QVERIFY(colours.size() > 2);
    }
}

void TestScan::failures_data()
{
    QTest::addColumn<QStringList>("conf");
    QTest::addColumn<QString>("folder"); // under the scratch folder
    QTest::addColumn<bool>("full"); // the disk fills up
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail"); // SANE's status in Polish; empty: not compared
    QTest::newRow("the device reports an I/O error")
        << QStringList { "read-status-code \"SANE_STATUS_IO_ERROR\"" } << "" << false
        << kAcquireFailed << "Błąd wejścia/wyjścia urządzenia";
    QTest::newRow("the device runs out of memory")
        << QStringList { "read-status-code \"SANE_STATUS_NO_MEM\"" } << "" << false << kImageError
        << "Brak pamięci";
    QTest::newRow("the document feeder jams")
        << QStringList { "read-status-code \"SANE_STATUS_JAMMED\"" } << "" << false
        << kAcquireFailed << "Dokument zaciął się w podajniku";
    QTest::newRow("a folder that does not exist")
        << QStringList() << "brak" << false << kFileOpenError << "";
    // 157 x 79 pixels of colour: past the 16 KiB a full disk lets through.
    QTest::newRow("a full disk") << QStringList { "mode Color", "resolution 200" } << "" << true
                                 << kWriteError << "";
}

// Nothing of a failed scan passes for a scan: its work file stays empty.
void TestScan::failures()
{
    QFETCH(QStringList, conf);
    QFETCH(QString, folder);
    QFETCH(bool, full);
    QFETCH(int, code);
    QFETCH(QString, detail);
    testsupport::ScratchDir scratch;
    sanetest::Config config(conf);
    const std::shared_ptr<WorkFiles> work = WorkFiles::reserve(scratch.file(folder));
    testsupport::FullDisk disk;
    if (full)
        disk.set();
    const ScanResult r = scanToBmp(QString(), *work);
    disk.lift();
    QCOMPARE(r.code, code);
    if (!detail.isEmpty())
        QCOMPARE(r.detail, detail);
    QVERIFY(!resultText(code).isEmpty());
    QCOMPARE(sizeOf(work->bmpPath()), 0);
}

void TestScan::deviceChoiceAndCancel()
{
    testsupport::ScratchDir scratch;
    sanetest::Config config;
    const std::shared_ptr<WorkFiles> work = WorkFiles::reserve(scratch.path());
    QCOMPARE(scanToBmp(QStringLiteral("test:1"), *work).device, QStringLiteral("test:1"));
    // A device that is gone: the first one listed.
    QCOMPARE(scanToBmp(QStringLiteral("hp:usb:9"), *work).device, QStringLiteral("test:0"));

    const std::shared_ptr<WorkFiles> other = WorkFiles::reserve(scratch.path());
    ScanCancel cancelled;
    cancelled.cancel();
    const ScanResult stopped = scanToBmp(QString(), *other, &cancelled);
    QCOMPARE(stopped.code, kAcquireFailed);
    QCOMPARE(stopped.detail, QStringLiteral("Operacja została anulowana"));
    QCOMPARE(sizeOf(other->bmpPath()), 0);

    QCOMPARE(resultText(kAcquireFailed),
        QStringLiteral("Acquire failed OR user cancelled File Save dialog"));
    QCOMPARE(resultText(kFileOpenError),
        QStringLiteral("File open error (invalid path or name, or access denied)"));
    QCOMPARE(resultText(kImageError),
        QStringLiteral("(Weird) unable to lock DIB - probably an invalid handle."));
    QCOMPARE(resultText(kWriteError),
        QStringLiteral("Writing BMP data failed, possibly output device is full."));
    QCOMPARE(resultText(-5), QString());
}

void TestScan::gifKeepsGreysAndQuantisesColour()
{
    testsupport::ScratchDir scratch;
    const QString ramp = greyRamp(scratch.path());
    QVERIFY(bmpToGif(ramp, scratch.file("ramp.gif")));
    const QImage gif = load(scratch.file("ramp.gif"));
    QCOMPARE(gif.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(qGray(gif.pixel(x, y)), 16 * y + x);

    // 4096 colours: quantised to a palette of at most 256, still close to the original.
    QImage colour(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            colour.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    colour.save(scratch.file("colour.bmp"), "bmp");
    QString error;
    QVERIFY2(bmpToGif(scratch.file("colour.bmp"), scratch.file("colour.gif"), &error),
        qPrintable(error));
    const QImage quantised = load(scratch.file("colour.gif"));
    QCOMPARE(quantised.size(), QSize(64, 64));
    QVERIFY(quantised.colorCount() <= 256);
    QVERIFY(qAbs(qRed(quantised.pixel(63, 0)) - 252) < 24);
    QVERIFY(qAbs(qGreen(quantised.pixel(0, 63)) - 252) < 24);

    QVERIFY(bmpToJpeg(ramp, scratch.file("ramp.jpg"), 70));
    const QImage jpeg = load(scratch.file("ramp.jpg"));
    QCOMPARE(jpeg.size(), QSize(16, 16));
    QCOMPARE(QImageReader(scratch.file("ramp.jpg")).format(), QByteArray("jpeg"));
}

void TestScan::conversionsNeverReplaceAndCleanUp()
{
    testsupport::ScratchDir scratch;
    const QString ramp = greyRamp(scratch.path());
    QVERIFY(writeFile(scratch.file("saved.gif"), "saved gif"));
    QVERIFY(writeFile(scratch.file("saved.jpg"), "saved jpg"));
    QVERIFY(!bmpToGif(ramp, scratch.file("saved.gif")));
    QVERIFY(!bmpToJpeg(ramp, scratch.file("saved.jpg"), 70));
    QCOMPARE(bytes(scratch.file("saved.gif")), QByteArray("saved gif"));
    QCOMPARE(bytes(scratch.file("saved.jpg")), QByteArray("saved jpg"));

    // A file that is no picture: nothing written.
    QVERIFY(writeFile(scratch.file("bad.bmp"), "BM not really"));
    QString error;
    QVERIFY(!bmpToGif(scratch.file("bad.bmp"), scratch.file("bad.gif"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!bmpToJpeg(scratch.file("bad.bmp"), scratch.file("bad.jpg"), 70));
    QVERIFY(!bmpToGif(scratch.file("missing.bmp"), scratch.file("missing.gif")));
    QVERIFY(!QFile::exists(scratch.file("bad.gif")));
    QVERIFY(!QFile::exists(scratch.file("bad.jpg")));
    QVERIFY(!QFile::exists(scratch.file("missing.gif")));
}

void TestScan::conversionsReadNoPlantedName_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO named like the scan") << true;
    QTest::newRow("link to a scan") << false;
}

// The conversions run in a child process under a time limit: before, a FIFO made them wait for
// ever, and a link was followed.
void TestScan::conversionsReadNoPlantedName()
{
    QFETCH(bool, fifo);
    testsupport::ScratchDir scratch;
    const QString ramp = greyRamp(scratch.path());
    const QString bmp = scratch.file("skan.bmp");
    const QByteArray name = QFile::encodeName(bmp);
    if (fifo)
        QVERIFY(::mkfifo(name.constData(), 0666) == 0);
    else
        QVERIFY(::symlink(QFile::encodeName(ramp).constData(), name.constData()) == 0);
    const testsupport::Bounded run = testsupport::runBounded([&] {
        return (bmpToGif(bmp, scratch.file("skan.gif")) ? 1 : 0)
            + (bmpToJpeg(bmp, scratch.file("skan.jpg"), 70) ? 2 : 0);
    });
    QVERIFY2(run.finished, qPrintable(run.why));
    QCOMPARE(run.answer, 0);
    QVERIFY(!QFileInfo::exists(scratch.file("skan.gif")));
    QVERIFY(!QFileInfo::exists(scratch.file("skan.jpg")));
}

// Another workstation's program scanning into the shared folder is a second process holding its
// ".bmp" locked; killed, it leaves its files unlocked. A scan of this process holds its own, and a
// scan of an earlier version (no lock) or a preview whose ".bmp" is gone is left behind for good.
void TestScan::workFilesOfAKilledScanRemoved()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const auto file = [&](const char *name) { return folder + QLatin1Char('/') + name; };
    const auto files = [&] {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    for (const char *name : { ".skan.Stacja02.gif", ".skan.Dawny001.bmp", ".skan.Dawny001.jpg",
             ".skan.Podglad1.gif", "klient.jpg", ".skan.inny.bmp" })
        QVERIFY(writeFile(file(name), "obraz"));

    // The other station's scan: its ".bmp" created and locked by a process of its own.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const QByteArray held = QFile::encodeName(file(".skan.Stacja02.bmp"));
    const pid_t station = ::fork();
    QVERIFY(station >= 0);
    if (station == 0) {
        const int fd = ::open(held.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        const char ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(ok, '1');

    std::shared_ptr<WorkFiles> own = WorkFiles::reserve(folder);
    QVERIFY(own->locked());
    QVERIFY(QFile::exists(own->base() + QStringLiteral(".bmp")));
    QVERIFY(writeFile(own->base() + QStringLiteral(".gif"), "podgląd"));
    const QString ownName = QFileInfo(own->base()).fileName();

    // The earlier version's scan and the lone preview go; the running scans and the rest stay.
    QCOMPARE(removeLeftWork(folder), 3);
    QStringList expected = { ".skan.Stacja02.bmp", ".skan.Stacja02.gif", ".skan.inny.bmp",
        "klient.jpg", ownName + ".bmp", ownName + ".gif" };
    expected.sort();
    QCOMPARE(files(), expected);
    QCOMPARE(removeLeftWork(folder), 0);

    // The station is killed mid-scan: the next look removes its files.
    ::kill(station, SIGKILL);
    QCOMPARE(::waitpid(station, nullptr, 0), station);
    QCOMPARE(removeLeftWork(folder), 2);
    expected = QStringList { ".skan.inny.bmp", "klient.jpg", ownName + ".bmp", ownName + ".gif" };
    expected.sort();
    QCOMPARE(files(), expected);

    // A scan that ends removes its own files.
    own.reset();
    QCOMPARE(files(), (QStringList { ".skan.inny.bmp", "klient.jpg" }));
}

void TestScan::swappedWorkFileFailsTheScan_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("link to her private file") << "link";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("her own file put in its place") << "file";
}

// Another member of the folder's group puts something of hers under the ".bmp"'s name while the
// device scans: the scan fails naming the file, her file and what she put there stay as they
// were, and the scan's own image never reaches them.
void TestScan::swappedWorkFileFailsTheScan()
{
    QFETCH(QString, planted);
    testsupport::ScratchDir scratch;
    sanetest::Config config;
    const QString hers = scratch.file("jej.txt");
    QVERIFY(writeFile(hers, "prywatne"));
    QVERIFY(::chmod(QFile::encodeName(hers).constData(), 0600) == 0);
    std::shared_ptr<WorkFiles> work = WorkFiles::reserve(scratch.path());
    const QString bmp = work->bmpPath();
    const QByteArray name = QFile::encodeName(bmp);
    setSessionHook([&] {
        QFile::remove(bmp);
        if (planted == QLatin1String("link"))
            (void)::symlink(QFile::encodeName(hers).constData(), name.constData());
        else if (planted == QLatin1String("fifo"))
            (void)::mkfifo(name.constData(), 0666);
        else
            (void)::link(QFile::encodeName(hers).constData(), name.constData());
    });
    const ScanResult r = scanToBmp(QString(), *work);
    setSessionHook({});
    QCOMPARE(r.code, kFileOpenError);
    QVERIFY2(r.detail.contains(bmp), qPrintable(r.detail));
    // The scan's own file, read through its descriptor, holds the image all the same.
    QVERIFY(bmpToGif(work->bmp(), scratch.file("podglad.gif")));
    work.reset();
    QCOMPARE(bytes(hers), QByteArray("prywatne"));
    struct stat st = {};
    QVERIFY(::lstat(name.constData(), &st) == 0);
    QCOMPARE(S_ISLNK(st.st_mode), planted == QLatin1String("link"));
    QCOMPARE(S_ISFIFO(st.st_mode), planted == QLatin1String("fifo"));
}

QTEST_GUILESS_MAIN(TestScan)
#include "test_scan.moc"
