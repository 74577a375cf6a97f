#pragma once
// dokFADOK, the sales document editor: one document at a time, its header (kind, number, dates,
// buyer, payment terms, currency and rate), its lines in gridPoz (and, for a correction, the lines
// before the correction in gridKor), its remarks and attachments, and its totals.
//
// This file holds the window, its form state and its header rules. The line grids and the
// attachments panel are parts the window composes (fadoklines.h, fadokattachments.h), the totals'
// arithmetic lives in totals.h and the line editor is dokFAPOZ (dokfapoz.h), which reaches this
// window only through vui::SalesDocumentEditor and the named controls "gridPoz", "gridKor",
// "tabPoz" and "cmbDok".
//
// Nothing here writes to the database: the number shown is a proposal (NumerPropozycja), fixed by
// the save inside its transaction. The save itself is installed by the saving part of the program
// through SalesDocumentSaveInstall; until then "Zapisz", Ctrl+Enter and Yes of the closing
// question save nothing and keep the document open.
//
// Every procedure but the load runs each step on its own: a failing step is skipped silently, as
// the editor's set-up must survive a missing register row or a refused value.

#include "main_window/listcommands.h"
#include "platform/db/recordset.h"
#include "platform/text/currency.h"
#include "platform/ui/protocols.h"
#include "sales_document/sourcerows.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace vui {
class FlexGrid;
class KelCombo;
class KelDate;
class KelNumber;
} // namespace vui

class DokFadok;

// The editor's form state besides its controls: who the buyer is, which saved document is being
// edited, which documents this one was loaded from. Every opening starts from these initial
// values. The loaders and the save read and write it through DokFadok::stan().
struct DokFadokStan {
    // The buyer (swkon): key (0 = none chosen; the save refuses a document without it), name,
    // address, identifier and price level.
    qint32 KonIndkon = 0;
    QString KonNazwa;
    QString KonAdres;
    QString KonIdentyfikator;
    quint8 KonPoziom = 0;
    // A correction's corrected document register (0 = typed by hand or none); a saved document
    // opened for editing: its number and the amount already paid.
    qint32 PopKorIndrsp = 0;
    // The corrected document's version (documentversion.h) as the correction was loaded from it
    // or, for a stored correction, opened: the save writes the correction only while that
    // document is still that version. Empty: nothing to compare (a reference typed by hand).
    QByteArray KorWersja;
    QString PopNumer;
    vtext::Currency PopZaplacono;
    // The version of the stored document as it was opened (documentversion.h): the save replaces
    // the stored document only while it is still that version.
    QByteArray PopWersja;
    // The sales document this one was loaded from.
    qint32 ZrodloIndrsp = 0;
    QString ZrodloInddok = QStringLiteral("0");
    QString ZrodloNumer = QStringLiteral("0");
    // Payment due date (TerData).
    QDate TerminData;
    // The register's Startblok: the buyer's terms do not replace the register's start values.
    bool StartBlok = false;
    // The document changed since it was set up, loaded or saved.
    bool Zmieniony = false;
    // The order and the transport order the document was loaded from.
    qint32 ZamIndrzm = 0;
    QString ZamNumer;
    qint32 TraIndrtr = 0;
    QString TraNumer;
    // The sales document number each of them named when it was loaded (the user was asked about
    // it then); the save writes its link only while it names no other one.
    QString ZamFaktura;
    QString TraFaktura;
    // The rate the rate box held when it last got the focus (Null until then).
    QVariant KursPoprzedni;
};

// The save of the editor's document: true when it was stored. Installed by the saving part of the
// program; while none is installed every save answers false and nothing is stored.
using SalesDocumentSaveFn = std::function<bool(DokFadok &)>;
void SalesDocumentSaveInstall(SalesDocumentSaveFn save);

// The window's captions; the mode test looks for "Poprawa".
inline const QString DokFadokCaptionNowy = QStringLiteral("Dokument sprzedaży [Nowy]");
inline const QString DokFadokCaptionPoprawa = QStringLiteral("Dokument sprzedaży [Poprawa]");

