#include "admin/dlgbazarejestr.h"

#include "admin/dlgbazawlas.h"
#include "admin/namedcontrols.h"
#include "admin/schedule.h"
#include "core/basecheck.h"
#include "core/baselist.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/shortlist.h"
#include "forms_common/controls.h"
#include "forms_common/inputdialogs.h"
#include "platform/db/error.h"
#include "platform/ui/host.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kellist.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kActive = QStringLiteral("Aktywna");
const QString kFolder = QStringLiteral("Folder");
const QString kReplica = QStringLiteral("Replika");
const QString kReplicaFolder = QStringLiteral("Replika folder");
const QString kReplicaUpdate = QStringLiteral("Replika aktualizacja");
const QString kReplicaUpdateConfirm = QStringLiteral("Replika aktualizacja potwierdz");
const QString kReplicaWrite = QStringLiteral("Replika zapis");
const QString kReplicaWriteConfirm = QStringLiteral("Replika zapis potwierdz");
const QString kReplicaOpen = QStringLiteral("Replika otworz");
constexpr int kReplicaTab = 1;

using admin::checkBox;
using admin::folderBox;
using admin::lineEdit;

// The events of the list stay off while the dialog fills it or reads a line.
class Quiet {
public:
    explicit Quiet(vui::KelListCheck *list)
        : m_list(list)
        , m_was(list->blockClick())
    {
        m_list->setBlockClick(true);
    }
    ~Quiet() { m_list->setBlockClick(m_was); }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    vui::KelListCheck *m_list;
    bool m_was;
};

} // namespace

