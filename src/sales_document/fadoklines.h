#pragma once
// The sales document editor's line grids, as a part the editor window (dokFADOK, dokfadok.h)
// composes: the tab widget tabPoz (tab 0 gridPoz, the document's lines, for a correction the
// lines as they must be after it; tab 1 gridKor, a correction's lines before it, hidden for other
// kinds; tabs 2 and 3 the pages the editor fills with its remarks and its attachments panel), the
// 19 line columns addressed by their captions (forms_common/captiongrid.h), inserting, removing
// and numbering rows, the line buttons "&Nowa", "&Popraw", "&Usuń", and showing a row in the
// line editor (dokFAPOZ, reached through vui::LineEditor and its named controls).
//
// Row model: row 0 holds the captions; a grid never has fewer than 2 rows; a grid with no lines
// has exactly 2 with row 1 empty, so "the document has lines" means "L.p." of row 1 of gridPoz is
// not empty. The data row r holds line r ("L.p." = r, kept so after every removal). In a
// correction the two grids are paired row by row and have the same row count.
//
// Amount cells hold the Polish texts of amounts.h ("1 234,56"); readers parse them back.
//
// The editor window gives the part what it needs of its own controls and state through
// LinesHost; the part never includes the editor's header.

#include "sales_document/amounts.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QPushButton;
class QTabWidget;
class QWidget;

namespace vui {
class FlexGrid;
}

namespace fadok {

// The captions of the line columns, in their designed order (the names amounts.h gives them).
inline const QString &kLp = salesdoc::col::Lp;
inline const QString &kIndpro = salesdoc::col::Indpro;
inline const QString &kSymbol = salesdoc::col::Symbol;
inline const QString &kNazwa = salesdoc::col::Nazwa;
inline const QString &kIlosc = salesdoc::col::Ilosc;
inline const QString &kJm = salesdoc::col::Jm;
inline const QString &kCenaNetto = salesdoc::col::CenaNetto;
inline const QString &kCenaBrutto = salesdoc::col::CenaBrutto;
inline const QString &kCenaEuro = salesdoc::col::CenaEuro;
inline const QString &kStVat = salesdoc::col::StVat;
inline const QString &kWartNetto = salesdoc::col::WartoscNetto;
inline const QString &kKwotaVat = salesdoc::col::KwotaVat;
inline const QString &kWartBrutto = salesdoc::col::WartoscBrutto;
inline const QString &kKlasyfikacja = salesdoc::col::Klasyfikacja;
inline const QString &kNrStatystyczny = salesdoc::col::NrStatystyczny;
inline const QString &kWyroznik = salesdoc::col::Wyroznik;
inline const QString &kNettoWal = salesdoc::col::NettoWaluta;
inline const QString &kVatWal = salesdoc::col::VatWaluta;
inline const QString &kBruttoWal = salesdoc::col::BruttoWaluta;

// The caption of tab 1; its trailing blank belongs to it.
inline const QString kTabKorekta = QStringLiteral("Było przed korektą ");

// Kind helpers: a correction begins with "KF"; "FWDT" and "KFWDT" carry a currency price.
bool isKorekta(const QString &rodzaj);
bool isWdt(const QString &rodzaj);

// The text of a cell of a data row by caption (empty for a missing column or row); the
// caption-grid operations address the current row only.
QString GridCellAt(vui::FlexGrid *grid, int row, const QString &caption);
void GridCellAtSet(vui::FlexGrid *grid, int row, const QString &caption, const QString &text);
// The data rows of the grid as line rows, top to bottom, each cell read by its column's caption.
QList<salesdoc::LineRow> GridLineRows(vui::FlexGrid *grid);
// Whether the grid holds lines: "L.p." of row 1 is not empty.
bool GridHasLines(vui::FlexGrid *grid);

// What the line grids need of the editor window that holds them.
class LinesHost {
public:
    virtual ~LinesHost() = default;
    // The editor window: owner and anchor of the line editor, and the window whose being active
    // lets a grid click show a row.
    virtual QWidget *editorWindow() = 0;
    // The kind chosen in cmbDok ("FVAT", "KFVAT", ...; empty when none).
    virtual QString rodzajDokumentu() const = 0;
    // The rate box txtKurs: shown, its value (Null when empty), focus to it.
    virtual bool kursWidoczny() const = 0;
    virtual QVariant kurs() const = 0;
    virtual void kursFocus() = 0;
    // KursPoprzedni: the rate held when txtKurs last got the focus (Null until then).
    virtual QVariant kursPoprzedni() const = 0;
    // KonPoziom: the buyer's price level 0 to 3.
    virtual qint32 konPoziom() const = 0;
    // The currency code shown in cmbIndwal.
    virtual QString waluta() const = 0;
    // Whether the corrected-kind box cmbDokKor is enabled (disabled for a correction built from
    // a loaded document: its before-lines are then fixed).
    virtual bool dokKorEnabled() const = 0;
    // Zmieniony := value.
    virtual void setZmieniony(bool value) = 0;
    // Recomputes the totals from the grids.
    virtual void SumujWartosc() = 0;
    // Loads the line editor "dokFAPOZ" (one instance: an open one is answered as it is, not
    // loaded again); nullptr when it cannot be loaded. The part sets the protocol members,
    // places and shows it.
    virtual QWidget *lineEditorLoad() = 0;
};

// The grids, the tab widget and the line buttons. The widgets are children of the editor window
// (parent of the constructor), named by their objectNames; the editor places them.
class FadokLines : public QObject {
    Q_OBJECT

public:
    FadokLines(LinesHost &host, QWidget *editor);
    ~FadokLines() override;

