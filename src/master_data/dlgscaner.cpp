#include "master_data/dlgscaner.h"

#include "core/errorreport.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "platform/files/sharedfile.h"
#include "platform/picture/picture.h"
#include "platform/scan/convert.h"
#include "platform/scan/scanner.h"
#include "platform/scan/workfiles.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QShortcut>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFormatSkanu = QStringLiteral("Format skanu");
// How long "Źródło" waits for the device list before it shows its waiting window.
constexpr unsigned long kListingQuietMs = 1000;
const QString kZrodloSkanu = QStringLiteral("Zrodlo skanu");
const QString kProcedure = QStringLiteral("SkanujDoPliku: ");

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// A failure of this dialog's own steps, reported under the procedure's name with its reason.
void report(const QString &name, qint32 number, const QString &reason)
{
    ErrorSet(number, QStringLiteral("Skaner"), reason);
    ErrorReport(name);
}

// Scans whose dialog went before the device stopped (it did not answer the cancel): each ends on
// its own, its files removed by its worker, and is deleted once it has. Kept here so that a
// device that never answers costs a thread, never the window.
QSet<QThread *> &leftScans()
{
    static QSet<QThread *> scans;
    return scans;
}

void leaveRunning(QThread *worker)
{
    leftScans().insert(worker);
    QObject::connect(worker, &QThread::finished, worker, [worker] {
        leftScans().remove(worker);
        worker->deleteLater();
    });
    if (worker->wait(0)) {
        // Ended before the connection: nobody else would delete it.
        leftScans().remove(worker);
        delete worker;
    }
}

void removeFile(const QString &path)
{
    QFile file(path);
    if (!file.remove())
        throw std::runtime_error((QStringLiteral("Nie można usunąć pliku ") + path
            + QStringLiteral(": ") + file.errorString())
                                     .toStdString());
}

} // namespace

namespace skan {

QString proposedName(qint32 indrsp, const QString &numer, int attachments)
{
    QString name = QStringLiteral("sp") + QString::number(indrsp) + QLatin1Char('_') + numer
        + QStringLiteral("_s") + QString::number(attachments + 1);
    for (const QChar c : { QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('*') })
        name.replace(c, QLatin1Char('-'));
    return name;
}

QString safeName(const QString &name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return safe;
}

QString basePath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool savedScan(const QString &base)
{
    return QFile::exists(base + QStringLiteral(".jpg"))
        || QFile::exists(base + QStringLiteral(".gif"));
}

bool nameTaken(const QString &base)
{
    return QFile::exists(base + QStringLiteral(".bmp")) || savedScan(base);
}

Target chooseName(const QString &folder, const QString &name, const std::function<int()> &draw)
{
    if (!nameTaken(basePath(folder, name)))
        return Target { name, false };
    auto candidate = [&](int n) -> std::optional<Target> {
        const QString c = name + QStringLiteral("_#") + QString::number(n);
        const QString base = basePath(folder, c);
        if (!nameTaken(base))
            return Target { c, false };
        if (!savedScan(base))
            return Target { c, true };
        return std::nullopt;
    };
    QSet<int> saved;
    // Random draws first; a draw function that keeps repeating itself cannot hold the loop.
    for (int attempt = 0; attempt < 1000 && saved.size() < 100; ++attempt) {
        const int n = draw();
        if (n < 0 || n > 99 || saved.contains(n))
            continue;
        if (const auto t = candidate(n))
            return *t;
        saved.insert(n);
    }
    for (int n = 0;; ++n) {
        if (n <= 99 && saved.contains(n))
            continue;
        if (const auto t = candidate(n))
            return *t;
    }
}

QString place(const QString &work, const QString &folder, QString &name, const QString &ext,
    const std::function<int()> &draw, QString *reason)
{
    const QByteArray from = QFile::encodeName(work);
    // The work file was its user's alone; the saved scan is left in the folder for the others,
    // with the mode any new file of the user gets there, whatever its format. A share mounted
    // with a fixed owner refuses the change and gives every file its own mode: the scan is kept.
    const int fd = vfiles::openRegular(work);
    if (fd < 0) {
        if (reason)
            *reason = work + QStringLiteral(": ") + vfiles::failureText(errno);
        return {};
    }
    (void)vfiles::changeMode(fd, vfiles::newFileMode());
    ::close(fd);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // A name is another scan's when any of its files exists, whatever the format.
        if (nameTaken(basePath(folder, name))) {
            name = chooseName(folder, name, draw).name;
            continue;
        }
        const QString target = basePath(folder, name) + ext;
        const QByteArray to = QFile::encodeName(target);
        int rc = ::link(from.constData(), to.constData());
        if (rc != 0 && errno != EEXIST)
            // A file system without hard links: a rename that refuses an existing target.
            rc = ::renameat2(
                AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc == 0) {
            QFile::remove(work);
            return target;
        }
        if (errno != EEXIST) {
            if (reason)
                *reason
                    = target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        // Another scan took the name meanwhile: the next free one.
        name = chooseName(folder, name, draw).name;
    }
    if (reason)
        *reason = basePath(folder, name) + ext;
    return {};
}

QString scanFolder(const QString &folderDokumenty)
{
    if (!folderDokumenty.isEmpty())
        return folderDokumenty;
    const QString temp = qEnvironmentVariable("TEMP");
    if (!temp.isEmpty())
        return temp;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return data;
}

} // namespace skan