dlgBazaRejestr::dlgBazaRejestr(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBazaRejestr"));
    setWindowTitle(QStringLiteral("Podręczna lista baz"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    lbBazy = new vui::KelListCheck(this);
    lbBazy->setObjectName(QStringLiteral("lbBazy"));
    lstProgramy = new QListWidget(this);
    lstProgramy->setObjectName(QStringLiteral("lstProgramy"));
    tabWlas = new QTabWidget(this);
    tabWlas->setObjectName(QStringLiteral("tabWlas"));

    auto *ogolne = new QWidget(tabWlas);
    txtFolderBazy = lineEdit(ogolne, "txtFolderBazy");
    txtFolderBazy->setReadOnly(true);
    auto *defrag = new QGroupBox(QStringLiteral("Defragmentacja"), ogolne);
    cbDefrag = checkBox(defrag, "cbDefrag", QStringLiteral("Defragmenuj bazę co"));
    txtDefragDni = lineEdit(defrag, "txtDefragDni");
    cbDejragPot = checkBox(defrag, "cbDejragPot", QStringLiteral("Wymagaj potwierdzenia operacji"));
    txtDefragData = lineEdit(defrag, "txtDefragData");
    txtDefragData->setEnabled(false);
    auto *dg = new QGridLayout(defrag);
    dg->addWidget(cbDefrag, 0, 0);
    dg->addWidget(txtDefragDni, 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("dni"), defrag), 0, 2);
    dg->addWidget(cbDejragPot, 1, 0, 1, 3);
    dg->addWidget(
        vui::label(defrag, nullptr, QStringLiteral("Data ostatniej defragmentacji")), 2, 0);
    dg->addWidget(txtDefragData, 2, 1, 1, 2);
    auto *archiw = new QGroupBox(QStringLiteral("Archiwizacja"), ogolne);
    cbKopia = checkBox(archiw, "cbKopia", QStringLiteral("Wykonuj kopię bazy co"));
    txtKopiadni = lineEdit(archiw, "txtKopiadni");
    cbKopiaPot = checkBox(archiw, "cbKopiaPot", QStringLiteral("Wymagaj potwierdzenia operacji"));
    txtKopiaData = lineEdit(archiw, "txtKopiaData");
    txtKopiaData->setEnabled(false);
    txtKopiaFolder = folderBox(archiw, "txtKopiaFolder");
    auto *ag = new QGridLayout(archiw);
    ag->addWidget(cbKopia, 0, 0);
    ag->addWidget(txtKopiadni, 0, 1);
    ag->addWidget(new QLabel(QStringLiteral("dni"), archiw), 0, 2);
    ag->addWidget(cbKopiaPot, 1, 0, 1, 3);
    ag->addWidget(vui::label(archiw, nullptr, QStringLiteral("Data ostatniej kopii bazy")), 2, 0);
    ag->addWidget(txtKopiaData, 2, 1, 1, 2);
    ag->addWidget(vui::label(archiw, nullptr, QStringLiteral("Kopiuj bazę do folderu")), 3, 0);
    ag->addWidget(txtKopiaFolder, 3, 1, 1, 2);
    auto *ov = new QVBoxLayout(ogolne);
    ov->addWidget(vui::label(ogolne, nullptr, QStringLiteral("Plik bazy"), txtFolderBazy));
    ov->addWidget(txtFolderBazy);
    ov->addWidget(defrag);
    ov->addWidget(archiw);
    ov->addStretch();
    tabWlas->addTab(ogolne, QStringLiteral("O&gólne"));

    auto *replika = new QWidget(tabWlas);
    fraReplika = new QGroupBox(replika);
    fraReplika->setObjectName(QStringLiteral("fraReplika"));
    cbReplika = checkBox(
        fraReplika, "cbReplika", QStringLiteral("Twórz replikę bazy na dysku lokalnym komputera"));
    txtReplikaFolder = folderBox(fraReplika, "txtReplikaFolder");
    cbRepAutoOtworz = checkBox(fraReplika, "cbRepAutoOtworz",
        QStringLiteral("Otwieraj replikę, gdy baza jest niedostępna"));
    cbRepAutoZapis = checkBox(fraReplika, "cbRepAutoZapis",
        QStringLiteral("Automatycznie twórz replikę bazy podczas zamykania programu"));
    cbRepAutoZapisPot = checkBox(
        fraReplika, "cbRepAutoZapisPot", QStringLiteral("Wymagaj potwierdzenia operacji"));
    cbRepAutoAktual = checkBox(fraReplika, "cbRepAutoAktual",
        QStringLiteral("Automatycznie aktualizuj bazę danymi z repliki podczas uruchamiania "
                       "programu "));
    cbRepAutoAktualPot = checkBox(
        fraReplika, "cbRepAutoAktualPot", QStringLiteral("Wymagaj potwierdzenia operacji"));
    auto *rv = new QVBoxLayout(fraReplika);
    rv->addWidget(cbReplika);
    rv->addWidget(vui::label(fraReplika, nullptr, QStringLiteral("Utwórz replikę w folderze")));
    rv->addWidget(txtReplikaFolder);
    rv->addWidget(cbRepAutoOtworz);
    rv->addWidget(cbRepAutoZapis);
    rv->addWidget(cbRepAutoZapisPot);
    rv->addWidget(cbRepAutoAktual);
    rv->addWidget(cbRepAutoAktualPot);
    auto *rl = new QVBoxLayout(replika);
    rl->addWidget(fraReplika);
    rl->addStretch();
    tabWlas->addTab(replika, QStringLiteral("&Replika bazy"));

    labNieAktywna = vui::wrappedLabel(this, "labNieAktywna",
        QStringLiteral("Wskazanie do bazy nieaktywne. Baza nie będzie otwierana przy "
                       "uruchamianiu programów pakietu Brelmont."));
    labNieAktywna->hide();

    cmdDodaj = vui::button(this, "cmdDodaj", QStringLiteral("&Dodaj"));
    cmdUsun = vui::button(this, "cmdUsun", QStringLiteral("&Usuń"));
    cmdZmienNazwe = vui::button(this, "cmdZmienNazwe", QStringLiteral("Zmień &nazwę..."));
    cmdZapisz = vui::button(this, "cmdZapisz", QStringLiteral("&OK"));
    cmdZapisz->setDefault(true);
    cmdZamknij = vui::button(this, "cmdZamknij", QStringLiteral("Anuluj"));

    auto *left = new QVBoxLayout;
    left->addWidget(lbBazy);
    left->addWidget(
        vui::label(this, nullptr, QStringLiteral("Struktury danych dla programów"), lstProgramy));
    left->addWidget(lstProgramy);
    auto *right = new QVBoxLayout;
    right->addWidget(tabWlas);
    right->addWidget(labNieAktywna);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDodaj);
    buttons->addWidget(cmdUsun);
    buttons->addWidget(cmdZmienNazwe);
    buttons->addStretch();
    buttons->addWidget(cmdZapisz);
    buttons->addWidget(cmdZamknij);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(
        lbBazy, &vui::KelListCheck::currentEntryChanged, this, &dlgBazaRejestr::currentLineChanged);
    connect(lbBazy, &vui::KelListCheck::checkChanged, this, &dlgBazaRejestr::lineCheckChanged);
    connect(cmdDodaj, &QPushButton::clicked, this, &dlgBazaRejestr::cmdDodaj_Click);
    connect(cmdUsun, &QPushButton::clicked, this, &dlgBazaRejestr::cmdUsun_Click);
    connect(cmdZmienNazwe, &QPushButton::clicked, this, &dlgBazaRejestr::cmdZmienNazwe_Click);
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        ZapiszUstawienia();
        accept();
    });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbKopia, &QCheckBox::clicked, this, &dlgBazaRejestr::cbKopia_Click);
    for (QCheckBox *box : { cbReplika, cbRepAutoZapis, cbRepAutoAktual })
        connect(box, &QCheckBox::toggled, this, &dlgBazaRejestr::replicaEnable);
    connect(
        txtKopiaFolder, &vui::KelClick::browseClicked, this, [this] { browse(txtKopiaFolder); });
    connect(txtReplikaFolder, &vui::KelClick::browseClicked, this,
        [this] { browse(txtReplikaFolder); });

    Form_Load();
}