class DokFadok : public QWidget,
                 public vui::SalesDocumentEditor,
                 public vui::RejestrChangeTarget,
                 public vui::BaseChangeTarget,
                 public AttachmentListWindow {
    Q_OBJECT

public:
    // Creates the window and runs the load for the current register.
    explicit DokFadok(QWidget *parent = nullptr);
    ~DokFadok() override;

    DokFadokStan &stan() { return m_stan; }
    const DokFadokStan &stan() const { return m_stan; }
    bool Zmieniony() const { return m_stan.Zmieniony; }
    void setZmieniony(bool changed) { m_stan.Zmieniony = changed; }

    // The document list that opened the editor (set by the save).
    QWidget *KarParent() const { return m_karParent.data(); }
    void setKarParent(QWidget *list) { m_karParent = list; }

    // ---- the window ----------------------------------------------------------------------------
    // The set-up for the current register; a failure stops it and is reported as ":Load".
    void Form_Load();
    // Proposes the number of a new document, enables the number box by the register's numbering,
    // refills the kind list keeping the kind, and lays the header out for it.
    void UstawNumer();
    // Starts a new document in the current register: the editor emptied (no buyer, lines,
    // texts, attachments, source, order or correction link, nothing being edited) and then set up
    // exactly as the load sets it up for the register (UstawParametryRejestru): the register's
    // start kind, its currency (fixed and disabled where the register fixes it), payment form,
    // days, term, bank account, Auto KP and the proposed number. The issue and delivery dates
    // stay. Every way to a new document runs through here: the loaders of a whole document, the
    // save, a failed opening, the list's "Nowy" (OtworzNowy) and the database change.
    // rodzaj: a kind to keep instead of the register's start kind (a load keeps the kind the
    // user chose), when the register lists it.
    void NowyDokument(const QString &rodzaj = QString());
    // The list's "Nowy" on the window kept loaded (closing only hides it): a new document as a
    // freshly loaded window starts it, today's dates included.
    void OtworzNowy();
    // Runs the save through the installed seam; true when the document was stored. The focused
    // box's leave action runs first (a rate typed and saved with Ctrl+Enter is replayed into the
    // lines before they are read).
    bool ZapiszDokument();
    // Ends editing a saved document: what the editor holds becomes a new document (caption and
    // Tag "Nowy", no number it was opened with, no payment of the stored one), the rest kept.
    void endEditMode();
    // The closing question: true when the window may close (nothing to ask, No, or Yes with a
    // successful save).
    bool Form_QueryUnload();

    void RejestrChange() override;
    void BaseChange() override;

    // ---- header
    // ----------------------------------------------------------------------------------
    void WpiszSWKON(dao::Recordset &rst) override;
    // The payment form's flags: whether it has no due term, and (through autorozlicz) whether it
    // settles at once. A key of 0 or less or a missing row answers false and leaves autorozlicz.
    bool OdczytBezTerminu(qint32 indfpl, bool &autorozlicz);
    // The rate box's value: Null or a rate of at most four decimals, never a 32-bit float.
    QVariant Kurs() const;

    // ---- lines and totals
    // ------------------------------------------------------------------------
    void WstawWiersz(QWidget *grid, const QString &txtPoz, qint32 &row) override;
    void SumujWartosc() override;
    // Opens the stored document (indrsp, numer) for editing: reads its header and its lines
    // (ordered by WskKor descending, then Pozycja) and fills the editor; the buyer is the one
    // stored with the document. An editor holding a changed document with lines asks the
    // closing question first (Cancel, or Yes with a failed save, opens nothing). A document no
    // longer stored, or any failure, is reported as caption + ":PoprawFADOK" and leaves an
    // empty new document.
    void PoprawFADOK(qint32 indrsp, const QString &numer) override;
    // Fills both grids from fapoz rows: "Wpisz" (another document's lines: a correction gets each
    // ordinary or after-correction line in both grids) or "Popraw" (a stored document's lines:
    // the before-correction lines go to gridKor). The values are recomputed only when the
    // source's VAT basis or method differs from the current register's.
    void WpiszFAPOZ(const QString &opcja, dao::Recordset &rstPoz, const QString &wczytPodstawa,
        const QString &wczytSposob);
    // Prints the document shown (as stored) through the print dialog, without waiting for it.
    void DrukujDokument();

    // ---- loading from a source (fadokload.cpp)
    // ----------------------------------------------------
    // The pickers' callbacks: another sales document, an order, a transport order, a warehouse
    // document, in the mode "dokument" (a new document with the source's header and lines) or
    // "pozycje" (the lines only). A load is whole or nothing: everything is read and computed
    // first; a failure (reported as caption + ":WpiszFADOK" ...) puts the editor back exactly as
    // it was and answers false, so the picker stays open. A refusal or a No answers false with
    // nothing changed. While a load runs, a second load is refused and the editor and its
    // pickers do not close.
    bool WpiszFADOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja) override;
    bool WpiszZMDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja) override;
    bool WpiszTRDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja) override;
    bool WpiszMGDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja) override;
    // The places and dates of a transport order (salesdoc::MiejscaTekst over its trpoz rows).
    QString MiejscaZaladunku(qint32 par_indrtr, const QString &par_numer);
    // The product lookups of the loaded lines. Each reads one row by key; nothing found gives
    // empty texts and zeros (NazwaProduktu leaves its outputs as the caller set them). A failure
    // is reported as caption + ":Nazwa produktu", ":StawkaProduktu", ":WartoscStawkiVAT" or
    // ":KlasyfikacjaProduktu" and the lookup returns what it has: the caller goes on.
    QString NazwaProduktu(qint32 par_indpro, QString &par_symbol, QString &par_indjed,
        vtext::Currency &par_cenasp, vtext::Currency &par_cenabr);
    void StawkaProduktu(qint32 par_indpro, QString &par_indvat, double &par_wartvat);
    double WartoscStawkiVAT(const QString &par_indvat);
    void KlasyfikacjaProduktu(
        qint32 par_indpro, QString &par_indksp, QString &par_symksp, QString &par_indwks);
    // The load buttons and the pop-up menu of sources (mnuDokFaktura, mnuDokMagazyn,
    // mnuDokZamow, mnuDokZlectran).
    void cmdWczytaj_Click();
    void cmdWczytMenu_Click();
    QMenu *mnuDokWczytaj() const { return m_mnuDokWczytaj; }

    // ---- attachments
    // -----------------------------------------------------------------------------
    void ZrodloNowy() override;
    void ZrodloUsun() override;
    void ZrodloPlik() override;
    QTreeWidget *lstZrodlo() override;

    // ---- controls the loaders, the save and the line editor use
    // -----------------------------------
    vui::FlexGrid *gridPoz() const { return m_gridPoz; }
    vui::FlexGrid *gridKor() const { return m_gridKor; }
    QTabWidget *tabPoz() const { return m_tabPoz; }
    vui::KelCombo *cmbDok() const { return m_cmbDok; }
    vui::KelCombo *cmbDokKor() const { return m_cmbDokKor; }
    QLineEdit *txtNumer() const { return m_txtNumer; }
    vui::KelDate *txtDatawyst() const { return m_txtDatawyst; }
    vui::KelDate *txtDatasprz() const { return m_txtDatasprz; }
    QPlainTextEdit *txtNazkon() const { return m_txtNazkon; }
    QLineEdit *txtPodstawa() const { return m_txtPodstawa; }
    QLineEdit *txtKorNumer() const { return m_txtKorNumer; }
    vui::KelDate *txtKorDatawyst() const { return m_txtKorDatawyst; }
    QLineEdit *txtWydane() const { return m_txtWydane; }
    QComboBox *cmbUprawniony() const { return m_cmbUprawniony; }
    vui::KelCombo *cmbIndfpl() const { return m_cmbIndfpl; }
    QComboBox *cmbDni() const { return m_cmbDni; }
    QComboBox *cmbTerplat() const { return m_cmbTerplat; }
    vui::KelCombo *cmbIndrch() const { return m_cmbIndrch; }
    vui::KelCombo *cmbIndsds() const { return m_cmbIndsds; }
    vui::KelCombo *cmbIndwal() const { return m_cmbIndwal; }
    vui::KelNumber *txtKurs() const { return m_txtKurs; }
    vui::KelNumber *txtRazNetto() const { return m_txtRazNetto; }
    vui::KelNumber *txtRazVAT() const { return m_txtRazVAT; }
    vui::KelNumber *txtRazBrutto() const { return m_txtRazBrutto; }
    vui::KelNumber *txtRazNettoWal() const { return m_txtRazNettoWal; }
    vui::KelNumber *txtRazVATWal() const { return m_txtRazVATWal; }
    vui::KelNumber *txtRazBruttoWal() const { return m_txtRazBruttoWal; }
    QPlainTextEdit *txtUwagi() const { return m_txtUwagi; }
    QCheckBox *cbDrukuj() const { return m_cbDrukuj; }
    QCheckBox *cbAutoKP() const { return m_cbAutoKP; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Panels;

    void buildWindow();
    void connectHandlers();
    void UstawParametryRejestru(const QString &rodzaj = QString());
    void UstawRodzajDokumentu(const QString &kind);
    void WpiszWartosciStartowe(const QString &rodzaj);
    // The automatic cash box by the payment form (with a cash program and the register's cash
    // register only): enabled and ticked for a form that settles at once, else neither.
    void autoKPWgFormy(bool autorozlicz);
    // The leave action of the focused box, run before a save as leaving the box would run it.
    void opuscPole();
    // A point at which a test may make the editor fail (FadokLoadTestHook).
    static void testPoint(const char *step);
    void WpiszUprawnionych(qint32 indkon);
    void OdczytKursu(const QString &currency);
    bool PrzeliczPozycje(vui::FlexGrid *grid);
    void Form_Unload();
    // One fapoz row as a grid row (the stored or recomputed values).
    salesdoc::LineRow WpiszWierszFAPOZ(dao::Recordset &rstPoz, bool przelicz);
    // The rows WpiszFAPOZ writes, read first: gridPoz's and gridKor's.
    struct FapozWiersze {
        QList<salesdoc::LineRow> poz;
        QList<salesdoc::LineRow> kor;
    };
    FapozWiersze FapozCzytaj(const QString &opcja, dao::Recordset &rstPoz,
        const QString &wczytPodstawa, const QString &wczytSposob);
    void FapozWpisz(const FapozWiersze &wiersze);
    // The loaders' parts (fadokload.cpp).
    struct Migawka;
    class Wczytywanie;
    salesdoc::LineRow WpiszWierszZMPOZ(dao::Recordset &rstPoz, const QString &wczytPodstawa);
    salesdoc::LineRow WpiszWierszMGPOZ(dao::Recordset &rstPoz);
    QList<salesdoc::LineRow> WpiszWierszeTRDOK(dao::Recordset &rstDok);
    salesdoc::ProductInfo ProduktInfo(qint32 indpro, bool nazwa, bool stawka);
    void WpiszZMPOZ(const QList<salesdoc::LineRow> &rows);
    void WpiszMGPOZ(const QList<salesdoc::LineRow> &rows);
    void WierszDopisz(vui::FlexGrid *grid, const salesdoc::LineRow &row);
    void PozycjeKoniec();
    dao::Recordset NabywcaCzytaj(const QVariant &indkon);
    bool Zaladuj(const QString &procedure, const std::function<void()> &apply);
    void WczytajYield();
    // A load as a new document: the editor emptied and given the source's buyer; either way the
    // window then catches up with the events the change raised.
    void NabywcaWpisz(bool dokument, dao::Recordset &rstKon);
    // The header's rate and texts as the source document row stores them.
    void NaglowekTekstyWpisz(dao::Recordset &rstDok);
    void WczytajZamowienie();
    void WczytajDokumentMagazynowy();
    void WczytajZlecenieTransportowe();
    void PoprawFADOKWczytaj(qint32 indrsp, const QString &numer);
    void cmbDok_Change();
    void cmbDok_Refill();
    void cmbIndfpl_Change();
    void cmbIndwal_Change();
    void cmbDni_Change();
    void cmbTerplat_Change();
    void cmbTerplat_Click(int index);
    void txtDatawyst_LostFocus();
    void txtKurs_GotFocus();
    void txtKurs_Validate();
    void cmdWpiszKon_Click();
    void cmdZapisz_Click();
    void cmdZamknij_Click();
    void terminPrzelicz();
    void insertKey(QWidget *control);
    void autoKPVisible(bool requireCashProgram);
    // The load's steps before the register set-up: controls bound to the open database.
    void loadSteps(bool defineColumns);
    QWidget *lineEditorLoad();
    QString caption() const;
    bool poprawa() const;

    DokFadokStan m_stan;
    QPointer<QWidget> m_karParent;
    QPointer<QWidget> m_dajSWKON;
    QPointer<QWidget> m_dajFADOK;
    // Set while a loader runs: no second load, and the editor does not close.
    bool m_wczytywanie = false;
    QMenu *m_mnuDokWczytaj = nullptr;
    // Program writes of the header must not count as the user's edits.
    int m_programWrite = 0;
    bool m_terminBusy = false;
    // While the rate change replays the lines: the grid and row each line goes back into.
    vui::FlexGrid *m_replayGrid = nullptr;
    int m_replayRow = 0;
    Panels *m_parts = nullptr;

    vui::KelCombo *m_cmbDok = nullptr;
    QLineEdit *m_txtNumer = nullptr;
    vui::KelDate *m_txtDatawyst = nullptr;
    QLabel *m_labDatasprz = nullptr;
    vui::KelDate *m_txtDatasprz = nullptr;
    QPlainTextEdit *m_txtNazkon = nullptr;
    QPushButton *m_cmdWpiszKon = nullptr;
    QLabel *m_labPodstawa = nullptr;
    QLineEdit *m_txtPodstawa = nullptr;
    QLabel *m_labDokKor = nullptr;
    vui::KelCombo *m_cmbDokKor = nullptr;
    QLabel *m_labNumerKor = nullptr;
    QLineEdit *m_txtKorNumer = nullptr;
    QLabel *m_labDatawystKor = nullptr;
    vui::KelDate *m_txtKorDatawyst = nullptr;
    QLabel *m_labWydane = nullptr;
    QLineEdit *m_txtWydane = nullptr;
    QLabel *m_labUprawniony = nullptr;
    QComboBox *m_cmbUprawniony = nullptr;
    vui::KelCombo *m_cmbIndfpl = nullptr;
    QComboBox *m_cmbDni = nullptr;
    QComboBox *m_cmbTerplat = nullptr;
    vui::KelCombo *m_cmbIndrch = nullptr;
    QTabWidget *m_tabPoz = nullptr;
    vui::FlexGrid *m_gridPoz = nullptr;
    vui::FlexGrid *m_gridKor = nullptr;
    QPlainTextEdit *m_txtUwagi = nullptr;
    vui::KelCombo *m_cmbIndsds = nullptr;
    QLabel *m_labKurs = nullptr;
    vui::KelNumber *m_txtKurs = nullptr;
    vui::KelNumber *m_txtRazNetto = nullptr;
    vui::KelNumber *m_txtRazVAT = nullptr;
    vui::KelNumber *m_txtRazBrutto = nullptr;
    vui::KelNumber *m_txtRazNettoWal = nullptr;
    vui::KelNumber *m_txtRazVATWal = nullptr;
    vui::KelNumber *m_txtRazBruttoWal = nullptr;
    vui::KelCombo *m_cmbIndwal = nullptr;
    QLineEdit *m_txtPLN = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    QPushButton *m_cmdZapisz = nullptr;
    QCheckBox *m_cbDrukuj = nullptr;
    QCheckBox *m_cbAutoKP = nullptr;
    QPushButton *m_cmdPozNowa = nullptr;
    QPushButton *m_cmdPozPopraw = nullptr;
    QPushButton *m_cmdPozUsun = nullptr;
    QPushButton *m_cmdWczytaj = nullptr;
    QPushButton *m_cmdWczytMenu = nullptr;
};

