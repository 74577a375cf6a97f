#include "core/logindialogs.h"

#include "core/basecheck.h"
#include "core/pointer.h"
#include "core/program.h"
#include "core/scramble.h"
#include "core/trap.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Characters the password scramble keeps: a password of other characters could not be checked.
bool scrambleKeepsAll(const QString &password)
{
    return ScrambleKept(password) == password;
}

const QString kAsciiOnlyText = QStringLiteral(
    "Hasło może zawierać tylko litery bez polskich znaków, cyfry, spacje i znaki interpunkcyjne. "
    "Popraw hasło i spróbuj ponownie.");

} // namespace

void PasswordBoxLimit(QLineEdit *box)
{
    box->setMaxLength(PasswordMaxLength);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        // Held keys repeat: one message at a time.
        static bool shown = false;
        if (shown)
            return;
        shown = true;
        vui::msgBox(PasswordTooLongText, vui::Buttons::Ok, vui::Icon::Exclamation,
            vui::Answer::NoAnswer, QStringLiteral("Hasło"), box->window());
        shown = false;
    });
}

// ---- dlgBazaHaslo ----------------------------------------------------------------------------

dlgBazaHaslo::dlgBazaHaslo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBazaHaslo"));
    setWindowTitle(QStringLiteral("Nowe hasło"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    labOpis = vui::label(this, "labOpis", QStringLiteral("Wprowadź"));
    labHaslo = vui::label(this, "labHaslo", QStringLiteral("Potwierdź"));
    txtOpis = edit(QStringLiteral("txtOpis"), this);
    txtHaslo = edit(QStringLiteral("txtHaslo"), this);
    for (QLineEdit *e : { txtOpis, txtHaslo }) {
        e->setEchoMode(QLineEdit::Password);
        PasswordBoxLimit(e);
        connect(e, &QLineEdit::textEdited, this, [this] { Edited = true; });
    }
    cmdOK = vui::button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));

    auto *grid = new QGridLayout;
    grid->addWidget(labOpis, 0, 0);
    grid->addWidget(txtOpis, 0, 1);
    grid->addWidget(labHaslo, 1, 0);
    grid->addWidget(txtHaslo, 1, 1);
    auto *buttons = vui::buttonRow({ cmdOK, cmdAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &dlgBazaHaslo::okClick);
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgBazaHaslo::reject);
}

void dlgBazaHaslo::NoweHaslo(bool nowe)
{
    m_nowe = nowe;
    Edited = false;
    if (nowe) {
        setWindowTitle(QStringLiteral("Wprowadź hasło bazy"));
        cmdOK->setText(QStringLiteral("Zapisz"));
    } else {
        setWindowTitle(QStringLiteral("Podaj hasło"));
        txtOpis->setMaxLength(255);
        // The password of an existing file, which an earlier structure tool may have set longer.
        txtHaslo->setMaxLength(32767);
        txtOpis->setEnabled(false);
        txtOpis->setEchoMode(QLineEdit::Normal);
        labOpis->setText(QStringLiteral("Baza"));
        labHaslo->setText(QStringLiteral("Haslo"));
    }
    vui::fitCaption(this);
    PointerDefault();
}

void dlgBazaHaslo::okClick()
{
    if (m_nowe) {
        if (txtHaslo->text() != txtOpis->text()) {
            vui::msgBox(QStringLiteral("Hasła wprowadzone w polach: 'Wprowadź' i 'Potwierdź' muszą "
                                       "być identyczne. Popraw hasło i spróbuj ponownie."),
                vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer,
                QStringLiteral("Hasło"), this);
            txtHaslo->setFocus();
            txtHaslo->selectAll();
            return;
        }
        if (!scrambleKeepsAll(txtHaslo->text())) {
            vui::msgBox(kAsciiOnlyText, vui::Buttons::Ok, vui::Icon::Exclamation,
                vui::Answer::NoAnswer, QStringLiteral("Hasło"), this);
            txtHaslo->setFocus();
            txtHaslo->selectAll();
            return;
        }
    } else if (txtHaslo->text().isEmpty()) {
        vui::msgBox(QStringLiteral("Wprowadź haslo dostępu do bazy lub naciśnij Anuluj."),
            vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer,
            QStringLiteral("Hasło bazy"), this);
        return;
    }
    Zapisz = true;
    accept();
}

void dlgBazaHaslo::reject()
{
    txtHaslo->clear();
    Zapisz = false;
    QDialog::reject();
}

// ---- dlgUserHaslo ----------------------------------------------------------------------------