QString dlgBazaRejestr::keyOf(const QString &name) const
{
    return RegKeyBazy + QLatin1Char('\\') + name;
}

void dlgBazaRejestr::Form_Load()
{
    ControlEnable(txtDefragData, false);
    ControlEnable(txtKopiaData, false);
    ControlEnable(txtFolderBazy, false);
    // Enabled again so that the path can be selected; it stays read-only.
    ControlEnable(txtFolderBazy, true);
    {
        Quiet quiet(lbBazy);
        ListaBaz();
        OdczytUstawien();
    }
    ListaProgramow(lbBazy->currentValue().toString());
    PointerDefault();
}

void dlgBazaRejestr::ListaBaz()
{
    QStringList names;
    RegSubkeysList(RegKeyBazy, names);
    lbBazy->Clear();
    m_keys = names;
    int selected = -1;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QString key = keyOf(m_keys.at(i));
        QString path;
        bool active = false;
        try {
            path = admin::normalizedFolder(RegRead(key, kFolder, QString()));
            active = ScheduleFlagSet(RegRead(key, kActive, QString()));
        } catch (const std::exception &) {
            // An entry that cannot be read keeps its line, empty and inactive.
        }
        lbBazy->AddEntry(path, m_keys.at(i), active);
        if (active)
            selected = i;
    }
    lbBazy->setListIndex(selected);
}

void dlgBazaRejestr::OdczytUstawien()
{
    PointerHourglass();
    const int index = lbBazy->listIndex();
    m_current = index >= 0 && index < m_keys.size() ? m_keys.at(index) : QString();
    try {
        if (!m_current.isEmpty()) {
            const QString key = keyOf(m_current);
            const auto text = [&](QLineEdit *box, const QString &value) {
                box->setText(RegRead(key, value, QString()));
            };
            const auto flag = [&](QCheckBox *box, const QString &value) {
                box->setChecked(ScheduleFlagSet(RegRead(key, value, QString())));
            };
            text(txtFolderBazy, kFolder);
            ScheduleBoxesRead(
                key, admin::defragNames(), { cbDefrag, cbDejragPot, txtDefragDni, txtDefragData });
            ScheduleBoxesRead(
                key, admin::copyNames(), { cbKopia, cbKopiaPot, txtKopiadni, txtKopiaData });
            txtKopiaFolder->setText(ScheduleCopyFolder(key));
            flag(cbReplika, kReplica);
            txtReplikaFolder->setText(RegRead(key, kReplicaFolder, QString()));
            flag(cbRepAutoAktual, kReplicaUpdate);
            flag(cbRepAutoAktualPot, kReplicaUpdateConfirm);
            flag(cbRepAutoZapis, kReplicaWrite);
            flag(cbRepAutoZapisPot, kReplicaWriteConfirm);
            flag(cbRepAutoOtworz, kReplicaOpen);
        }
    } catch (const std::exception &) {
        // The controls not yet read stay as they are.
    }
    m_pokazane.remember(ustawienia());
    tabWlas->setTabVisible(kReplicaTab, false);
    replicaEnable();
    PointerDefault();
}