dlgScaner::dlgScaner(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgScaner"));
    setWindowTitle(QStringLiteral("Skanowany dokument (podgląd)"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    imgScan = new QLabel(this);
    imgScan->setObjectName(QStringLiteral("imgScan"));
    imgScan->setFrameShape(QFrame::Box);
    imgScan->setScaledContents(true);
    imgScan->setFixedSize(360, 460);
    lblNazwaPlik = new QLabel(QStringLiteral("Nazwa pliku"), this);
    lblNazwaPlik->setObjectName(QStringLiteral("lblNazwaPlik"));
    txtNazwaPlik = new QLineEdit(this);
    txtNazwaPlik->setObjectName(QStringLiteral("txtNazwaPlik"));
    lblNazwaPlik->setBuddy(txtNazwaPlik);
    cmdSkanuj = button(QStringLiteral("cmdSkanuj"), QStringLiteral("Skanuj"), this);
    fraFormat = new QGroupBox(QStringLiteral("w formacie"), this);
    fraFormat->setObjectName(QStringLiteral("fraFormat"));
    rbjpg = new QRadioButton(QStringLiteral("JPG"), fraFormat);
    rbjpg->setObjectName(QStringLiteral("rbjpg"));
    rbGIF = new QRadioButton(QStringLiteral("GIF"), fraFormat);
    rbGIF->setObjectName(QStringLiteral("rbGIF"));
    auto *formats = new QVBoxLayout(fraFormat);
    formats->addWidget(rbjpg);
    formats->addWidget(rbGIF);
    cmbZapisz = button(QStringLiteral("cmbZapisz"), QStringLiteral("Zapisz"), this);
    cmbZapisz->setEnabled(false);
    cmdAnuluj = button(QStringLiteral("cmdAnuluj"), QStringLiteral("Anuluj"), this);
    cmdZrodlo = button(QStringLiteral("cmdZrodlo"), QStringLiteral("Źródło"), this);

    auto *side = new QVBoxLayout;
    side->addWidget(lblNazwaPlik);
    side->addWidget(txtNazwaPlik);
    side->addWidget(cmdSkanuj);
    side->addWidget(fraFormat);
    side->addWidget(cmbZapisz);
    side->addWidget(cmdAnuluj);
    side->addStretch();
    side->addWidget(cmdZrodlo);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(imgScan);
    layout->addLayout(side);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSkanuj, &QPushButton::clicked, this, &dlgScaner::cmdSkanuj_Click);
    connect(cmbZapisz, &QPushButton::clicked, this, &dlgScaner::cmbZapisz_Click);
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgScaner::cmdAnuluj_Click);
    connect(cmdZrodlo, &QPushButton::clicked, this, &dlgScaner::cmdZrodlo_Click);
    // Ctrl+Enter saves, as the main button of every window does, only while Zapisz is enabled.
    for (const QKeySequence &key :
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) })
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            if (cmbZapisz->isEnabled())
                cmbZapisz_Click();
        });

    m_draw = [] { return int(QRandomGenerator::global()->bounded(100)); };
    m_folder = skan::scanFolder(RegSettings().FolderDokumenty);
    // What scans of killed programs left in the (shared) folder: nobody holds their lock.
    vscan::removeLeftWork(m_folder);
    PointerDefault();
    QString format = QStringLiteral("jpg");
    Trapped(QStringLiteral("dlgScaner:Form_Load"),
        [&] { format = RegRead(RegSettings().ProgramKey, kFormatSkanu, QStringLiteral("jpg")); });
    if (format == QLatin1String("jpg"))
        rbjpg->setChecked(true);
    else
        rbGIF->setChecked(true);
}