dlgUserHaslo::dlgUserHaslo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgUserHaslo"));
    setWindowTitle(QStringLiteral("Podaj hasło"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    txtIndoso = edit(QStringLiteral("txtIndoso"), this);
    txtNazwisko = edit(QStringLiteral("txtNazwisko"), this);
    QFont bold = txtIndoso->font();
    bold.setBold(true);
    for (QLineEdit *e : { txtIndoso, txtNazwisko }) {
        e->setEnabled(false);
        e->setFont(bold);
    }
    txtIndoso->setMaximumWidth(60);
    txtHaslo = edit(QStringLiteral("txtHaslo"), this);
    txtHaslo->setEchoMode(QLineEdit::Password);
    cmdOK = vui::button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));
    cmdZmien = vui::button(this, "cmdZmien", QStringLiteral("Zmień"));

    auto *grid = new QGridLayout;
    grid->addWidget(
        vui::label(this, "labUzytkownik", QStringLiteral("Użytkownik")), 0, 0);
    grid->addWidget(txtIndoso, 0, 1);
    grid->addWidget(txtNazwisko, 0, 2);
    grid->addWidget(vui::label(this, "labHaslo", QStringLiteral("Hasło")), 1, 0);
    grid->addWidget(txtHaslo, 1, 1, 1, 2);
    auto *buttons = vui::buttonRow({ cmdOK, cmdAnuluj, cmdZmien });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(txtIndoso, &QLineEdit::textChanged, this, [this] { Odczyt(); });
    connect(cmdOK, &QPushButton::clicked, this, &dlgUserHaslo::okClick);
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgUserHaslo::reject);
    connect(cmdZmien, &QPushButton::clicked, this, &dlgUserHaslo::zmienClick);
}

QString dlgUserHaslo::procedure(const char *name) const
{
    return windowTitle() + QLatin1Char(':') + QString::fromLatin1(name);
}

void dlgUserHaslo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PointerDefault();
    txtHaslo->setFocus();
}

void dlgUserHaslo::Odczyt()
{
    m_user = LoginUser();
    Trapped(procedure("Odczyt"), [&] {
        m_user = LoginUserRead(m_db, txtIndoso->text());
        txtNazwisko->setText(m_user.name);
        fitName();
    });
}

void dlgUserHaslo::fitName()
{
    // The name is read, not typed: the box is as wide as the name, and the dialog grows with it.
    const QFontMetrics fm(txtNazwisko->font());
    const int frame = txtNazwisko->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    txtNazwisko->setMinimumWidth(fm.horizontalAdvance(txtNazwisko->text()) + 2 * frame + 12);
    if (isVisible() && width() < minimumSizeHint().width())
        resize(minimumSizeHint().width(), height());
}

void dlgUserHaslo::reread()
{
    m_user = LoginUserRead(m_db, txtIndoso->text());
}

void dlgUserHaslo::okClick()
{
    Trapped(procedure("HasloOkClick"), [&] {
        reread();
        if (LoginMustSetPassword(m_user)) {
            if (!LoginDatabaseWritable(m_db)) {
                // An archive copy or a read-only share cannot take a password: the administrator
                // comes in (the database opens view only) and is reminded.
                vui::msgBox(LoginReadOnlyNoPasswordText, vui::Buttons::Ok, vui::Icon::Information,
                    vui::Answer::NoAnswer, LoginSetPasswordTitle, this);
                Tag = QStringLiteral("Ok");
                accept();
                return;
            }
            vui::msgBox(LoginSetPasswordText, vui::Buttons::Ok, vui::Icon::Information,
                vui::Answer::NoAnswer, LoginSetPasswordTitle, this);
            if (setNewPassword() != NewPassword::Stored || m_user.held.isEmpty())
                return;
        }
        if (m_user.found && LoginPasswordAccepted(txtHaslo->text(), m_user.held)) {
            Tag = QStringLiteral("Ok");
            accept();
            return;
        }
        vui::msgBox(LoginWrongPasswordText, vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), this);
        txtHaslo->clear();
        txtHaslo->setFocus();
    });
}

void dlgUserHaslo::zmienClick()
{
    Trapped(procedure("HasloZmienClick"), [&] {
        reread();
        if (!m_user.found
            || (!m_user.held.isEmpty() && !LoginPasswordAccepted(txtHaslo->text(), m_user.held))) {
            vui::msgBox(LoginChangeNeedsPasswordText, vui::Buttons::Ok, vui::Icon::Information,
                vui::Answer::NoAnswer, LoginChangeNeedsPasswordTitle, this);
            txtHaslo->clear();
            txtHaslo->setFocus();
            return;
        }
        setNewPassword();
    });
}

