/*
 * Administers the persons of the database (table dboso) on one tab and, on the other, which of
 * them use this program and at what rights level. Choosing a person in lstUzytBazy reads his row
 * into the fields; any edit enables cmdDodaj, which then serves as the unsaved-changes mark that
 * uzytBazyChanged, nowyClick and reject ask about before moving on. m_shownCode holds the code of
 * the last person read, m_new marks an entry not yet stored, and the Busy guard on m_busy makes
 * list changes caused by the code itself bypass uzytBazyChanged and ZapiszUpraw. m_levelShowing
 * likewise keeps a level being shown in cmbUpraw from being stored again. BazaUzytShow opens the
 * dialog modally for administrators only.
 */
#include "core/dlgbazauzyt.h"

#include "core/connection.h"
#include "core/dlgbazadostep.h"
#include "core/login.h"
#include "core/logindialogs.h"
#include "core/pointer.h"
#include "core/program.h"
#include "core/scramble.h"
#include "core/trap.h"
#include "core/user.h"
#include "core/useradmin.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Doubles as the window title, so it also heads every procedure name given to Trapped.
const QString kCaption = QStringLiteral("Użytkownicy");

// The maximum length limits what can be typed into the box, not what is read into it.
QLineEdit *edit(const QString &name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

// A shown field: Null shows empty.
QString shown(const QVariant &v)
{
    // An invalid variant and a Null one both give an empty string, so a missing or Null column
    // leaves the box blank.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The administration's own value of a text box: an empty text is stored as Null.
QVariant fieldValue(const QLineEdit *e)
{
    // The counterpart of shown: a blank box writes Null, not an empty string.
    return EmptyToNull(e->text());
}

// The busy flag for the duration of a step.
class Busy {
public:
    // The earlier value is saved and put back on destruction, not cleared, so an inner Busy on a
    // flag that an outer one already set leaves it set until the outer scope ends.
    explicit Busy(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~Busy() { m_flag = m_was; }
    // Copies are forbidden because a copy would restore the shared flag a second time.
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// The administrator rule applies when a stored person would stop being an active administrator.
bool adminRuleApplies(bool isNew, bool active, bool admin)
{
    // A new person never triggers the rule; a stored one does when either box is unchecked, e.g.
    // stored, active, not admin gives true.
    return !isNew && (!active || !admin);
}

} // namespace

// The signals are connected before Inicjuj runs, which is why Inicjuj holds m_busy while it fills
// the lists.
dlgBazaUzyt::dlgBazaUzyt(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBazaUzyt"));
    setWindowTitle(kCaption);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));

    tabUzyt = new QTabWidget(this);
    tabUzyt->setObjectName(QStringLiteral("tabUzyt"));

    // "Użytkownicy bazy": the persons.
    auto *bazy = new QWidget(tabUzyt);
    lstUzytBazy = new vui::KelList(bazy);
    lstUzytBazy->setObjectName(QStringLiteral("lstUzytBazy"));
    cmdNowy = vui::button(bazy, "cmdNowy", QStringLiteral("&Nowy"));
    cmdUsun = vui::button(bazy, "cmdUsun", QStringLiteral("&Usuń"));
    cmdDodaj = vui::button(bazy, "cmdDodaj", QStringLiteral("&Zapisz"));
    tabWlas = new QTabWidget(bazy);
    tabWlas->setObjectName(QStringLiteral("tabWlas"));
    auto *ogolne = new QWidget(tabWlas);
    txtIndoso = edit(QStringLiteral("txtIndoso"), 2, ogolne);
    txtImie = edit(QStringLiteral("txtImie"), 30, ogolne);
    txtNazwisko = edit(QStringLiteral("txtNazwisko"), 20, ogolne);
    cbAktywny = new QCheckBox(QStringLiteral("Aktywny"), ogolne);
    cbAktywny->setObjectName(QStringLiteral("cbAktywny"));
    cbAdmin = new QCheckBox(QStringLiteral("Administrator"), ogolne);
    cbAdmin->setObjectName(QStringLiteral("cbAdmin"));
    cmdHaslo = vui::button(ogolne, "cmdHaslo", QStringLiteral("&Hasło"));
    auto *ogolneGrid = new QGridLayout(ogolne);
    ogolneGrid->addWidget(vui::label(ogolne, nullptr, QStringLiteral("&Symbol"), txtIndoso), 0, 0);
    ogolneGrid->addWidget(txtIndoso, 0, 1);
    ogolneGrid->addWidget(vui::label(ogolne, nullptr, QStringLiteral("Imię"), txtImie), 1, 0);
    ogolneGrid->addWidget(txtImie, 1, 1);
    ogolneGrid->addWidget(vui::label(ogolne, nullptr, QStringLiteral("Nazwisko"), txtNazwisko), 2, 0);
    ogolneGrid->addWidget(txtNazwisko, 2, 1);
    ogolneGrid->addWidget(cbAktywny, 3, 1);
    ogolneGrid->addWidget(cbAdmin, 4, 1);
    ogolneGrid->addWidget(cmdHaslo, 5, 1, Qt::AlignLeft);
    tabWlas->addTab(ogolne, QStringLiteral("&Ogólne"));
    auto *kontakt = new QWidget(tabWlas);
    txtTelefon = edit(QStringLiteral("txtTelefon"), 50, kontakt);
    txtEmail = edit(QStringLiteral("txtEmail"), 50, kontakt);
    auto *kontaktBox = new QVBoxLayout(kontakt);
    kontaktBox->addWidget(vui::label(kontakt, nullptr, QStringLiteral("&Telefon"), txtTelefon));
    kontaktBox->addWidget(txtTelefon);
    kontaktBox->addWidget(
        vui::label(kontakt, nullptr, QStringLiteral("Adres poczty internetowej (E-Mail)"), txtEmail));
    kontaktBox->addWidget(txtEmail);
    kontaktBox->addStretch();
    tabWlas->addTab(kontakt, QStringLiteral("&Kontakt"));
    auto *bazyButtons = new QHBoxLayout;
    bazyButtons->addWidget(cmdNowy);
    bazyButtons->addWidget(cmdUsun);
    bazyButtons->addWidget(cmdDodaj);
    auto *bazyLeft = new QVBoxLayout;
    bazyLeft->addWidget(lstUzytBazy);
    bazyLeft->addLayout(bazyButtons);
    auto *bazyBox = new QHBoxLayout(bazy);
    bazyBox->addLayout(bazyLeft, 1);
    bazyBox->addWidget(tabWlas, 1);
    tabUzyt->addTab(bazy, QStringLiteral("Użytkownicy &bazy"));

    // "Użytkownicy programu": grants and levels.
    auto *prog = new QWidget(tabUzyt);
    lstUzytBazy2 = new vui::KelList(prog);
    lstUzytBazy2->setObjectName(QStringLiteral("lstUzytBazy2"));
    lstUzytProg = new vui::KelList(prog);
    lstUzytProg->setObjectName(QStringLiteral("lstUzytProg"));
    cmdWpiszUrz = vui::button(prog, "cmdWpiszUrz", QStringLiteral("->"));
    cmdUsunUrz = vui::button(prog, "cmdUsunUrz", QStringLiteral("<-"));
    cmbUpraw = new vui::KelCombo(prog);
    cmbUpraw->setObjectName(QStringLiteral("cmbUpraw"));
    cmdRejestry
        = vui::button(prog, "cmdRejestry", QStringLiteral("Dostęp do rejestrów"));
    auto *progGrid = new QGridLayout(prog);
    progGrid->addWidget(new QLabel(QStringLiteral("Użytkownicy bazy"), prog), 0, 0);
    progGrid->addWidget(new QLabel(QStringLiteral("Użytkownicy programu"), prog), 0, 2);
    progGrid->addWidget(lstUzytBazy2, 1, 0, 2, 1);
    progGrid->addWidget(cmdWpiszUrz, 1, 1, Qt::AlignBottom);
    progGrid->addWidget(cmdUsunUrz, 2, 1, Qt::AlignTop);
    progGrid->addWidget(lstUzytProg, 1, 2, 2, 1);
    progGrid->addWidget(new QLabel(QStringLiteral("Uprawnienia użytkownika programu"), prog), 3, 2);
    progGrid->addWidget(cmbUpraw, 4, 2);
    progGrid->addWidget(cmdRejestry, 5, 2);
    tabUzyt->addTab(prog, QStringLiteral("Użytkownicy &programu"));

    cmdZamknij = vui::button(this, "cmdZamknij", QStringLiteral("OK"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdZamknij);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabUzyt);
    layout->addLayout(bottom);
    // The dialog opens on the program-users tab.
    tabUzyt->setCurrentIndex(1);

    connect(lstUzytBazy, &vui::KelList::valueChanged, this, &dlgBazaUzyt::uzytBazyChanged);
    // Every edit, including those made by setText while reading or clearing, enables cmdDodaj;
    // OdczytUzytBazy disables it again at its end.
    for (QLineEdit *e : { txtIndoso, txtImie, txtNazwisko, txtTelefon, txtEmail })
        connect(e, &QLineEdit::textChanged, this, &dlgBazaUzyt::changed);
    for (QCheckBox *c : { cbAktywny, cbAdmin })
        connect(c, &QCheckBox::stateChanged, this, &dlgBazaUzyt::changed);
    connect(cmdNowy, &QPushButton::clicked, this, &dlgBazaUzyt::nowyClick);
    connect(cmdDodaj, &QPushButton::clicked, this, [this] { DodajUzytBazy(); });
    connect(cmdUsun, &QPushButton::clicked, this, &dlgBazaUzyt::UsunUzytBazy);
    connect(cmdHaslo, &QPushButton::clicked, this, &dlgBazaUzyt::hasloClick);
    // Granting and revoking run under m_busy, so any cmbUpraw change during the refreshes is not
    // stored by ZapiszUpraw.
    const auto grant = [this] {
        Busy busy(m_busy);
        WpiszUzytProg();
    };
    connect(cmdWpiszUrz, &QPushButton::clicked, this, grant);
    // Activating an entry in either list does the same as the arrow button beside it.
    connect(lstUzytBazy2, &vui::KelList::activatedEntry, this, grant);
    const auto revoke = [this] {
        Busy busy(m_busy);
        UsunUzytProg();
    };
    connect(cmdUsunUrz, &QPushButton::clicked, this, revoke);
    connect(lstUzytProg, &vui::KelList::activatedEntry, this, revoke);
    connect(lstUzytProg, &vui::KelList::valueChanged, this, &dlgBazaUzyt::OdczytUpraw);
    connect(cmbUpraw, &vui::KelCombo::valueChanged, this, &dlgBazaUzyt::ZapiszUpraw);
    connect(cmdRejestry, &QPushButton::clicked, this, &dlgBazaUzyt::rejestryClick);
    // QDialog's close event calls the overridden reject, so OK also passes through the
    // unsaved-changes question and can be refused there.
    connect(cmdZamknij, &QPushButton::clicked, this, &dlgBazaUzyt::close);

    Inicjuj();
    // Resets the hourglass that BazaUzytShow sets before the dialog is loaded.
    PointerDefault();
}

QString dlgBazaUzyt::procedure(const char *name) const
{
    // Gives names such as "Użytkownicy:Inicjuj" for Trapped to report.
    return windowTitle() + QLatin1Char(':') + QString::fromLatin1(name);
}

void dlgBazaUzyt::changed()
{
    cmdDodaj->setEnabled(true);
}

void dlgBazaUzyt::Inicjuj()
{
    // While m_busy is set, the refreshes do not reach uzytBazyChanged; the first person is read by
    // the explicit call instead. A failure inside Trapped skips the remaining setup steps.
    Busy busy(m_busy);
    Trapped(procedure("Inicjuj"), [&] {
        lstUzytBazy->setDatabase(BaseDatabase);
        lstUzytBazy->setSql(UzytListBazySql());
        lstUzytBazy->Refresh();
        OdczytUzytBazy();
        lstUzytBazy2->setDatabase(BaseDatabase);
        lstUzytBazy2->setSql(UzytListBazy2Sql(), { ProgramCode });
        lstUzytBazy2->setSlownik(QStringLiteral("DBOSO"));
        lstUzytBazy2->Refresh();
        lstUzytProg->setDatabase(BaseDatabase);
        // The first argument is the level code stored per user; the second is the text shown.
        cmbUpraw->AddEntry(QStringLiteral("E+W"), QStringLiteral("Edycja + Wydruk"));
        cmbUpraw->AddEntry(QStringLiteral("EDW"), QStringLiteral("Edycja dokumentów + Wydruk"));
        cmbUpraw->AddEntry(QStringLiteral("P+W"), QStringLiteral("Podgląd + Wydruk"));
        cmbUpraw->AddEntry(QStringLiteral("P"), QStringLiteral("Tylko podgląd"));
        lstUzytProg->setSql(UzytListProgSql(), { ProgramCode });
        lstUzytProg->setSlownik(QStringLiteral("DBOSO"));
        lstUzytProg->Refresh();
        // Shows the level of whichever program user the refreshed list selects.
        OdczytUpraw();
    });
}

void dlgBazaUzyt::OdczytUzytBazy()
{
    PointerHourglass();
    // The code is taken from the list before reading; when no row matches, the fields and
    // m_shownCode keep their previous contents and only Usuń is disabled.
    const QString code = lstUzytBazy->Value().toString();
    Trapped(procedure("OdczytUzytBazy"), [&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Indoso, nazwisko, Imie, Aktywny, Admin, Telefon, Email FROM "
                           "dboso WHERE Indoso = ?"),
            { code });
        if (rs.eof()) {
            cmdUsun->setEnabled(false);
        } else {
            txtIndoso->setText(shown(RstToText(rs, QStringLiteral("Indoso"))));
            txtNazwisko->setText(shown(RstToText(rs, QStringLiteral("nazwisko"))));
            txtImie->setText(shown(RstToText(rs, QStringLiteral("Imie"))));
            cbAktywny->setChecked(RstToText(rs, QStringLiteral("Aktywny")).toInt() == 1);
            cbAdmin->setChecked(RstToText(rs, QStringLiteral("Admin")).toInt() == 1);
            txtTelefon->setText(shown(RstToText(rs, QStringLiteral("Telefon"))));
            txtEmail->setText(shown(RstToText(rs, QStringLiteral("Email"))));
            cmdUsun->setEnabled(true);
            // m_shownCode changes only when a row was read; saving and deleting work on it.
            m_shownCode = code;
        }
        rs.close();
    });
    // What the fields show is stored data (or nothing was read).
    cmdDodaj->setEnabled(false);
    // The symbol of a stored person is not edited, and m_new is cleared even when nothing was
    // read.
    ControlEnable(txtIndoso, false);
    m_new = false;
    cmdHaslo->setEnabled(true);
    PointerDefault();
}

