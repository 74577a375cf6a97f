// The contact-person panel of the contractor editor.

#include "master_data/swpko.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "main_window/contextmenu.h"
#include "master_data/dokswkon.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kellist.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>

QString SwpkoListSql()
{
    return QStringLiteral("SELECT Indpko, IfNull(Nazwisko, '') || ' ' || IfNull(Imie, '') "
                          "FROM swpko WHERE Indkon = ? ORDER BY Nazwisko COLLATE POLISH");
}

QString SwpkoListText(const QString &nazwisko, const QString &imie)
{
    return nazwisko + QLatin1Char(' ') + imie;
}

QList<QWidget *> DokSwkon::personBoxes() const
{
    return { txtPImie, txtPNazwisko, txtPStanowisko, txtPTelefon, txtPEmail };
}

void DokSwkon::setPanelEnabled(bool enabled)
{
    for (QWidget *w : personBoxes())
        ControlEnable(w, enabled);
}

void DokSwkon::clearPanelFlags()
{
    for (QWidget *w : personBoxes())
        ControlSetDataChanged(w, false);
}

void DokSwkon::setPersonListQuery()
{
    lstSWPKO->setSql(SwpkoListSql(), { RecordEditorKey(txtIndkon->text()) });
}

void DokSwkon::refreshPersonList()
{
    setPersonListQuery();
    const bool blocked = lstSWPKO->blockClick();
    lstSWPKO->setBlockClick(true);
    try {
        lstSWPKO->Refresh();
    } catch (...) {
        lstSWPKO->setBlockClick(blocked);
        throw;
    }
    lstSWPKO->setBlockClick(blocked);
}

void DokSwkon::selectPersonSilently(const QVariant &indpko)
{
    const bool blocked = lstSWPKO->blockClick();
    lstSWPKO->setBlockClick(true);
    if (indpko.isValid() && !indpko.isNull())
        lstSWPKO->setValue(indpko);
    else
        lstSWPKO->setListIndex(-1);
    lstSWPKO->setBlockClick(blocked);
}

bool DokSwkon::personTyped() const
{
    if (fraPrzed->title() != SwpkoCaptionNowy && !m_shownPerson.isValid())
        return false; // no person on the panel
    for (QWidget *w : personBoxes()) {
        if (ControlDataChanged(w))
            return true;
    }
    return false;
}

bool DokSwkon::writesShownPerson() const
{
    return fraPrzed->title() != SwpkoCaptionNowy && personTyped()
        && !(txtPImie->text().isEmpty() && txtPNazwisko->text().isEmpty());
}

bool DokSwkon::shownPersonUnchanged()
{
    return StoredRow(BaseDatabase, QStringLiteral("swpko"), QStringLiteral("Indpko"), m_shownPerson)
        == m_personRow;
}

bool DokSwkon::storeTypedPerson()
{
    // While the contractor has no key yet it is stored first (its own questions apply), and its
    // save stores the entry.
    if (fraPrzed->title() == SwpkoCaptionNowy && RecordEditorKey(txtIndkon->text()) <= 0)
        return KarZapisz(Tag());
    return ZapiszPrzed();
}

void DokSwkon::lstSWPKO_Change()
{
    // Each step is best effort: a failing one is skipped without a report.
    bool found = false;
    m_shownPerson = QVariant();
    m_personRow.clear();
    try {
        const QVariant person = lstSWPKO->hasCurrent() ? lstSWPKO->Value() : QVariant();
        if (person.isValid() && !person.isNull()) {
            dao::Recordset rs = BaseDatabase.openRecordset(
                QStringLiteral("SELECT * FROM swpko WHERE Indpko = ?"), { person });
            if (!rs.eof()) {
                const auto text = [&](const char *field) {
                    const QVariant v = RstToText(rs, QString::fromLatin1(field));
                    return v.isValid() && !v.isNull() ? vtext::cstr(v) : QString();
                };
                txtPImie->setText(text("Imie"));
                txtPNazwisko->setText(text("nazwisko"));
                txtPStanowisko->setText(text("Stanowisko"));
                txtPTelefon->setText(text("Telefon"));
                txtPEmail->setText(text("Email"));
                m_shownPerson = person;
                m_personRow = StoredRow(rs);
                found = true;
            }
            rs.close();
        }
    } catch (const std::exception &) {
    }
    if (!found) {
        for (QLineEdit *e : { txtPImie, txtPNazwisko, txtPStanowisko, txtPTelefon })
            e->clear();
        txtPEmail->setText(QString());
    }
    setPanelEnabled(found);
    clearPanelFlags();
    fraPrzed->setTitle(SwpkoCaptionDane);
}

void DokSwkon::lstSWPKO_Click()
{
    if (!personTyped() || UserReadOnly(QString(), 0)) {
        lstSWPKO_Change();
        return;
    }
    const QVariant chosen = lstSWPKO->hasCurrent() ? lstSWPKO->Value() : QVariant();
    switch (askSaveChanges()) {
    case vui::Answer::Yes:
        // Saved as the person he is: the list goes back to him first.
        selectPersonSilently(m_shownPerson);
        if (storeTypedPerson()) {
            selectPersonSilently(chosen);
            lstSWPKO_Change();
        }
        break;
    case vui::Answer::No:
        lstSWPKO_Change();
        break;
    default:
        selectPersonSilently(m_shownPerson);
        break;
    }
}