dlgUserHaslo::NewPassword dlgUserHaslo::setNewPassword()
{
    auto *dlg = vui::windows().load<dlgBazaHaslo>(
        QStringLiteral("dlgBazaHaslo"), [this] { return new dlgBazaHaslo(this); });
    QPointer<dlgBazaHaslo> guard(dlg);
    dlg->NoweHaslo(true);
    dlg->setWindowTitle(QStringLiteral("Hasło: ") + txtNazwisko->text());
    vui::fitCaption(dlg);
    vui::showModal(dlg, this);
    NewPassword result = NewPassword::Cancelled;
    QString password;
    if (guard && guard->Zapisz)
        password = guard->txtHaslo->text();
    const bool entered = guard && guard->Zapisz;
    if (guard)
        vui::unloadWindow(guard);
    if (!entered)
        return result;
    // The question was about the password read at the press; the write looks again under the
    // lock and stores only when no other station set or changed it in between.
    bool replaced = false;
    if (!Trapped(procedure("ZapiszHaslo"),
            [&] { replaced = LoginPasswordReplace(m_db, m_user.code, m_user.held, password); }))
        return result;
    if (replaced) {
        txtHaslo->setText(password);
        // The new password as typed, without the end mark: the next OK accepts it.
        m_user.held = password;
        return NewPassword::Stored;
    }
    reread();
    if (m_user.found) {
        result = NewPassword::ChangedMeanwhile;
        vui::msgBox(LoginPasswordChangedText, vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, LoginSetPasswordTitle, this);
        txtHaslo->clear();
        txtHaslo->setFocus();
    }
    return result;
}

void dlgUserHaslo::reject()
{
    Tag = QStringLiteral("Anuluj");
    QDialog::reject();
}

// ---- dlgUserLista ----------------------------------------------------------------------------

dlgUserLista::dlgUserLista(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgUserLista"));
    setWindowTitle(QStringLiteral("Logowanie do bazy"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lstUzyt = new vui::KelList(this);
    lstUzyt->setObjectName(QStringLiteral("lstUzyt"));
    cmdOk = vui::button(this, "cmdOk", QStringLiteral("OK"));
    cmdOk->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));

    auto *buttons = vui::buttonRow({ cmdOk, cmdAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstUzyt);
    layout->addLayout(buttons);
    resize(360, 280);

    connect(cmdOk, &QPushButton::clicked, this, &dlgUserLista::okClick);
    connect(lstUzyt, &vui::KelList::activatedEntry, this, &dlgUserLista::okClick);
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgUserLista::reject);
}

void dlgUserLista::setBazaListy(const dao::Database &db)
{
    m_db = db;
    setWindowTitle(QStringLiteral("Logowanie do: ") + BaseNameWithoutExt(BaseFileName(db.path())));
    vui::fitCaption(this);
}

void dlgUserLista::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Aktywuj();
}

void dlgUserLista::Aktywuj()
{
    Trapped(QStringLiteral("BaseLogin"), [&] {
        lstUzyt->setDatabase(m_db);
        lstUzyt->setSql(LoginUserListSql(), { ProgramCode });
        lstUzyt->Refresh();
        lstUzyt->setValue(Indoso.isEmpty() ? QVariant() : QVariant(Indoso));
    });
    PointerDefault();
}

void dlgUserLista::okClick()
{
    if (!lstUzyt->hasCurrent())
        return;
    const QString code = lstUzyt->Value().toString();
    PointerHourglass();
    auto *haslo = vui::windows().load<dlgUserHaslo>(
        QStringLiteral("dlgUserHaslo"), [this] { return new dlgUserHaslo(this); });
    QPointer<dlgUserHaslo> guard(haslo);
    haslo->setBazaHasla(m_db);
    haslo->Tag.clear();
    haslo->adjustSize();
    const int left = x() + vui::twipsToPixels(this, 1000);
    const int top = y() + int((height() - haslo->height()) / 1.1);
    haslo->move(left, top);
    haslo->txtIndoso->setText(code);
    PointerDefault();
    vui::showModal(haslo, this);
    const bool ok = guard && guard->Tag == QLatin1String("Ok");
    if (ok) {
        Tag = QStringLiteral("Ok");
        Indoso = code;
        LoginPassword = guard->txtHaslo->text();
    }
    if (guard)
        vui::unloadWindow(guard);
    if (ok) {
        accept();
        return;
    }
    // Another choice: the list is read again and the preset user selected again.
    Aktywuj();
}

void dlgUserLista::reject()
{
    Tag = QStringLiteral("Anuluj");
    QDialog::reject();
}
