#pragma once
// dokSWKON, the contractor editor: one row of swkon on four tabs, and on its "&Kontakt" tab the
// contractor's contact persons (swpko), whose panel members are defined in swpko.cpp. It follows
// the record-editor protocol of recordeditor.h; what is its own: the group and duplicate
// questions before a new contractor is written, the short name taken from the name, the
// dictionaries opened by the Insert key, the mail and web buttons, and ZamknijPoZapisie, the flag
// that a save of a contact person clears so that the user sees the updated list.
//
// A contact person is never stored without its contractor's key, and what was typed for a person
// is never dropped by a failed save: the editor then stays open with the panel as typed.

#include "master_data/recordeditor.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vui {
class KelClick;
class KelCombo;
class KelList;
} // namespace vui

class DokSwkon : public RecordEditorWindow {
    Q_OBJECT

public:
    explicit DokSwkon(QWidget *parent = nullptr);

    QString keyBoxName() const override { return QStringLiteral("txtIndkon"); }
    QString focusControlName() const override { return QStringLiteral("txtSymbol"); }
    QString presetControlName() const override { return QStringLiteral("cmbGrupa"); }

    void KarOdczyt(const QString &opcja) override;
    // Saves the contractor, then the person on the panel. False when nothing was saved, and also
    // when the contractor was saved but the person on the panel was not: the window must stay.
    bool KarZapisz(const QString &opcja) override;

    // The contact-person panel (swpko.cpp).
    // Shows the person selected in lstSWPKO (empty and disabled boxes when none).
    void lstSWPKO_Change();
    // The user chose an entry of lstSWPKO. Leaving a person whose boxes he changed (a shown one
    // or a new entry) asks "Dane zostały zmienione. Zapisać zmiany?" as the dictionary windows
    // do: Tak stores him first as "&Nowy" stores an entry (refused: the list goes back to him),
    // Nie drops the changes, Anuluj returns the list to him with what was typed.
    void lstSWPKO_Click();
    // "&Nowy": saves a new entry being typed first (the contractor before it when it has no key
    // yet) and starts a fresh one; a failed or refused save keeps the entry being typed. A shown
    // person the user changed is asked about as lstSWPKO_Click asks.
    void cmdPNowy_Click();
    void cmdPUsun_Click() { UsunPrzed(); }
    // Saves the person on the panel: a new entry, or a shown person whose boxes the user changed
    // (one he did not change is not written, so that what another station stored meanwhile
    // stays). A shown person is written only while his stored row is still the one the panel
    // read: changed or deleted elsewhere, nothing is written and the user is told. False when the
    // person could not be stored (no contractor key, a refusal, a change elsewhere, an error):
    // the panel keeps what was typed. True also when there was nothing to save.
    bool ZapiszPrzed();
    void UsunPrzed();

    // The short name from the name (txtNazwa losing the focus).
    void txtNazwa_LostFocus();
    // The buttons of txtEmail, txtPEmail and txtWww.
    void txtEmail_Click();
    void txtPEmail_Click();
    void txtWww_Click();

protected:
    QList<QWidget *> writeButtons() const override;
    void beforeChangedCheck() override;
    // Finishes the input of the focused name box (its leave action proposes the short name)
    // before every save.
    void beforeSave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void insertKey(QWidget *control);
    void refillTerDni();
    void setPanelEnabled(bool enabled);
    void clearPanelFlags();
    void setPersonListQuery();
    // Sets the list's query and re-reads it without its value-changed event (the caller shows
    // the person it wants).
    void refreshPersonList();
    // Puts the list on a person without its value-changed event (none: no entry).
    void selectPersonSilently(const QVariant &indpko);
    QList<QWidget *> personBoxes() const;
    // Whether the user changed the boxes of the person on the panel (a shown one or a new entry).
    bool personTyped() const;
    // Whether ZapiszPrzed would write the shown (stored) person: changed, and named.
    bool writesShownPerson() const;
    // Under the save's write lock: whether the shown person's stored row is still the one the
    // panel read. Throws dao::Error.
    bool shownPersonUnchanged();
    // Stores the person being typed as "&Nowy" does: a new entry of a contractor without a key
    // stores the contractor first (whose save stores the entry).
    bool storeTypedPerson();
    QString captionFromSymbol(const QString &symbol) const;

    QTabWidget *tabSWKON = nullptr;
    QLineEdit *txtIndkon = nullptr;
    QLineEdit *txtSymbol = nullptr;
    vui::KelCombo *cmbGrupa = nullptr;
    QPlainTextEdit *txtNazwa = nullptr;
    QLineEdit *txtSkrot = nullptr;
    vui::KelCombo *cmbSymIde = nullptr;
    QLineEdit *txtNumIde = nullptr;
    QLineEdit *txtKod = nullptr;
    QLineEdit *txtMiejscowosc = nullptr;
    QLineEdit *txtUlica = nullptr;
    QLineEdit *txtNrdomu = nullptr;
    QLineEdit *txtTelefon = nullptr;
    QLineEdit *txtFaks = nullptr;
    vui::KelClick *txtWww = nullptr;
    vui::KelClick *txtEmail = nullptr;
    vui::KelList *lstSWPKO = nullptr;
    QPushButton *cmdPNowy = nullptr;
    QPushButton *cmdPUsun = nullptr;
    QGroupBox *fraPrzed = nullptr;
    QLineEdit *txtPImie = nullptr;
    QLineEdit *txtPNazwisko = nullptr;
    QLineEdit *txtPStanowisko = nullptr;
    QLineEdit *txtPTelefon = nullptr;
    vui::KelClick *txtPEmail = nullptr;
    QLineEdit *txtBank = nullptr;
    QLineEdit *txtRachLk = nullptr;
    QLineEdit *txtRachBank = nullptr;
    QLineEdit *txtRachunek = nullptr;
    vui::KelCombo *cmbForma = nullptr;
    QComboBox *cmbTerDni = nullptr;
    QComboBox *cmbTerPlat = nullptr;
    vui::KelCombo *cmbPoziom = nullptr;
    QLineEdit *txtNumZew = nullptr;
    QPlainTextEdit *txtUwagi = nullptr;
    QCheckBox *cbAktywny = nullptr;
    QPushButton *cmdZapisz = nullptr;
    QPushButton *cmdAnuluj = nullptr;
    // The person the panel shows (its Indpko; invalid when none) and his row as read.
    QVariant m_shownPerson;
    QVariantList m_personRow;
};

// ---- rules without windows ----------------------------------------------------------------------

// TerDni from the term box: the number its text begins with, 0 for an empty text or one that
// does not begin with a number.
qint32 SwkonTerDni(const QString &text);
// TerDni is a 16-bit column: a term box whose number lies beyond it is refused at Zapisz with
// this message, before anything is asked or written.
bool SwkonTerDniFits(const QString &text);
QString SwkonTerDniRefusal();
// TerPlat from its box: the first 30 characters; an empty text stays an empty text.
QString SwkonTerPlat(const QString &text);
// The short name a name gives: its first 60 characters.
QString SwkonSkrot(const QString &nazwa);

// The questions asked before a new contractor is written.
QString SwkonGroupQuestion();
QString SwkonDuplicateNumberQuestion(const QString &numIde);
QString SwkonDuplicateNameQuestion(const QString &nazwa);