RecordFields dlgBazaRejestr::ustawienia() const
{
    RecordFields values = ScheduleBoxesShown(
        admin::defragNames(), { cbDefrag, cbDejragPot, txtDefragDni, txtDefragData });
    values << ScheduleBoxesShown(
        admin::copyNames(), { cbKopia, cbKopiaPot, txtKopiadni, txtKopiaData });
    const auto value = [](const QString &name, const QString &text) {
        return qMakePair(name, QVariant(text));
    };
    values << value(admin::kCopyFolderValue, txtKopiaFolder->Text())
           << value(kReplica, ScheduleFlagText(cbReplika))
           << value(kReplicaFolder, txtReplikaFolder->Text())
           << value(kReplicaUpdate, ScheduleFlagText(cbRepAutoAktual))
           << value(kReplicaUpdateConfirm, ScheduleFlagText(cbRepAutoAktualPot))
           << value(kReplicaWrite, ScheduleFlagText(cbRepAutoZapis))
           << value(kReplicaWriteConfirm, ScheduleFlagText(cbRepAutoZapisPot))
           << value(kReplicaOpen, ScheduleFlagText(cbRepAutoOtworz));
    return values;
}

void dlgBazaRejestr::ZapiszUstawienia()
{
    if (m_current.isEmpty())
        return;
    // Only what the user changed on this entry is written.
    const RecordFields teraz = ustawienia();
    ScheduleValuesSave(keyOf(m_current), m_pokazane.changed(teraz));
    m_pokazane.remember(teraz);
}

void dlgBazaRejestr::showTabs(bool active)
{
    tabWlas->setVisible(active);
    labNieAktywna->setVisible(!active);
}

void dlgBazaRejestr::currentLineChanged(int index)
{
    try {
        showTabs(index >= 0 && lbBazy->isChecked(index));
        ZapiszUstawienia();
        {
            Quiet quiet(lbBazy);
            OdczytUstawien();
        }
        ListaProgramow(lbBazy->valueAt(index).toString());
    } catch (const std::exception &) {
    }
    PointerDefault();
}