bool dlgBazaUzyt::DodajUzytBazy()
{
    if (!UserAdminWriteCheck())
        return false;
    PointerHourglass();
    bool stored = false;
    bool adminRule = false;
    DeferredNotices notices;
    // ran is false when Trapped caught a failure; stored is set only at the very end, after the
    // commit and the refreshes.
    const bool ran = Trapped(procedure("DodajUzytBazy"), [&] {
        // The database keeps at least one active administrator: judged and written under one
        // lock, so two stations cannot each take the rights of the other's last administrator.
        dao::Transaction t(BaseDatabase);
        if (adminRuleApplies(m_new, cbAktywny->isChecked(), cbAdmin->isChecked())
            && !UzytOtherActiveAdminExists(BaseDatabase, m_shownCode)) {
            adminRule = true;
            // Returns before anything is written or committed; the message waits until the lock is
            // gone.
            return;
        }
        const QString code = txtIndoso->text();
        // For an existing person this opens his row by the disabled symbol box, which holds the
        // shown code; for a new one the table is opened only to add a row.
        dao::Recordset rs = BaseDatabase.openTable(
            QStringLiteral("dboso"), QStringLiteral("Indoso = ?"), { code });
        if (m_new) {
            rs.addNew();
            // A blank symbol goes in as Null and is left to RstCheck to judge.
            rs.setValue(QStringLiteral("Indoso"), EmptyToNull(code));
        } else {
            rs.edit();
        }
        rs.setValue(QStringLiteral("nazwisko"), fieldValue(txtNazwisko));
        rs.setValue(QStringLiteral("Imie"), fieldValue(txtImie));
        rs.setValue(QStringLiteral("Aktywny"), cbAktywny->isChecked());
        rs.setValue(QStringLiteral("Admin"), cbAdmin->isChecked());
        rs.setValue(QStringLiteral("Telefon"), fieldValue(txtTelefon));
        rs.setValue(QStringLiteral("Email"), fieldValue(txtEmail));
        // A failed check cancels the pending row and returns before the commit; its notices are
        // shown after the lock is released.
        if (!RstCheck(BaseDatabase, rs, QStringLiteral("DBOSO"), notices)) {
            rs.cancelUpdate();
            rs.close();
            return;
        }
        rs.update();
        rs.close();
        t.commit();
        {
            // m_busy keeps the refresh from reaching uzytBazyChanged, which would otherwise ask
            // about changes because cmdDodaj is still enabled here.
            Busy busy(m_busy);
            lstUzytBazy->Refresh();
            ComboRefreshBySlownik(QStringLiteral("DBOSO"));
        }
        cmdDodaj->setEnabled(false);
        if (m_new) {
            // A new person is selected and read back, which sets m_shownCode, disables the symbol
            // box and clears m_new.
            lstUzytBazy->setValue(code);
            if (m_new)
                OdczytUzytBazy();
        }
        stored = true;
    });
    PointerDefault();
    // Told once the lock is released.
    if (adminRule) {
        vui::msgBox(BazaUzytAdminRuleChange, vui::Buttons::Ok, vui::Icon::None,
            vui::Answer::NoAnswer, QString(), this);
        // Reading the stored row back undoes the unchecked boxes the rule refused.
        OdczytUzytBazy();
        return false;
    }
    if (!notices.isEmpty()) {
        notices.show(this);
        txtImie->setFocus();
    }
    // Callers such as nowyClick and uzytBazyChanged stop when this is false, keeping the edits on
    // screen.
    return ran && stored;
}