    QTabWidget *tabPoz() const { return m_tabPoz; }
    vui::FlexGrid *gridPoz() const { return m_gridPoz; }
    vui::FlexGrid *gridKor() const { return m_gridKor; }
    // The page of tab 2 ("Uwagi") and of tab 3 ("Dokumenty dołączone") for the editor to fill.
    QWidget *tabUwagi() const { return m_tabUwagi; }
    QWidget *tabZrodlo() const { return m_tabZrodlo; }
    QPushButton *cmdPozNowa() const { return m_cmdPozNowa; }
    QPushButton *cmdPozPopraw() const { return m_cmdPozPopraw; }
    QPushButton *cmdPozUsun() const { return m_cmdPozUsun; }

    // The 19 columns on a grid whose header is still empty (a second call would append 19
    // more: the editor calls it once per grid at load).
    void UstawKolumnyPozycji(vui::FlexGrid *grid);
    // The register's layout on both grids: the VAT basis ("BRUTTO" or any other value: net)
    // hides one price column and moves "Wartość brutto" (to 9 for "BRUTTO", else to 11, found
    // by caption, so a repeated set-up gives the same order); the VAT method ("STOPKA" or not)
    // sets the three value columns' widths.
    void UstawUkladKolumn(const QString &podstawaVAT, const QString &sposobVAT);
    // The kind change's part in the grids: a correction ("KF...") empties both grids when their
    // row counts differ, shows tab 1 and captions tab 0 "Winno być po korekcie"; any other kind
    // empties gridKor, hides tab 1 (showing tab 0 if tab 1 showed) and captions tab 0 "Pozycje
    // dokumentu".
    void ZmianaRodzaju(const QString &rodzaj);
    // "Cena euro" of gridPoz is 1000 wide for "FWDT" and "KFWDT", else hidden (gridKor keeps its
    // own width).
    void UstawCenaEuro(const QString &rodzaj);
    // Both grids back to 2 rows with row 1 empty (captions kept).
    void Wyczysc();

    // Positions grid on the row to write: a new line for an empty txtPoz (a grid without lines
    // reuses row 1), else the row of line txtPoz. Answers that row's index plus 1 in wiersz.
    // Scrolls a new line from the fifth on into view as the fourth data row; sets Zmieniony.
    void WstawWiersz(vui::FlexGrid *grid, const QString &txtPoz, qint32 &wiersz);
    // Removes the grid's current row and renumbers (the last line: row 1 is emptied instead).
    // The caller marks the document changed (cmdPozUsun does).
    void UsunWiersz(vui::FlexGrid *grid);
    // "L.p." of row r := r for every data row.
    void NumerujWiersze(vui::FlexGrid *grid);
    // Shows grid's current row in the line editor (its protocol members and named controls);
    // sets Zmieniony. A failure is reported with the editor's caption + ":WpiszPozycjeOkno".
    void WpiszPozycjeOkno(QWidget *lineEditor, vui::FlexGrid *grid);
    // The target takes the source's top visible row and current row.
    void SynchronizujSiatki(vui::FlexGrid *target, vui::FlexGrid *source);

    // The handlers (public: the editor's keys and the tests run them).
    void cmdPozNowa_Click();
    void cmdPozPopraw_Click();
    void cmdPozUsun_Click();
    void gridPoz_Click();
    void gridKor_Click();
    void tabPoz_Click();

    // The text of the rate message of cmdPozNowa and cmdPozPopraw.
    static QString kursWymaganyTekst();

private:
    // Shows the grid's current line in the line editor when one is open.
    void gridClick(vui::FlexGrid *grid);
    // The rate message when the rate box is shown and empty (or 0, with zeroToo).
    bool kursBrak(bool zeroToo);
    bool isKorektaNow() const;
    // Set while the part itself moves a grid's current row or the tab: the Click handlers run
    // for the user's moves only.
    bool m_busy = false;

    LinesHost &m_host;
    QWidget *m_editor;
    QTabWidget *m_tabPoz;
    vui::FlexGrid *m_gridPoz;
    vui::FlexGrid *m_gridKor;
    QWidget *m_tabUwagi;
    QWidget *m_tabZrodlo;
    QPushButton *m_cmdPozNowa;
    QPushButton *m_cmdPozPopraw;
    QPushButton *m_cmdPozUsun;
};

} // namespace fadok