void DokSwkon::cmdPNowy_Click()
{
    if (fraPrzed->title() == SwpkoCaptionNowy) {
        // The entry being typed is stored before a fresh one starts. Whatever fails or is
        // refused, the entry stays on the panel as typed.
        if (!storeTypedPerson())
            return;
    } else if (personTyped() && !UserReadOnly(QString(), 0)) {
        switch (askSaveChanges()) {
        case vui::Answer::Yes:
            if (!storeTypedPerson())
                return; // refused: the panel stays on him
            break;
        case vui::Answer::No:
            break;
        default:
            return;
        }
    }
    fraPrzed->setTitle(SwpkoCaptionNowy);
    for (QLineEdit *e : { txtPImie, txtPNazwisko, txtPStanowisko, txtPTelefon })
        e->clear();
    txtPEmail->setText(QString());
    clearPanelFlags();
    setPanelEnabled(true);
    txtPImie->setFocus();
}

bool DokSwkon::ZapiszPrzed()
{
    const bool nowyWpis = fraPrzed->title() == SwpkoCaptionNowy;
    if (!nowyWpis && !lstSWPKO->hasCurrent())
        return true; // nothing to save
    // A shown person the user did not change stays as stored: another station may have
    // changed him since he was read.
    if (!nowyWpis && !personTyped())
        return true;
    if (txtPImie->text().isEmpty() && txtPNazwisko->text().isEmpty()) {
        // No names: no person. The stored one is shown again (a new entry ends).
        lstSWPKO_Change();
        return true;
    }
    // A person is never stored without its contractor.
    const qint32 indkon = RecordEditorKey(txtIndkon->text());
    if (nowyWpis && indkon <= 0)
        return false;
    if (!UserWriteCheck())
        return false;

    const QString procedure = windowTitle() + QStringLiteral(":ZapiszPrzed");
    DeferredNotices notices;
    bool written = false;
    bool changed = false;
    {
        vui::BusyCursor busy;
        Trapped(procedure, [&] {
            dao::Transaction t(BaseDatabase);
            if (!nowyWpis && !shownPersonUnchanged()) {
                changed = true;
                return;
            }
            const QVariant person = nowyWpis ? QVariant(0) : m_shownPerson;
            dao::Recordset rs = BaseDatabase.openTable(
                QStringLiteral("swpko"), QStringLiteral("Indpko = ?"), { person });
            if (nowyWpis) {
                rs.addNew();
                rs.setValue(QStringLiteral("Indkon"), indkon);
            } else {
                rs.edit();
            }
            rs.setValue(QStringLiteral("Imie"), EmptyToNull(txtPImie->text()));
            rs.setValue(QStringLiteral("nazwisko"), EmptyToNull(txtPNazwisko->text()));
            rs.setValue(QStringLiteral("Stanowisko"), EmptyToNull(txtPStanowisko->text()));
            rs.setValue(QStringLiteral("Telefon"), EmptyToNull(txtPTelefon->text()));
            rs.setValue(QStringLiteral("Email"), EmptyToNull(txtPEmail->Text()));
            rs.setValue(QStringLiteral("Indoso"), UserCode);
            rs.setValue(QStringLiteral("Datazap"), QDateTime::currentDateTime());
            if (!RstCheck(BaseDatabase, rs, QStringLiteral("SWPKO"), notices)) {
                rs.cancelUpdate();
                rs.close();
                return;
            }
            rs.update();
            rs.close();
            t.commit();
            written = true;
        });
    }
    // Told only now: nobody is asked anything while the transaction holds the file.
    notices.show(this);
    if (changed)
        return changedElsewhere(QStringLiteral("Dane osoby kontaktowej"));
    if (!written)
        return false;
    if (nowyWpis)
        ZamknijPoZapisie = false;

    // Changed data of a shown person also keeps the editor open after its save.
    for (QWidget *w : personBoxes()) {
        if (ControlDataChanged(w))
            ZamknijPoZapisie = false;
    }
    const QString text = SwpkoListText(txtPNazwisko->text(), txtPImie->text());
    Trapped(procedure, [&] {
        refreshPersonList();
        ComboRefreshBySlownik(QStringLiteral("SWPKO"));
    });
    PrgHook();
    // Stands on the person by its list text (of two alike, the first).
    lstSWPKO->setBlockClick(true);
    lstSWPKO->setText(text);
    lstSWPKO->setBlockClick(false);
    lstSWPKO_Change();
    return true;
}

void DokSwkon::UsunPrzed()
{
    if (fraPrzed->title() == SwpkoCaptionNowy) {
        lstSWPKO_Change(); // the new entry is abandoned, nothing is written
        return;
    }
    if (!lstSWPKO->hasCurrent())
        return;
    if (!UserWriteCheck())
        return;
    Trapped(windowTitle() + QStringLiteral(":UsunPrzed"), [&] {
        vui::BusyCursor busy;
        dao::Recordset rs = BaseDatabase.openTable(
            QStringLiteral("swpko"), QStringLiteral("Indpko = ?"), { lstSWPKO->Value() });
        rs.deleteRecord();
        rs.close();
        refreshPersonList();
        ComboRefreshBySlownik(QStringLiteral("SWPKO"));
        lstSWPKO_Change();
        PrgHook();
    });
}