void dlgBazaUzyt::UsunUzytBazy()
{
    // On a new entry, Usuń acts as a cancel.
    if (m_new) {
        // The new entry is abandoned; the selected person comes back.
        OdczytUzytBazy();
        return;
    }
    const QString code = m_shownCode;
    // Nothing happens when no stored person is shown or the list has no current entry.
    if (code.isEmpty() || !lstUzytBazy->hasCurrent())
        return;
    if (!UserAdminWriteCheck())
        return;
    Trapped(procedure("UsunUzytBazy"), [&] {
        // A first check with a message; UzytDelete returning false reports the same rule when the
        // state changed in the meantime.
        if (!UzytOtherActiveAdminExists(BaseDatabase, code)) {
            vui::msgBox(BazaUzytAdminRuleDelete, vui::Buttons::Ok, vui::Icon::None,
                vui::Answer::NoAnswer, QString(), this);
            return;
        }
        // A person with a blank name is named by his code in the question.
        QString name = UzytName(BaseDatabase, code).trimmed();
        if (name.isEmpty())
            name = code;
        const vui::Answer answer = vui::msgBox(QStringLiteral("Użytkownik: %1 zostanie usunięty. "
                                                              "Usunąć użytkownika?")
                                                   .arg(name),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QStringLiteral("Komunikat"),
            this);
        if (answer != vui::Answer::Yes)
            return;
        PointerHourglass();
        if (!UzytDelete(BaseDatabase, code)) {
            // The last other active administrator lost his rights meanwhile at another station.
            PointerDefault();
            vui::msgBox(BazaUzytAdminRuleDelete, vui::Buttons::Ok, vui::Icon::None,
                vui::Answer::NoAnswer, QString(), this);
            return;
        }
        {
            // After the refresh the person the list now selects is read; when none is, the fields
            // stay as they were and Usuń is disabled.
            Busy busy(m_busy);
            lstUzytBazy->Refresh();
        }
        OdczytUzytBazy();
        // This guard lasts to the end of the lambda, covering the combo refresh.
        Busy busy(m_busy);
        ComboRefreshBySlownik(QStringLiteral("DBOSO"));
    });
    PointerDefault();
}

