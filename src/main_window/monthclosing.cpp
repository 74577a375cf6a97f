#include "main_window/monthclosing.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/records.h"
#include "main_window/workingstate.h"
#include "platform/text/vb.h"
#include "platform/ui/host.h"
#include "platform/ui/kellist.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zammies {

bool offered(qint32 month, qint32 year, bool close)
{
    // The first entry of the list the button takes its month from.
    return BaseDatabase.scalar(listSql(!close)).toString() == QStringLiteral("%1.%2").arg(month).arg(year);
}

bool setClosed(qint32 month, qint32 year, bool closed)
{
    dao::Transaction t(BaseDatabase);
    // Asked about while another station may close or open months: the order holds under the lock.
    if (!offered(month, year, closed))
        return false;
    BaseDatabase.execute(QStringLiteral("UPDATE fadok SET wskzam = ? WHERE Rok = ? AND Miesiac = ?"),
                         {closed, year, month});
    t.commit();
    return true;
}

QString listSql(bool closed)
{
    return QStringLiteral(
               "SELECT fadok.miesiac || '.' || fadok.rok, fadok.miesiac || '.' || fadok.rok || ' - ' || "
               "ifnull(dboko.nazwa, '') || ' [' || count(*) || ']' FROM dboko, fadok "
               "WHERE dboko.rok = fadok.rok AND dboko.miesiac = fadok.miesiac AND fadok.wskzam %1 "
               "GROUP BY dboko.nazwa, fadok.miesiac, fadok.rok ORDER BY fadok.rok %2, fadok.miesiac %2")
        .arg(closed ? QStringLiteral("<> 0") : QStringLiteral("= 0"),
             closed ? QStringLiteral("DESC") : QString());
}

} // namespace zammies

namespace {

// The month and year of a list value "3.2024".
void split(const QVariant &value, qint32 &month, qint32 &year)
{
    quint8 m = 0;
    qint16 y = 0;
    OkresSplit(value, m, y);
    month = m;
    year = y;
}

} // namespace

