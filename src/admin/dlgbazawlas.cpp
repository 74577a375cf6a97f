#include "admin/dlgbazawlas.h"

#include "admin/fileops.h"
#include "admin/namedcontrols.h"
#include "admin/schedule.h"
#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/errorreport.h"
#include "core/logindialogs.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/shortlist.h"
#include "core/trap.h"
#include "forms_common/controls.h"
#include "forms_common/formwindows.h"
#include "forms_common/inputdialogs.h"
#include "main_window/mdimenu.h"
#include "platform/db/error.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/host.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kReadOnlyKey = QStringLiteral("BaseReadOnly");
const QString kPasswordTitle = QStringLiteral("Zapisanie nowego hasła");

using admin::checkBox;
using admin::lineEdit;

vui::KelNumber *megabytes(QWidget *parent, const char *name)
{
    auto *n = new vui::KelNumber(parent);
    n->setObjectName(QString::fromLatin1(name));
    n->setFormat(QStringLiteral("#,##0.00"));
    n->setReadOnly(true);
    return n;
}

// A day count with its check box and the label "dni" on one row.
QHBoxLayout *everyDays(QCheckBox *box, QLineEdit *days)
{
    auto *row = new QHBoxLayout;
    row->addWidget(box);
    days->setMaximumWidth(60);
    row->addWidget(days);
    row->addWidget(new QLabel(QStringLiteral("dni"), box->parentWidget()));
    row->addStretch();
    return row;
}

QString selectorPath()
{
    vui::MainWindowHost *h = vui::host();
    return h && h->cmbBaza() ? h->cmbBaza()->Value().toString() : QString();
}

QString selectorText()
{
    vui::MainWindowHost *h = vui::host();
    return h && h->cmbBaza() ? h->cmbBaza()->Text() : QString();
}

} // namespace

bool ScheduleFlagSet(const QString &value)
{
    return value == QLatin1String("1");
}

QString ScheduleFlagText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void ScheduleValueSave(const QString &key, const QString &value, const QString &text)
{
    try {
        RegSave(key, value, text);
    } catch (const std::exception &) {
        // A value that cannot be written is skipped; the next one is written.
    }
}

void ScheduleBoxesRead(
    const QString &key, const admin::ScheduleNames &names, const ScheduleBoxes &boxes)
{
    boxes.enabled->setChecked(ScheduleFlagSet(RegRead(key, names.enabled, QString())));
    boxes.confirm->setChecked(ScheduleFlagSet(RegRead(key, names.confirm, QString())));
    boxes.interval->setText(RegRead(key, names.interval, QString()));
    boxes.lastRun->setText(RegRead(key, names.lastRun, QString()));
}

RecordFields ScheduleBoxesShown(const admin::ScheduleNames &names, const ScheduleBoxes &boxes)
{
    return { { names.enabled, ScheduleFlagText(boxes.enabled) },
        { names.confirm, ScheduleFlagText(boxes.confirm) },
        { names.interval, boxes.interval->text() } };
}

void ScheduleValuesSave(const QString &key, const RecordFields &values)
{
    for (const auto &v : values)
        ScheduleValueSave(key, v.first, v.second.toString());
}

QString ScheduleCopyFolder(const QString &key)
{
    const QString folder = RegRead(key, admin::kCopyFolderValue, QString());
    return folder.isEmpty() ? RegSettings().FolderArchiwum : folder;
}