void dlgBazaUzyt::OdczytHasla(const QString &code, QString &name, QString &password)
{
    // Both outputs are cleared first, so a failed read leaves whatever was not yet read empty; a
    // person with neither surname nor first name gets a name of one space.
    name.clear();
    password.clear();
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT nazwisko, Imie, haslo FROM dboso WHERE Indoso = ?"), { code });
        if (!rs.eof()) {
            name = shown(rs.value(0)) + QLatin1Char(' ') + shown(rs.value(1));
            const QString haslo = shown(rs.value(2));
            // An empty stored value is not decrypted and gives an empty password.
            if (!haslo.isEmpty())
                password = LoginPlainPassword(TextDecrypt(ScrambleKey(), haslo));
        }
        rs.close();
    } catch (const std::exception &) {
        // A step that fails leaves its result empty.
    }
}

bool dlgBazaUzyt::ZapiszHaslo(const QString &code, const QString &password)
{
    if (!UserAdminWriteCheck())
        return false;
    // Returns false both on missing rights and on a failure caught by Trapped.
    return Trapped(
        procedure("ZapiszHaslo"), [&] { LoginPasswordStore(BaseDatabase, code, password); });
}

void dlgBazaUzyt::hasloClick()
{
    // Works on the list's current entry, not on m_shownCode.
    const QString code = lstUzytBazy->Value().toString();
    if (code.isEmpty())
        return;
    auto *dlg = vui::windows().load<dlgBazaHaslo>(
        QStringLiteral("dlgBazaHaslo"), [this] { return new dlgBazaHaslo(this); });
    // The dialog may be destroyed while shown modally, so every later access goes through the
    // guard.
    QPointer<dlgBazaHaslo> guard(dlg);
    QString name;
    QString password;
    OdczytHasla(code, name, password);
    // A password longer than the boxes (set by an earlier version) is never shown cut: the next
    // OK would store the cut text.
    const bool tooLong = password.size() > PasswordMaxLength;
    // A password over PasswordMaxLength leaves both boxes empty and is announced after the title
    // is set.
    if (!tooLong) {
        dlg->txtOpis->setText(password);
        dlg->txtHaslo->setText(password);
    }
    dlg->NoweHaslo(true);
    dlg->setWindowTitle(QStringLiteral("Hasło: ") + name);
    vui::fitCaption(dlg);
    if (tooLong)
        vui::msgBox(BazaUzytLongPasswordText, vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QStringLiteral("Hasło"), this);
    vui::showModal(dlg, this);
    // Only what the administrator typed is stored: an untouched dialog keeps the password. A
    // password that was not shown is kept by boxes left empty, even when something was typed
    // there and erased; only a shown password emptied is removed.
    const bool keptHidden = tooLong && guard && guard->txtHaslo->text().isEmpty()
        && guard->txtOpis->text().isEmpty();
    // The password dialog's own Zapisz and Edited flags decide whether anything is stored.
    if (guard && guard->Zapisz && guard->Edited && !keptHidden)
        ZapiszHaslo(code, guard->txtHaslo->text());
    if (guard)
        vui::unloadWindow(guard);
}

