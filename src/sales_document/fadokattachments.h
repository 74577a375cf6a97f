#pragma once
// The sales document editor's attachments panel, as a part the editor window (dokFADOK)
// composes on its tab "Dokumenty dołączone": the list lstZrodlo (forms_common/attachments.h:
// shown name, stored path, dblnk serial as Tag), attaching a file, scanning a paper document
// into the scan dialog "dlgScaner" (opened by name through the window catalogue) and attaching
// the scan, opening an attachment, removing one and pointing one to another file. The list lives
// in memory while the document is edited; the editor's save writes it after its commit and its
// loading of a saved document reads it (ZrodloZapisz / ZrodloOdczyt on lstZrodlo()).
//
// The editor implements AttachmentListWindow (main_window/listcommands.h) by forwarding to
// ZrodloNowy, ZrodloUsun, ZrodloPlik and lstZrodlo() here, so the main window's pop-up
// "mnuZrodlo" ("Dodaj...", "Usuń", "Zmień łącze", "Zmień nazwę") acts on this list. A right click
// on the list enables "mnuZrodloUsun" by whether the list holds items and pops "mnuZrodlo" up.
//
// Every change of the list by the user, the rename of an entry in place included, marks the
// document changed; the program's own writes (reading a saved document, emptying) do not.

#include <QObject>
#include <QString>

class AttachmentList;
class QPoint;
class QPushButton;
class QWidget;

namespace fadok {

// The proposed base name of a scan: "sp", the register key, "_", the document number, "_s" and
// the number of attachments plus one, every "/", "\" and "*" made "-" (register 3, empty
// number, no attachments: "sp3__s1").
QString NazwaSkanu(qint32 indrsp, const QString &numer, int attachments);

// What the attachments panel needs of the editor window.
class AttachmentsHost {
public:
    virtual ~AttachmentsHost() = default;
    // The editor window: owner of the scan dialog.
    virtual QWidget *editorWindow() = 0;
    // The record the attachments belong to: the current register's key and name
    // (SpRejestrIndrsp, SpRejestrNazwa) and the number in txtNumer.
    virtual qint32 rejestrIndrsp() const = 0;
    virtual QString rejestrNazwa() const = 0;
    virtual QString numer() const = 0;
    // Zmieniony := value.
    virtual void setZmieniony(bool value) = 0;
};

class FadokAttachments : public QObject {
    Q_OBJECT

public:
    // Builds lstZrodlo and the three buttons inside panel (the editor's tab page).
    FadokAttachments(AttachmentsHost &host, QWidget *panel);
    ~FadokAttachments() override;

    AttachmentList *lstZrodlo() const { return m_lstZrodlo; }
    QPushButton *cmdZrodloDodaj() const { return m_cmdZrodloDodaj; }
    QPushButton *cmdSkanerDodaj() const { return m_cmdSkanerDodaj; }
    QPushButton *cmdZrodloPodglad() const { return m_cmdZrodloPodglad; }

    // Attach a file chosen by the user; Zmieniony when the list got an item.
    void ZrodloNowy();
    // Remove the selected item (the file stays); Zmieniony in any case.
    void ZrodloUsun();
    // Point the selected item to another chosen file; Zmieniony when it changed.
    void ZrodloPlik();

    void cmdZrodloDodaj_Click() { ZrodloNowy(); }
    // Scan under the proposed name and attach the saved scan.
    void cmdSkanerDodaj_Click();
    // Open the selected item with the program the desktop associates with it.
    void cmdZrodloPodglad_Click();
    // The right button over the list at the global position: the pop-up.
    void lstZrodlo_RightClick(const QPoint &globalPos);

    // Reads the saved document's attachments, or empties the list, without marking the
    // document changed.
    void Odczyt(qint32 indrsp, const QString &numer);
    void Wyczysc();

    // The name the next scan proposes.
    QString nazwaSkanu() const;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    AttachmentsHost &m_host;
    AttachmentList *m_lstZrodlo;
    QPushButton *m_cmdZrodloDodaj;
    QPushButton *m_cmdSkanerDodaj;
    QPushButton *m_cmdZrodloPodglad;
    bool m_programWrite = false;
};

} // namespace fadok