// ---- rules without windows ----------------------------------------------------------------------

// The buyer's address and identifier as the header stores them: address = Kod, Miejscowosc,
// Ulica, Nrdomu joined by single blanks and trimmed; identifier = SymIde + ": " + NumIde trimmed,
// empty when that is a lone ":".
QString FadokKonAdres(
    const QString &kod, const QString &miejscowosc, const QString &ulica, const QString &nrdomu);
QString FadokKonIdentyfikator(const QString &symIde, const QString &numIde);
// The two entries of the corrected-kind list of a correction kind: the base kind, then the kind.
QStringList FadokKorygowaneRodzaje(const QString &kind);
// The rate a settings text "dd.MM.yyyy|rate" gives for today, rounded to the rate box's four
// decimals (a decimal comma is read as a point); Null when the text is of another day, empty,
// malformed or not above 0.
QVariant FadokKursZUstawien(const QString &stored, const QDate &today);
// The settings text the save writes for a rate: "dd.MM.yyyy|" + the rate box's text.
QString FadokKursDoUstawien(const QDate &date, const QString &rateText);
// The rate rounded to the rate box's four decimals (halves away from zero); Null stays Null.
QVariant FadokKursCztery(const QVariant &rate);
// The closing question's text.
QString FadokPytanieZamkniecia(const QString &kindText, const QString &number);

// Points at which a test may make the editor fail: of a load ("nabywca" after the buyer was
// taken, "pozycje" after the lines were written, "naglowek" after the header steps), to show that
// the editor is put back, and "suma" inside SumujWartosc, to show that its failure is reported.
// An empty function removes the hook. For tests.
void FadokLoadTestHook(std::function<void(const QString &step)> hook);