void dlgBazaUzyt::WpiszUzytProg()
{
    // Takes the selected candidate from the database-users list.
    const QString code = lstUzytBazy2->Value().toString();
    if (code.isEmpty())
        return;
    if (!UserAdminWriteCheck())
        return;
    PointerHourglass();
    Trapped(procedure("WpiszUzytProg"), [&] {
        UzytGrantProgram(BaseDatabase, code);
        // The person moves: he leaves the candidates as he joins the program's users.
        lstUzytBazy2->Refresh();
        lstUzytProg->Refresh();
        // Selects the newly granted person and shows his level.
        lstUzytProg->setValue(code);
        OdczytUpraw();
    });
    PointerDefault();
}

void dlgBazaUzyt::UsunUzytProg()
{
    const QString code = lstUzytProg->Value().toString();
    if (code.isEmpty())
        return;
    if (!UserAdminWriteCheck())
        return;
    PointerHourglass();
    Trapped(procedure("UsunUzytProg"), [&] {
        UzytRevokeProgram(BaseDatabase, code);
        lstUzytBazy2->Refresh();
        lstUzytProg->Refresh();
        OdczytUpraw();
    });
    PointerDefault();
}

void dlgBazaUzyt::OdczytUpraw()
{
    // While m_levelShowing is set, the combo's valueChanged signal reaches ZapiszUpraw and is
    // ignored there.
    Busy showing(m_levelShowing);
    const QString code = lstUzytProg->Value().toString();
    try {
        const QVariant level = UzytLevelRead(BaseDatabase, code);
        // A Null level shows UzytDefaultLevel; a failed read leaves the combo as it was.
        cmbUpraw->setValue(level.isNull() ? QVariant(UzytDefaultLevel) : level);
    } catch (const std::exception &) {
        // A step that fails is skipped.
    }
    // An entry whose text contains "(A)" cannot be revoked, and its level is shown as the default,
    // fixed and disabled.
    const bool admin = lstUzytProg->Text().contains(QStringLiteral("(A)"));
    if (admin) {
        cmdUsunUrz->setEnabled(false);
        cmbUpraw->setValue(UzytDefaultLevel);
        ControlEnable(cmbUpraw, false);
    } else {
        cmdUsunUrz->setEnabled(true);
        ControlEnable(cmbUpraw, true);
    }
}