dlgScaner::~dlgScaner()
{
    if (m_worker) {
        // The opener went away mid-scan: stop the device and let the scan end on its own.
        m_cancel->cancel();
        abandonScan();
    }
    dropScan();
    const QString format = rbjpg->isChecked() ? QStringLiteral("jpg") : QStringLiteral("gif");
    Trapped(QStringLiteral("dlgScaner:Form_Unload"),
        [&] { RegSave(RegSettings().ProgramKey, kFormatSkanu, format); });
}

int dlgScaner::scansLeftRunning()
{
    return int(leftScans().size());
}

void dlgScaner::setBusy(bool busy)
{
    cmdSkanuj->setEnabled(!busy);
    // Anuluj stops a running scan.
    cmdAnuluj->setEnabled(true);
    cmdZrodlo->setEnabled(!busy);
    txtNazwaPlik->setEnabled(!busy);
    cmbZapisz->setEnabled(!busy && m_work);
}

bool dlgScaner::stopScan(bool close)
{
    if (!scanning())
        return false;
    if (m_stopping) {
        // Asked again while the device does not answer: the dialog goes, the scan ends alone.
        abandonScan();
        return false;
    }
    m_stopping = true;
    m_closeAfterScan = close;
    m_cancel->cancel();
    return true;
}

void dlgScaner::abandonScan()
{
    QThread *worker = m_worker;
    m_worker = nullptr;
    m_stopping = false;
    m_closeAfterScan = false;
    if (worker) {
        disconnect(worker, nullptr, this, nullptr);
        leaveRunning(worker);
    }
    setBusy(false);
    PointerDefault();
}

void dlgScaner::noDriver()
{
    PointerDefault();
    vui::msgBox(
        QStringLiteral("Program nie znalazł zainstalowanych sterowników typu SANE. Zainstaluj "
                       "sterowniki i spróbuj ponownie."),
        vui::Buttons::Ok, vui::Icon::Critical, vui::Answer::NoAnswer, QString(), this);
}

void dlgScaner::cmdSkanuj_Click()
{
    if (scanning())
        return;
    // A scan left running over a device that stopped answering holds SANE: said at once, never
    // waited for.
    if (vscan::sessionBusy()) {
        scannerBusy();
        return;
    }
    QString base;
    skan::Target target;
    const bool ready = Trapped(kProcedure, [&] {
        PointerHourglass();
        txtNazwaPlik->setText(skan::safeName(txtNazwaPlik->text()));
        target = skan::chooseName(m_folder, txtNazwaPlik->text(), m_draw);
        txtNazwaPlik->setText(target.name);
        base = skan::basePath(m_folder, target.name);
        if (target.replacesBmp) {
            PointerDefault();
            const vui::Answer a = vui::msgBox(QStringLiteral("Plik tymczasowy o nazwie ") + base
                    + QStringLiteral(".bmp istnieje na dysku. Zastapić istniejący plik?"),
                vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::NoAnswer, QString(), this);
            if (a != vui::Answer::Yes) {
                base.clear();
                return;
            }
            PointerHourglass();
        }
    });
    if (!ready || base.isEmpty()) {
        PointerDefault();
        return;
    }
    // The scan is written under a name of its own and gets the chosen name when it is saved: a
    // name free now may be taken by another workstation's scan by then.
    dropScan();
    m_name = target.name;
    m_replacesBmp = target.replacesBmp;
    SkanujDoPliku(vscan::WorkFiles::reserve(m_folder));
}

void dlgScaner::dropScan()
{
    if (!m_work)
        return;
    m_work.reset(); // its files go with it
    imgScan->clear();
    cmbZapisz->setEnabled(false);
}

QString dlgScaner::scanBase() const
{
    return m_work ? m_work->base() : QString();
}