dlgZamMies::dlgZamMies(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgZamMies"));
    setWindowTitle(QStringLiteral("Zamknięcie miesiąca"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    lstOtwMies = new vui::KelList(this);
    lstOtwMies->setObjectName(QStringLiteral("lstOtwMies"));
    lstZamMies = new vui::KelList(this);
    lstZamMies->setObjectName(QStringLiteral("lstZamMies"));
    cmdZamknij = vui::button(this, "cmdZamknij", QStringLiteral("&Zamknij miesiąc"));
    cmdOtworz = vui::button(this, "cmdOtworz", QStringLiteral("&Otwórz miesiąc"));
    cmdOk = vui::button(this, "cmdOk", QStringLiteral("OK"));
    cmdOk->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(vui::label(this, "labOtwMies", QStringLiteral("Otwarte okresy obliczeniowe")), 0, 0);
    grid->addWidget(vui::label(this, "labZamMies", QStringLiteral("Zamknięte okresy obliczeniowe")), 0, 2);
    grid->addWidget(lstOtwMies, 1, 0, 3, 1);
    grid->addWidget(cmdZamknij, 1, 1);
    grid->addWidget(cmdOtworz, 2, 1);
    grid->addWidget(lstZamMies, 1, 2, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vui::wrappedLabel(this, "labOpis1",
                            QStringLiteral("Zamknięcie okresu obliczeniowego zabezpiecza dokumenty przed "
                                           "modyfikacją. Okresy muszą być zamykane i otwierane chronologicznie.")));
    layout->addLayout(grid);
    layout->addWidget(vui::wrappedLabel(this, "Label1",
                            QStringLiteral("W nawiasach [...] wyświetlana jest liczba dokumentów. Okresy nie "
                                           "zawierające dokumentów nie są wyświetlane.")));
    layout->addWidget(vui::wrappedLabel(this, "labOpis2",
                            QStringLiteral("Zamykanie dotyczy wszystkich rejestrów sprzedaży. Dokumenty "
                                           "Pro-Forma mogą być modyfikowane w zamkniętych okresach.")));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdOk);
    layout->addLayout(bottom);
    setFixedWidth(560);

    connect(cmdZamknij, &QPushButton::clicked, this, [this] {
        if (Zamknij())
            ListyOdswiez();
    });
    connect(cmdOtworz, &QPushButton::clicked, this, [this] {
        if (Otworz())
            ListyOdswiez();
    });
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    lstOtwMies->setDatabase(BaseDatabase);
    lstZamMies->setDatabase(BaseDatabase);
    lstOtwMies->setSql(zammies::listSql(false));
    lstZamMies->setSql(zammies::listSql(true));
    Trapped(windowTitle() + QStringLiteral(":Form_Load"), [this] { ListyOdswiez(); });
    QApplication::restoreOverrideCursor();
}

void dlgZamMies::reject()
{
    // Esc only closes the dialog: reopening a month is never one key press away.
    QDialog::reject();
}

void dlgZamMies::ListyOdswiez()
{
    lstOtwMies->Refresh();
    lstZamMies->Refresh();
    if (lstOtwMies->entryCount() > 0) {
        lstOtwMies->setListIndex(0);
        split(lstOtwMies->Value(), m_closeMonth, m_closeYear);
        cmdZamknij->setText(QStringLiteral("&Zamknij ") + lstOtwMies->Value().toString() + QStringLiteral(" ->"));
        cmdZamknij->setEnabled(true);
    } else {
        m_closeMonth = m_closeYear = 0;
        cmdZamknij->setText(QStringLiteral("&Zamknij"));
        cmdZamknij->setEnabled(false);
    }
    if (lstZamMies->entryCount() > 0) {
        lstZamMies->setListIndex(0);
        split(lstZamMies->Value(), m_openMonth, m_openYear);
        cmdOtworz->setText(QStringLiteral("<- &Otwórz ") + lstZamMies->Value().toString());
        cmdOtworz->setEnabled(true);
    } else {
        m_openMonth = m_openYear = 0;
        cmdOtworz->setText(QStringLiteral("&Otwórz"));
        cmdOtworz->setEnabled(false);
    }
}

bool dlgZamMies::Zamknij()
{
    return change(true);
}

bool dlgZamMies::Otworz()
{
    return change(false);
}

bool dlgZamMies::change(bool close)
{
    const qint32 month = close ? m_closeMonth : m_openMonth;
    const qint32 year = close ? m_closeYear : m_openYear;
    if (month <= 0 || year <= 0)
        return false;
    // Closing a month is the work of a user who may change documents; the check stands here, where
    // the change runs, not only on the menu item.
    if (!UserWriteCheck())
        return false;
    const QString period = QStringLiteral("%1.%2").arg(month).arg(year);
    const QString question = close
                                 ? QStringLiteral("Zamknąć miesiąc %1? Dokumenty zamkniętego miesiąca nie "
                                                  "mogą być modyfikowane.")
                                       .arg(period)
                                 : QStringLiteral("Otworzyć miesiąc %1? Dokumenty otwartego miesiąca mogą być "
                                                  "modyfikowane.")
                                       .arg(period);
    if (vui::msgBox(question, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, windowTitle(), this)
        != vui::Answer::Yes)
        return false;
    const QString procedure = windowTitle() + (close ? QStringLiteral(":Zamknij") : QStringLiteral(":Otworz"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = false;
    bool ok = Trapped(procedure, [&] { done = zammies::setClosed(month, year, close); });
    if (ok && !done) {
        QApplication::restoreOverrideCursor();
        vui::msgBox(zammies::ZmianaTekst, vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer,
                    windowTitle(), this);
        Trapped(procedure, [this] { ListyOdswiez(); });
        return false;
    }
    if (ok) {
        Trapped(procedure, [this] { ListyOdswiez(); });
        ok = Trapped(procedure, [] { RejestrZmiana(); });
    }
    QApplication::restoreOverrideCursor();
    return ok;
}