void dlgBazaUzyt::ZapiszUpraw()
{
    // An administrator's level is shown fixed; nothing read back is stored again.
    if (m_busy || m_levelShowing || lstUzytProg->Text().contains(QStringLiteral("(A)")))
        return;
    const QString code = lstUzytProg->Value().toString();
    if (code.isEmpty())
        return;
    if (!UserAdminWriteCheck()) {
        // Without rights the stored level is shown again, undoing the choice in the combo.
        OdczytUpraw();
        return;
    }
    PointerHourglass();
    Trapped(
        procedure("ZapiszUpraw"), [&] { UzytLevelStore(BaseDatabase, code, cmbUpraw->Value()); });
    PointerDefault();
}

void dlgBazaUzyt::nowyClick()
{
    // Unsaved changes are first stored; when that fails the new entry is not started.
    if (cmdDodaj->isEnabled() && !DodajUzytBazy())
        return;
    ControlEnable(txtIndoso, true);
    {
        Busy busy(m_busy);
        // m_busy keeps any list change the clearing causes from reaching uzytBazyChanged or
        // ZapiszUpraw.
        FormClear(this);
    }
    cbAktywny->setChecked(true);
    cbAdmin->setChecked(false);
    txtIndoso->setFocus();
    // A password can be set only once the person is stored; cmdDodaj is enabled last so the blank
    // form counts as unsaved.
    cmdHaslo->setEnabled(false);
    m_new = true;
    cmdDodaj->setEnabled(true);
}