void dlgScaner::SkanujDoPliku(std::shared_ptr<vscan::WorkFiles> work)
{
    const QString base = work->base();
    QString device;
    Trapped(kProcedure,
        [&] { device = RegKeyValueQuery(RegSettings().ProgramKey, kZrodloSkanu).toString(); });

    struct Outcome {
        vscan::ScanResult result;
        bool previewOk = false;
        std::shared_ptr<vscan::WorkFiles> work; // the files of a scan previewed
    };
    auto outcome = std::make_shared<Outcome>();
    m_cancel = std::make_shared<vscan::ScanCancel>();
    m_stopping = false;
    m_closeAfterScan = false;
    auto cancel = m_cancel;
    // The scan and its preview run off the GUI thread: a scanner may take a minute. Nothing in
    // it touches the dialog, which may be gone when it ends. The work files stay locked while
    // either the worker or the dialog holds them.
    QThread *worker = QThread::create([outcome, cancel, device, base, work]() mutable {
        outcome->result = vscan::scanToBmp(device, *work, cancel.get(), false);
        if (outcome->result.code == vscan::kScanOk && !cancel->cancelled())
            outcome->previewOk = vscan::bmpToGif(
                work->bmp(), base + QStringLiteral(".gif"), &outcome->result.detail);
        if (cancel->cancelled()) {
            outcome->result = vscan::ScanResult { vscan::kAcquireFailed, vscan::cancelledText(),
                outcome->result.device };
            outcome->previewOk = false;
        }
        // A scan stopped or failed leaves nothing behind: its files are its own.
        if (outcome->previewOk)
            outcome->work = std::move(work);
        work.reset();
    });
    m_worker = worker;
    connect(worker, &QThread::finished, this, [this, worker, outcome] {
        if (m_worker.data() != worker)
            return; // given up meanwhile: the worker is no longer this dialog's
        m_worker = nullptr;
        worker->deleteLater();
        scanEnded(outcome->result, outcome->previewOk, std::move(outcome->work));
    });
    setBusy(true);
    worker->start();
}

void dlgScaner::scanEnded(
    const vscan::ScanResult &result, bool previewOk, std::shared_ptr<vscan::WorkFiles> work)
{
    const bool closeAfter = m_closeAfterScan;
    m_stopping = false;
    m_closeAfterScan = false;
    setBusy(false);
    if (result.code == vscan::kBusy) {
        scannerBusy();
        emit scanFinished();
        return;
    }
    if (result.code == vscan::kNoDevice) {
        noDriver();
        emit scanFinished();
        return;
    }
    if (result.code != vscan::kScanOk) {
        // A cancel is reported as the scanner's own cancel always was: code -1.
        PointerDefault();
        const QPointer<dlgScaner> self(this);
        report(kProcedure + vscan::resultText(result.code), result.code, result.detail);
        if (!self)
            return;
        emit scanFinished();
        if (closeAfter) {
            plik_skan.clear();
            QDialog::reject();
        }
        return;
    }
    raise();
    activateWindow();
    if (!previewOk) {
        PointerDefault();
        report(kProcedure + QStringLiteral("Błąd konwersji pliku bmp na gif"), 0, result.detail);
        emit scanFinished();
        return;
    }
    imgScan->setPixmap(QPixmap::fromImage(
        vpicture::fromFile(work->base() + QStringLiteral(".gif"), vfiles::Links::Refuse)));
    m_work = std::move(work);
    cmbZapisz->setEnabled(true);
    PointerDefault();
    emit scanFinished();
}

void dlgScaner::cmbZapisz_Click()
{
    if (scanning() || !m_work)
        return;
    const QString base = m_work->base();
    const bool jpg = rbjpg->isChecked();
    QString result;
    bool converted = true;
    const bool done = Trapped(kProcedure, [&] {
        PointerHourglass();
        const QString ext = jpg ? QStringLiteral(".jpg") : QStringLiteral(".gif");
        if (jpg) {
            QString reason;
            if (!vscan::bmpToJpeg(m_work->bmp(), base + QStringLiteral(".jpg"), 70, &reason)) {
                converted = false;
                PointerDefault();
                report(kProcedure + QStringLiteral("Błąd konwersji pliku bmp na jpg"), 0, reason);
                return;
            }
        }
        // The earlier scan's file the user agreed to replace.
        if (m_replacesBmp)
            QFile::remove(skan::basePath(m_folder, m_name) + QStringLiteral(".bmp"));
        QString name = m_name;
        QString reason;
        result = skan::place(base + ext, m_folder, name, ext, m_draw, &reason);
        if (result.isEmpty()) {
            QFile::remove(base + QStringLiteral(".jpg"));
            converted = false;
            PointerDefault();
            report(kProcedure + QStringLiteral("Nie można zapisać pliku skanu"), 0, reason);
            return;
        }
        txtNazwaPlik->setText(name);
        // The ".bmp" (the scan's lock) goes last: without it the rest is anybody's to remove.
        // What another user may have put in its place is hers.
        if (jpg)
            removeFile(base + QStringLiteral(".gif"));
        if (m_work->bmpInPlace())
            removeFile(base + QStringLiteral(".bmp"));
        m_work.reset();
    });
    PointerDefault();
    if (!done || !converted)
        return;
    plik_skan = result;
    accept();
}

void dlgScaner::cmdAnuluj_Click()
{
    reject();
}

void dlgScaner::reject()
{
    // Anuluj and Esc stop a running scan; the dialog stays for another try.
    if (stopScan(false))
        return;
    dropScan();
    plik_skan.clear();
    QDialog::reject();
}

