#include "master_data/dlgscaner.h"

#include "core/errorreport.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "platform/scan/convert.h"
#include "platform/scan/scanner.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"

#include <QCloseEvent>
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

#include <optional>
#include <stdexcept>

namespace {

const QString kFormatSkanu = QStringLiteral("Format skanu");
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
    for (const QKeySequence key :
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) })
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            if (cmbZapisz->isEnabled())
                cmbZapisz_Click();
        });

    m_draw = [] { return int(QRandomGenerator::global()->bounded(100)); };
    m_folder = skan::scanFolder(RegSettings().FolderDokumenty);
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
        // The opener went away mid-scan: stop the device and let the worker end first.
        m_cancel->cancel();
        m_worker->wait();
        delete m_worker;
    }
    const QString format = rbjpg->isChecked() ? QStringLiteral("jpg") : QStringLiteral("gif");
    Trapped(QStringLiteral("dlgScaner:Form_Unload"),
        [&] { RegSave(RegSettings().ProgramKey, kFormatSkanu, format); });
}

void dlgScaner::setBusy(bool busy)
{
    cmdSkanuj->setEnabled(!busy);
    cmdAnuluj->setEnabled(!busy);
    cmdZrodlo->setEnabled(!busy);
    txtNazwaPlik->setEnabled(!busy);
    cmbZapisz->setEnabled(!busy && !m_base.isEmpty());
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
    QString base;
    const bool ready = Trapped(kProcedure, [&] {
        PointerHourglass();
        txtNazwaPlik->setText(skan::safeName(txtNazwaPlik->text()));
        const skan::Target target = skan::chooseName(m_folder, txtNazwaPlik->text(), m_draw);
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
    SkanujDoPliku(base);
}

void dlgScaner::SkanujDoPliku(const QString &base)
{
    QString device;
    Trapped(kProcedure,
        [&] { device = RegKeyValueQuery(RegSettings().ProgramKey, kZrodloSkanu).toString(); });

    struct Outcome {
        vscan::ScanResult result;
        bool previewOk = false;
    };
    auto outcome = std::make_shared<Outcome>();
    m_cancel = std::make_shared<vscan::ScanCancel>();
    auto cancel = m_cancel;
    // The scan and its preview run off the GUI thread: a scanner may take a minute.
    QThread *worker = QThread::create([outcome, cancel, device, base] {
        outcome->result = vscan::scanToBmp(device, base + QStringLiteral(".bmp"), cancel.get());
        if (outcome->result.code == vscan::kScanOk)
            outcome->previewOk = vscan::bmpToGif(base + QStringLiteral(".bmp"),
                base + QStringLiteral(".gif"), &outcome->result.detail);
    });
    m_worker = worker;
    connect(worker, &QThread::finished, this, [this, worker, outcome, base] {
        m_worker = nullptr;
        worker->deleteLater();
        scanEnded(outcome->result, outcome->previewOk, base);
    });
    setBusy(true);
    worker->start();
}

void dlgScaner::scanEnded(const vscan::ScanResult &result, bool previewOk, const QString &base)
{
    setBusy(false);
    if (result.code == vscan::kNoDevice) {
        noDriver();
        emit scanFinished();
        return;
    }
    if (result.code != vscan::kScanOk) {
        PointerDefault();
        report(kProcedure + vscan::resultText(result.code), result.code, result.detail);
        emit scanFinished();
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
    imgScan->setPixmap(QPixmap(base + QStringLiteral(".gif")));
    m_base = base;
    cmbZapisz->setEnabled(true);
    PointerDefault();
    emit scanFinished();
}

void dlgScaner::cmbZapisz_Click()
{
    if (scanning() || m_base.isEmpty())
        return;
    const QString base = m_base;
    const bool jpg = rbjpg->isChecked();
    QString result;
    bool converted = true;
    const bool done = Trapped(kProcedure, [&] {
        PointerHourglass();
        if (jpg) {
            QString reason;
            if (!vscan::bmpToJpeg(
                    base + QStringLiteral(".bmp"), base + QStringLiteral(".jpg"), 70, &reason)) {
                converted = false;
                PointerDefault();
                report(kProcedure + QStringLiteral("Błąd konwersji pliku bmp na jpg"), 0, reason);
                return;
            }
            removeFile(base + QStringLiteral(".bmp"));
            result = base + QStringLiteral(".jpg");
            removeFile(base + QStringLiteral(".gif"));
        } else {
            removeFile(base + QStringLiteral(".bmp"));
            result = base + QStringLiteral(".gif");
        }
    });
    PointerDefault();
    if (!done || !converted)
        return;
    plik_skan = result;
    accept();
}

void dlgScaner::cmdAnuluj_Click()
{
    if (scanning())
        return;
    plik_skan.clear();
    QDialog::reject();
}

void dlgScaner::reject()
{
    // Esc and the close box wait for a running scan, as the buttons do.
    if (scanning())
        return;
    plik_skan.clear();
    QDialog::reject();
}

void dlgScaner::closeEvent(QCloseEvent *event)
{
    if (scanning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void dlgScaner::cmdZrodlo_Click()
{
    if (scanning())
        return;
    PointerHourglass();
    const vscan::DeviceList list = vscan::listDevices();
    PointerDefault();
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
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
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