void dlgBazaUzyt::rejestryClick()
{
    // The access dialog needs a program user.
    if (!lstUzytProg->hasCurrent())
        return;
    auto *dlg = vui::windows().load<dlgBazaDostep>(
        QStringLiteral("dlgBazaDostep"), [this] { return new dlgBazaDostep(this); });
    QPointer<dlgBazaDostep> guard(dlg);
    // Passes the program code, the user's code and his entry text, which the access dialog shows
    // as the user's name.
    dlg->Odczyt(ProgramCode, lstUzytProg->Value().toString(), lstUzytProg->Text());
    vui::showModal(dlg, this);
    if (guard)
        vui::unloadWindow(guard);
}

void dlgBazaUzyt::uzytBazyChanged()
{
    // Selection changes made by the code itself are ignored.
    if (m_busy)
        return;
    if (cmdDodaj->isEnabled()) {
        const QVariant target = lstUzytBazy->Value();
        {
            // Back to the person being edited while the question is open.
            Busy busy(m_busy);
            // While the question is open, the list shows the edited person again, or nothing for a
            // new entry.
            lstUzytBazy->setValue(m_new ? QVariant() : QVariant(m_shownCode));
        }
        const vui::Answer answer = vui::msgBox(BazaUzytChangedQuestion, vui::Buttons::YesNoCancel,
            vui::Icon::Question, vui::Answer::NoAnswer, windowTitle(), this);
        // Cancel keeps the edited person selected; Yes stores first and stays on a failure; No
        // discards the edits.
        if (answer == vui::Answer::Cancel)
            return;
        if (answer == vui::Answer::Yes && !DodajUzytBazy())
            return;
        // Clearing the mark makes No discard the edits for good.
        cmdDodaj->setEnabled(false);
        Busy busy(m_busy);
        lstUzytBazy->setValue(target);
    }
    // Reached with no unsaved changes or after they were settled; it reads the person now
    // selected.
    OdczytUzytBazy();
}

void dlgBazaUzyt::reject()
{
    if (cmdDodaj->isEnabled()) {
        const vui::Answer answer = vui::msgBox(BazaUzytChangedQuestion, vui::Buttons::YesNoCancel,
            vui::Icon::Question, vui::Answer::NoAnswer, windowTitle(), this);
        // Cancel or a failed store keeps the dialog open and restores it from minimized.
        if (answer == vui::Answer::Cancel || (answer == vui::Answer::Yes && !DodajUzytBazy())) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            return;
        }
    }
    QDialog::reject();
}

void BazaUzytShow(QWidget *owner)
{
    // Only administrators get the dialog; others see a message.
    if (!UserAdmin) {
        vui::msgBox(UserNoRightsText, vui::Buttons::Ok, vui::Icon::Information);
        return;
    }
    PointerHourglass();
    auto *dlg = vui::windows().load<dlgBazaUzyt>(
        QStringLiteral("dlgBazaUzyt"), [] { return new dlgBazaUzyt; });
    QPointer<dlgBazaUzyt> guard(dlg);
    vui::showModal(dlg, owner);
    if (guard)
        vui::unloadWindow(guard);
    // Runs after the dialog is gone, whether or not anything changed.
    BaseSetUserAgain(BaseDatabase);
}