dlgBazaWlas::dlgBazaWlas(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBazaWlas"));
    setWindowTitle(QStringLiteral("Właściwości bazy"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    tabBazaWlas = new QTabWidget(this);
    tabBazaWlas->setObjectName(QStringLiteral("tabBazaWlas"));

    // "&Ogólne"
    auto *ogolne = new QWidget(tabBazaWlas);
    txtNazwaBazy = lineEdit(ogolne, "txtNazwaBazy");
    txtNazwaBazy->setReadOnly(true);
    lstProgramy = new QListWidget(ogolne);
    lstProgramy->setObjectName(QStringLiteral("lstProgramy"));
    txtRozBazy = megabytes(ogolne, "txtRozBazy");
    txtRozWolne = megabytes(ogolne, "txtRozWolne");
    txtSciezkaBazy = lineEdit(ogolne, "txtSciezkaBazy");
    txtSciezkaBazy->setReadOnly(true);
    cmdZmienNazwe = vui::button(ogolne, "cmdZmienNazwe", QStringLiteral("Zmień nazwę..."));
    cmdZmienNazwe->setToolTip(QStringLiteral("Zmień nazwę bazy danych"));
    auto *og = new QGridLayout(ogolne);
    og->addWidget(vui::label(ogolne, nullptr, QStringLiteral("Nazwa bazy"), txtNazwaBazy), 0, 0);
    og->addWidget(txtNazwaBazy, 0, 1);
    og->addWidget(cmdZmienNazwe, 0, 2);
    og->addWidget(
        vui::label(ogolne, nullptr, QStringLiteral("Struktura danych dla programów"), lstProgramy),
        1, 0, 1, 3);
    og->addWidget(lstProgramy, 2, 0, 1, 3);
    og->addWidget(
        vui::label(ogolne, nullptr, QStringLiteral("Rozmiar bazy [MB]"), txtRozBazy), 3, 0);
    og->addWidget(txtRozBazy, 3, 1);
    og->addWidget(
        vui::label(ogolne, nullptr, QStringLiteral("Wolny obszar [MB]"), txtRozWolne), 4, 0);
    og->addWidget(txtRozWolne, 4, 1);
    og->addWidget(
        vui::label(ogolne, nullptr, QStringLiteral("Lokalizacja bazy"), txtSciezkaBazy), 5, 0);
    og->addWidget(txtSciezkaBazy, 5, 1, 1, 2);
    tabBazaWlas->addTab(ogolne, QStringLiteral("&Ogólne"));

    // "&Zabezpieczenia"
    auto *zab = new QWidget(tabBazaWlas);
    cbTylkoOdczyt = checkBox(
        zab, "cbTylkoOdczyt", QStringLiteral("Baza archiwalna - dostęp w trybie \"tylko odczyt\""));
    labHasloBrak
        = vui::label(zab, "labHasloBrak", QStringLiteral("Baza nie jest zabezpieczona hasłem"));
    labHasloJest
        = vui::label(zab, "labHasloJest", QStringLiteral("Baza jest zabezpieczona hasłem"));
    QFont bold = labHasloJest->font();
    bold.setBold(true);
    labHasloJest->setFont(bold);
    labHasloJest->hide();
    cmdHaslo = vui::button(zab, "cmdHaslo", QStringLiteral("Wprowadź hasło..."));
    labUwaga = vui::label(zab, "labUwaga", QStringLiteral("Uwaga !"));
    labUwaga->setFont(bold);
    labUwaga->setStyleSheet(QStringLiteral("color: #000080;"));
    Label3 = vui::wrappedLabel(zab, "Label3",
        QStringLiteral("Powyższe ustawienia dotyczą wszystkich programów pakietu Brelmont "
                       "korzystających z bazy. Hasło zabezpiecza dostęp do bazy również z innych "
                       "programów współpracującymi z bazami MS Accsess."));
    Label4 = vui::label(zab, "Label4",
        QStringLiteral(" W przypadku utraty hasła dostęp do bazy będzie niemożliwy!"));
    Label4->setAutoFillBackground(true);
    Label4->setBackgroundRole(QPalette::Highlight);
    Label4->setForegroundRole(QPalette::HighlightedText);
    auto *zv = new QVBoxLayout(zab);
    zv->addWidget(cbTylkoOdczyt);
    zv->addWidget(labHasloBrak);
    zv->addWidget(labHasloJest);
    zv->addWidget(cmdHaslo, 0, Qt::AlignLeft);
    zv->addWidget(labUwaga);
    zv->addWidget(Label3);
    zv->addWidget(Label4);
    zv->addStretch();
    tabBazaWlas->addTab(zab, QStringLiteral("&Zabezpieczenia"));

    // "&Kopia bazy"
    auto *kopia = new QWidget(tabBazaWlas);
    cbKopia
        = checkBox(kopia, "cbKopia", QStringLiteral("Wykonuj kopię bazy przy starcie programu co"));
    txtKopiadni = lineEdit(kopia, "txtKopiadni");
    cbKopiaPot = checkBox(kopia, "cbKopiaPot", QStringLiteral("Wymagaj potwierdzenia operacji"));
    txtKopiaFolder = admin::folderBox(kopia, "txtKopiaFolder");
    cbKopiadzien = checkBox(kopia, "cbKopiadzien", QStringLiteral("Twórz dzienne pliki kopii"));
    txtKopiaData = lineEdit(kopia, "txtKopiaData");
    txtKopiaData->setEnabled(false);
    cmdKopiuj = vui::button(kopia, "cmdKopiuj", QStringLiteral("Kopiuj bazę..."));
    auto *kv = new QVBoxLayout(kopia);
    kv->addLayout(everyDays(cbKopia, txtKopiadni));
    kv->addWidget(cbKopiaPot);
    kv->addWidget(vui::label(kopia, nullptr, QStringLiteral("Kopiuj bazę do folderu")));
    kv->addWidget(txtKopiaFolder);
    kv->addWidget(cbKopiadzien);
    kv->addWidget(vui::label(
        kopia, nullptr, QStringLiteral("- nazwa pliku: Kopia bazy xxx z dnia xx-xx-xxxx.db")));
    kv->addWidget(vui::label(kopia, nullptr, QStringLiteral("Data ostatniej kopii bazy")));
    kv->addWidget(txtKopiaData);
    kv->addWidget(cmdKopiuj, 0, Qt::AlignLeft);
    kv->addStretch();
    tabBazaWlas->addTab(kopia, QStringLiteral("&Kopia bazy"));

    // "&Defragmentacja"
    auto *defrag = new QWidget(tabBazaWlas);
    cbDefrag
        = checkBox(defrag, "cbDefrag", QStringLiteral("Defragmenuj bazę przy starcie programu co"));
    txtDefragDni = lineEdit(defrag, "txtDefragDni");
    cbDejragPot = checkBox(defrag, "cbDejragPot", QStringLiteral("Wymagaj potwierdzenia operacji"));
    txtDefragData = lineEdit(defrag, "txtDefragData");
    txtDefragData->setEnabled(false);
    cmbDefrag = vui::button(defrag, "cmbDefrag", QStringLiteral("Defragmentuj..."));
    auto *dv = new QVBoxLayout(defrag);
    dv->addLayout(everyDays(cbDefrag, txtDefragDni));
    dv->addWidget(cbDejragPot);
    dv->addWidget(vui::label(defrag, nullptr, QStringLiteral("Data ostatniej defragmentacji")));
    dv->addWidget(txtDefragData);
    dv->addWidget(cmbDefrag, 0, Qt::AlignLeft);
    dv->addStretch();
    tabBazaWlas->addTab(defrag, QStringLiteral("&Defragmentacja"));

    cmbOk = vui::button(this, "cmbOk", QStringLiteral("OK"));
    cmbOk->setDefault(true);
    cbAnuluj = vui::button(this, "cbAnuluj", QStringLiteral("Anuluj"));
    auto *buttons = vui::buttonRow({ cmbOk, cbAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabBazaWlas);
    layout->addLayout(buttons);

    connect(cmbOk, &QPushButton::clicked, this, &dlgBazaWlas::cmbOk_Click);
    connect(cbAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHaslo, &QPushButton::clicked, this, &dlgBazaWlas::cmdHaslo_Click);
    connect(cbTylkoOdczyt, &QCheckBox::clicked, this, &dlgBazaWlas::cbTylkoOdczyt_Click);
    connect(cmbDefrag, &QPushButton::clicked, this, [this] { maintenance(true); });
    connect(cmdKopiuj, &QPushButton::clicked, this, [this] { maintenance(false); });
    connect(cmdZmienNazwe, &QPushButton::clicked, this, &dlgBazaWlas::cmdZmienNazwe_Click);
    connect(txtKopiaFolder, &vui::KelClick::browseClicked, this, &dlgBazaWlas::KopiaFolderWybierz);

    Form_Load();
}

void dlgBazaWlas::Form_Load()
{
    const QString name = selectorText();
    setWindowTitle(QStringLiteral("Właściwości: ") + name);
    vui::fitCaption(this);
    const BaseListItem *entry = BaseListCurrent();
    if (entry && entry->ReadOnly) {
        cbTylkoOdczyt->setChecked(true);
        m_readOnlyRequested = true;
    }
    for (QWidget *w : { static_cast<QWidget *>(txtRozBazy), static_cast<QWidget *>(txtRozWolne),
             static_cast<QWidget *>(txtNazwaBazy), static_cast<QWidget *>(txtDefragData),
             static_cast<QWidget *>(txtKopiaData) })
        ControlEnable(w, false);
    RozmiarOdczyt();
    // Enabled again so that the name can be selected and copied; it stays read-only.
    ControlEnable(txtNazwaBazy, true);
    ControlEnable(txtSciezkaBazy, false);
    txtNazwaBazy->setText(name);
    // The database's path is read whole: the box takes the path's width, up to most of the
    // screen (the dialog grows with it), and its tool tip holds the path in any case.
    const QString path = selectorPath();
    txtSciezkaBazy->setText(path);
    txtSciezkaBazy->setToolTip(path);
    txtSciezkaBazy->setCursorPosition(0);
    const int frame = 2
        * txtSciezkaBazy->style()->pixelMetric(
            QStyle::PM_DefaultFrameWidth, nullptr, txtSciezkaBazy);
    const QMargins margins = txtSciezkaBazy->textMargins();
    const int needed = txtSciezkaBazy->fontMetrics().horizontalAdvance(path) + frame
        + margins.left() + margins.right() + 8;
    const QScreen *screen = txtSciezkaBazy->screen();
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : needed;
    txtSciezkaBazy->setMinimumWidth(qMin(needed, most));
    OdczytProgramy();
    HasloPrzyciskUstaw();
    UstawieniaOdczyt();
    PointerDefault();
    m_loaded = true;
}

qint64 dlgBazaWlas::DyskWolny(const QString &path)
{
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    return volume.isValid() && volume.isReady() ? volume.bytesAvailable() : -1;
}

void dlgBazaWlas::RozmiarOdczyt()
{
    const QString path = selectorPath();
    const QFileInfo file(path);
    if (file.isFile())
        txtRozBazy->setValue(double(file.size()) / 1024.0 / 1024.0);
    const qint64 free = DyskWolny(path);
    if (free >= 0)
        txtRozWolne->setValue(double(free) / 1024.0 / 1024.0);
}

void dlgBazaWlas::OdczytProgramy()
{
    lstProgramy->clear();
    Trapped(windowTitle() + QStringLiteral(":OdczytProgramy"), [&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Nazwa, VerMajor, VerMinor FROM dbprg"));
        for (; !rs.eof(); rs.moveNext())
            lstProgramy->addItem(rs.value(0).toString() + QStringLiteral(" w. ")
                + rs.value(1).toString() + QLatin1Char('.') + rs.value(2).toString());
        rs.close();
    });
}

QString dlgBazaWlas::entryKey() const
{
    return admin::databaseEntryKey(txtNazwaBazy->text());
}

ScheduleBoxes dlgBazaWlas::defragBoxes() const
{
    return { cbDefrag, cbDejragPot, txtDefragDni, txtDefragData };
}

ScheduleBoxes dlgBazaWlas::copyBoxes() const
{
    return { cbKopia, cbKopiaPot, txtKopiadni, txtKopiaData };
}

void dlgBazaWlas::UstawieniaOdczyt()
{
    PointerHourglass();
    try {
        const QString key = entryKey();
        ScheduleBoxesRead(key, admin::defragNames(), defragBoxes());
        ScheduleBoxesRead(key, admin::copyNames(), copyBoxes());
        cbKopiadzien->setChecked(ScheduleFlagSet(RegRead(key, admin::kDailyCopyValue, QString())));
        txtKopiaFolder->setText(ScheduleCopyFolder(key));
    } catch (const std::exception &) {
        // The values not yet read stay as they are.
    }
    // An entry not yet in the store gets every value as shown; an existing one only those the
    // user changes.
    if (RegKeyExists(entryKey()))
        m_pokazane.remember(ustawienia());
    else
        m_pokazane.forget();
    PointerDefault();
}

RecordFields dlgBazaWlas::ustawienia() const
{
    RecordFields values = ScheduleBoxesShown(admin::defragNames(), defragBoxes());
    values << ScheduleBoxesShown(admin::copyNames(), copyBoxes());
    values << qMakePair(admin::kDailyCopyValue, QVariant(ScheduleFlagText(cbKopiadzien)));
    values << qMakePair(admin::kCopyFolderValue, QVariant(txtKopiaFolder->Text()));
    return values;
}

void dlgBazaWlas::UstawieniaZapis()
{
    const RecordFields teraz = ustawienia();
    ScheduleValuesSave(entryKey(), m_pokazane.changed(teraz));
    m_pokazane.remember(teraz);
    // An entry made here names its file from now on, so that no other file of the same name
    // takes its schedule at the next start.
    try {
        ShortlistClaim(txtNazwaBazy->text(), selectorPath());
    } catch (const std::exception &) {
    }
    MenuReplikaEnable();
}

void dlgBazaWlas::KopiaFolderWybierz()
{
    try {
        const QString folder
            = FolderBrowse(this, QStringLiteral("Wybierz folder"), 0, 0, txtKopiaFolder->Text());
        if (!folder.isEmpty())
            txtKopiaFolder->setText(folder);
    } catch (const std::exception &) {
        // Passed over: the box keeps its folder.
    }
}

void dlgBazaWlas::HasloPrzyciskUstaw()
{
    const BaseListItem *entry = BaseListCurrent();
    const bool protectedByPassword = entry && !entry->Password.isEmpty();
    labHasloBrak->setVisible(!protectedByPassword);
    labHasloJest->setVisible(protectedByPassword);
    cmdHaslo->setText(protectedByPassword ? QStringLiteral("Usuń hasło...")
                                          : QStringLiteral("Wprowadź hasło..."));
}

void dlgBazaWlas::cmdHaslo_Click()
{
    BaseListItem *entry = BaseListCurrent();
    const QString path = selectorPath();
    if (!entry || path.isEmpty())
        return;
    const QString procedure = windowTitle() + QStringLiteral(":HasloZmiana");
    QString newPassword;
    if (entry->Password.isEmpty()) {
        PointerHourglass();
        auto *dlg = vui::windows().load<dlgBazaHaslo>(
            QStringLiteral("dlgBazaHaslo"), [this] { return new dlgBazaHaslo(this); });
        QPointer<dlgBazaHaslo> guard(dlg);
        dlg->NoweHaslo(true);
        dlg->txtOpis->setText(entry->Password);
        dlg->txtHaslo->setText(entry->Password);
        PointerDefault();
        vui::showModal(dlg, this);
        const bool save = guard && guard->Zapisz;
        if (save)
            newPassword = guard->txtHaslo->text();
        if (guard)
            vui::unloadWindow(guard);
        if (!save)
            return;
    } else if (vui::msgBox(QStringLiteral("Zabezpieczenie bazy hasłem zostanie usunięte. Usunąć "
                                          "hasło bazy danych?"),
                   vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, kPasswordTitle, this)
        != vui::Answer::Yes) {
        return;
    }
    if (!admin::closeOtherWindows(
            QStringLiteral("Zmiana hasła wymaga zamknięcia bazy i ponownego jej otwarcia w trybie "
                           "wyłączności. Wszystkie otwarte okna programu zostaną zamknięte. "
                           "Kontynuować?"),
            kPasswordTitle, vui::Icon::Question, this))
        return;
    PointerHourglass();
    BaseDisconnect();
    try {
        // Held exclusively from the check of the old password to the end: no other station
        // writes in between. The entry takes the new password only once the file has it.
        admin::changeDatabasePassword(path, entry->Password, newPassword);
        entry->Password = newPassword;
    } catch (const dao::Error &e) {
        PointerDefault();
        if (e.number() == dao::err::ExclusiveUse) {
            vui::msgBox(QStringLiteral("Baza jest otwarta przez innego użytkownika lub program. "
                                       "Hasło nie zostało zmienione."),
                vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, kPasswordTitle,
                this);
        } else {
            ErrorSetFrom(e);
            ErrorReport(procedure);
        }
    } catch (const std::exception &e) {
        PointerDefault();
        ErrorSetFrom(e);
        ErrorReport(procedure);
    }
    BaseReopen();
    HasloPrzyciskUstaw();
    PointerDefault();
}

void dlgBazaWlas::cbTylkoOdczyt_Click()
{
    m_readOnlyRequested = cbTylkoOdczyt->isChecked();
}

bool dlgBazaWlas::TrybDostepuZmien()
{
    if (!m_loaded)
        return true;
    BaseListItem *entry = BaseListCurrent();
    if (!entry || m_readOnlyRequested == entry->ReadOnly)
        return true;
    if (!admin::closeOtherWindows(
            QStringLiteral("Zmiana dostępu do bazy wymaga zamknięcia bazy i ponownego jej "
                           "otwarcia. Wszystkie otwarte okna programu zostaną zamknięte. "
                           "Kontynuować?"),
            QStringLiteral("Zmiana trybu dostępu do bazy"), vui::Icon::None, this))
        return false;
    PointerHourglass();
    const QString flag = cbTylkoOdczyt->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // Written while the database can still be written, before a switch to read-only access; the
    // value it had is put back when the switch fails.
    QVariant previous;
    bool written = false;
    if (!entry->ReadOnly && BaseConnected) {
        try {
            previous = BaseDatabase.scalar(
                QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"), { kReadOnlyKey });
        } catch (const std::exception &) {
        }
        BaseParSave(BaseDatabase, kReadOnlyKey, flag);
        written = true;
    }
    entry->ReadOnly = !entry->ReadOnly;
    bool result = BaseReopen();
    if (!result) {
        entry->ReadOnly = !entry->ReadOnly;
        BaseReopen();
    }
    if (BaseConnected && !entry->ReadOnly) {
        if (result)
            BaseParSave(BaseDatabase, kReadOnlyKey, flag);
        else if (written)
            BaseParSave(BaseDatabase, kReadOnlyKey,
                previous.isNull() ? QStringLiteral("0") : previous.toString());
    }
    PointerDefault();
    return result;
}

void dlgBazaWlas::cmbOk_Click()
{
    UstawieniaZapis();
    if (TrybDostepuZmien())
        accept();
}

void dlgBazaWlas::maintenance(bool compaction)
{
    // The operation needs the file closed in this program: the other windows go first (the
    // dialog stays), as the main window's command does it.
    if (!BaseMaintenanceCommand(compaction, this))
        FormCloseAll();
}

void dlgBazaWlas::cmdZmienNazwe_Click()
{
    const QString name = txtNazwaBazy->text();
    const QString newName = InputText(QStringLiteral("Podaj nazwę bazy danych"),
        QStringLiteral("Zmiana nazwy bazy danych"), name, int(vui::pixelsToTwips(this, x())) + 1500,
        int(vui::pixelsToTwips(this, y())) + 1500);
    if (newName.isEmpty())
        return;
    if (!admin::closeOtherWindows(QStringLiteral("Aby zmienić nazwę bazy wymagane jest zamknięcie "
                                                 "wszystkich okien programu. Zamknąć okna i "
                                                 "kontynuować?"),
            QStringLiteral("Komunikat"), vui::Icon::Question, this))
        return;
    // The entry may take "<name> (2)" when another file's entry bears the name: the selector
    // shows the name it took.
    if (BaseRename(selectorPath(), name, newName))
        txtNazwaBazy->setText(selectorText());
}