void dlgBazaRejestr::lineCheckChanged(int index)
{
    // Written at once to the key of the line whose box changed; the controls keep belonging to
    // the key they were read from.
    if (index < 0 || index >= m_keys.size())
        return;
    const bool active = lbBazy->isChecked(index);
    try {
        RegSave(
            keyOf(m_keys.at(index)), kActive, active ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const std::exception &) {
    }
    if (index == lbBazy->listIndex())
        showTabs(active);
}

QString dlgBazaRejestr::WskazBaze()
{
    vui::FileRequest request;
    request.mode = vui::FileMode::Open;
    request.title = QStringLiteral("Wskaż bazę danych programu");
    request.initialDir = RegSettings().FolderBaza;
    request.fileName = QStringLiteral("*.db");
    request.filters = { { QStringLiteral("Baza danych"), QStringLiteral("*.db") } };
    const std::optional<QString> chosen = vui::prompts().file(request, this);
    if (!chosen || chosen->isEmpty() || !chosen->contains(QLatin1Char('/')))
        return QString();
    QString result;
    PointerHourglass();
    try {
        QString password;
        bool readOnly = false;
        QString userCode;
        if (BaseCheck(*chosen, password, readOnly, userCode, false, true, true))
            result = *chosen;
    } catch (const std::exception &) {
    }
    PointerDefault();
    return result;
}

void dlgBazaRejestr::cmdDodaj_Click()
{
    const QString path = WskazBaze();
    if (path.isEmpty())
        return;
    PointerHourglass();
    // The edits of the entry shown are kept before the list is rebuilt; the added entry's
    // defaults are then read as written (also when it was the entry shown).
    ZapiszUstawienia();
    m_current.clear();
    // The file's own entry, or a new one: another file of the same name keeps its entry.
    QString name;
    try {
        name = ShortlistAdd(path);
    } catch (const std::exception &) {
    }
    selectKey(name);
    PointerDefault();
}

void dlgBazaRejestr::selectKey(const QString &name)
{
    int index = -1;
    {
        Quiet quiet(lbBazy);
        ListaBaz();
        for (int i = 0; i < m_keys.size() && index < 0; ++i) {
            if (m_keys.at(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        }
        lbBazy->setListIndex(index);
    }
    currentLineChanged(index);
}

void dlgBazaRejestr::cmdZmienNazwe_Click()
{
    const int index = lbBazy->listIndex();
    if (index < 0 || index >= m_keys.size())
        return;
    const QString name = m_keys.at(index);
    const QString newName = InputText(QStringLiteral("Podaj nazwę bazy danych"),
        QStringLiteral("Zmiana nazwy wskazania do bazy"), name);
    if (newName.isEmpty() || newName == name)
        return;
    // The edits shown belong to the entry under its old name.
    ZapiszUstawienia();
    bool renamed = false;
    try {
        renamed = ShortlistRename(name, newName);
    } catch (const std::exception &) {
    }
    if (!renamed) {
        vui::msgBox(QStringLiteral("Nie można zmienić nazwy wskazania do bazy: %1. Nazwa jest "
                                   "nieprawidłowa lub nosi ją inne wskazanie do bazy.")
                        .arg(newName),
            vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
        return;
    }
    // The databases offered under the old name in this run follow.
    BaseListEntryRenamed(name, newName);
    m_current.clear();
    selectKey(newName);
}

void dlgBazaRejestr::cmdUsun_Click()
{
    const int index = lbBazy->listIndex();
    if (index < 0 || index >= m_keys.size())
        return;
    const QString name = m_keys.at(index);
    if (vui::msgBox(QStringLiteral("Wskazanie do bazy: %1 zostanie usunięte z podręcznej listy baz "
                                   "programu. Usunąć wskazanie do bazy danych?")
                        .arg(name),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), this)
        != vui::Answer::Yes)
        return;
    RegKeyDeleteTree(RegKeyBazy, name);
    {
        Quiet quiet(lbBazy);
        ListaBaz();
        OdczytUstawien();
    }
    ListaProgramow(lbBazy->currentValue().toString());
}

void dlgBazaRejestr::cbKopia_Click()
{
    if (txtKopiaFolder->Text().isEmpty())
        txtKopiaFolder->setText(RegSettings().FolderArchiwum);
}

void dlgBazaRejestr::ListaProgramow(const QString &path)
{
    if (path.isEmpty())
        return;
    lstProgramy->clear();
    tabWlas->setTabVisible(kReplicaTab, false);
    bool sibling = false;
    try {
        dao::OpenOptions options;
        options.readOnly = true;
        dao::Database db;
        try {
            db = dao::Database::open(path, options);
        } catch (const dao::Error &e) {
            if (e.number() != dao::err::NotValidPassword)
                throw;
            bool readOnly = false;
            QString userCode;
            if (!BaseCheck(path, options.password, readOnly, userCode, false, false, false))
                return;
            db = dao::Database::open(path, options);
        }
        dao::Recordset rs
            = db.openRecordset(QStringLiteral("SELECT Nazwa, VerMajor, VerMinor FROM dbprg"));
        for (; !rs.eof(); rs.moveNext()) {
            const QString program = rs.value(0).toString();
            lstProgramy->addItem(program + QStringLiteral(" w. ") + rs.value(1).toString()
                + QLatin1Char('.') + rs.value(2).toString());
            sibling = sibling || program == QLatin1String("Hortanus");
        }
        rs.close();
        db.close();
    } catch (const std::exception &) {
        // The lines read so far stay; no replica tab.
        return;
    }
    tabWlas->setTabVisible(kReplicaTab, sibling && !path.contains(QStringLiteral("Replika")));
}

void dlgBazaRejestr::replicaEnable()
{
    const bool on = cbReplika->isChecked();
    ControlEnable(txtReplikaFolder, on);
    for (QCheckBox *box : { cbRepAutoOtworz, cbRepAutoZapis, cbRepAutoAktual })
        box->setEnabled(on);
    cbRepAutoZapisPot->setEnabled(on && cbRepAutoZapis->isChecked());
    cbRepAutoAktualPot->setEnabled(on && cbRepAutoAktual->isChecked());
}

void dlgBazaRejestr::browse(vui::KelClick *box)
{
    try {
        const QString folder
            = FolderBrowse(this, QStringLiteral("Wybierz folder"), 0, 0, box->Text());
        if (!folder.isEmpty())
            box->setText(folder);
    } catch (const std::exception &) {
    }
}