void dlgScaner::closeEvent(QCloseEvent *event)
{
    // The close box stops a running scan and closes once it has stopped.
    if (stopScan(true)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void dlgScaner::cmdZrodlo_Click()
{
    if (scanning())
        return;
    const std::optional<vscan::DeviceList> found = findDevices();
    if (!found)
        return;
    const vscan::DeviceList &list = *found;
    if (list.busy) {
        scannerBusy();
        return;
    }
    if (!list.available || list.devices.isEmpty()) {
        noDriver();
        return;
    }
    QStringList labels;
    QStringList names;
    for (const vscan::Device &d : list.devices) {
        labels << d.label();
        names << d.name;
    }
    QString current;
    Trapped(QStringLiteral("dlgScaner:cmdZrodlo_Click"),
        [&] { current = RegKeyValueQuery(RegSettings().ProgramKey, kZrodloSkanu).toString(); });
    auto *dlg = vui::windows().load<dlgZrodloSkanu>(QStringLiteral("dlgZrodloSkanu"),
        [&] { return new dlgZrodloSkanu(labels, names, current, this); });
    if (!dlg)
        return;
    const int answer = vui::showModal(dlg, this);
    const QString chosen = dlg->chosen();
    vui::unloadWindow(dlg);
    if (answer == QDialog::Accepted && !chosen.isEmpty())
        Trapped(QStringLiteral("dlgScaner:cmdZrodlo_Click"),
            [&] { RegSave(RegSettings().ProgramKey, kZrodloSkanu, chosen); });
}

void dlgScaner::scannerBusy()
{
    PointerDefault();
    vui::msgBox(QStringLiteral("Skaner jest zajęty: poprzednie skanowanie jeszcze się nie "
                               "zakończyło. Spróbuj ponownie za chwilę."),
        vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
}

std::optional<vscan::DeviceList> dlgScaner::findDevices()
{
    // A scan left running over a device that stopped answering holds SANE: said at once, never
    // waited for.
    if (vscan::sessionBusy())
        return vscan::DeviceList { false, true, {} };
    // Listing may take seconds (network backends): on a worker, which does not wait for a scan
    // that started meanwhile either.
    auto result = std::make_shared<std::optional<vscan::DeviceList>>();
    QThread *worker = QThread::create([result] { *result = vscan::listDevices(false); });
    PointerHourglass();
    worker->start();
    // A quick listing shows no waiting window.
    if (!worker->wait(kListingQuietMs)) {
        auto *wait = new dlgSzukanieSkanera(this);
        connect(worker, &QThread::finished, wait, [wait] {
            if (wait->isVisible())
                wait->accept();
        });
        if (!worker->isFinished())
            vui::showModal(wait, this);
        vui::unloadWindow(wait);
    }
    PointerDefault();
    if (!worker->isFinished()) {
        // Przerwij: the listing ends on its own, its answer unused.
        leaveRunning(worker);
        return std::nullopt;
    }
    worker->wait();
    delete worker;
    return result->value_or(vscan::DeviceList {});
}

dlgSzukanieSkanera::dlgSzukanieSkanera(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSzukanieSkanera"));
    setWindowTitle(QStringLiteral("Źródło skanu"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *label = new QLabel(QStringLiteral("Wyszukiwanie skanerów..."), this);
    auto *stop = button(QStringLiteral("cmdPrzerwij"), QStringLiteral("Przerwij"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(vui::buttonRow({ stop }));
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);
}

dlgZrodloSkanu::dlgZrodloSkanu(
    const QStringList &labels, const QStringList &names, const QString &current, QWidget *parent)
    : QDialog(parent)
    , m_names(names)
{
    setObjectName(QStringLiteral("dlgZrodloSkanu"));
    setWindowTitle(QStringLiteral("Źródło skanu"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *label = new QLabel(QStringLiteral("Wybierz skaner:"), this);
    lstZrodlo = new QListWidget(this);
    lstZrodlo->setObjectName(QStringLiteral("lstZrodlo"));
    lstZrodlo->addItems(labels);
    const int at = names.indexOf(current);
    lstZrodlo->setCurrentRow(at >= 0 ? at : 0);
    auto *ok = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = button(QStringLiteral("cmdAnuluj"), QStringLiteral("Anuluj"), this);
    auto *buttons = vui::buttonRow({ ok, cancel });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstZrodlo);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstZrodlo, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString dlgZrodloSkanu::chosen() const
{
    const int row = lstZrodlo->currentRow();
    return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
}
