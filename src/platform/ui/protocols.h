#pragma once
// The window protocols: the public members by which windows drive each other. A window takes part
// in a protocol by deriving from its class (besides its QWidget base); callers reach it through
// the window registry with dynamic_cast, and broadcasts skip the windows that lack the protocol.
//
// Members that only some windows of a family have are virtual with a default that throws
// MissingMember (error 438, "the object does not support this member"); each caller decides
// whether such a window is a fault to trap and report or simply one to skip.

#include "platform/db/recordset.h"

#include <QAbstractButton>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <stdexcept>

namespace vui {

class DataGrid;
class QueryListModel;

// Error 438: the window has no such member.
class MissingMember : public std::runtime_error {
public:
    explicit MissingMember(const QString &member);
    static constexpr qint32 kNumber = 438;
    qint32 number() const { return kNumber; }
    QString member() const { return m_member; }
    QString description() const;

private:
    QString m_member;
};

[[noreturn]] void missingMember(const char *member);

// ---- window broadcasts ------------------------------------------------------------------------

// After the open database changed: rebind to it (or unload).
class BaseChangeTarget {
public:
    virtual ~BaseChangeTarget() = default;
    virtual void BaseChange() = 0;
};

// After the current sales register changed.
class RejestrChangeTarget {
public:
    virtual ~RejestrChangeTarget() = default;
    virtual void RejestrChange() = 0;
};

// After the current period changed.
class MonthChangeTarget {
public:
    virtual ~MonthChangeTarget() = default;
    virtual void MonthChange() = 0;
};

// After the program parameters were saved: apply the grid font size.
class GridRefreshTarget {
public:
    virtual ~GridRefreshTarget() = default;
    virtual void GridRefresh() = 0;
};

// The register parameters dialog: the register it edits, set before RejestrChange/BaseChange.
class NumRejestrTarget {
public:
    virtual ~NumRejestrTarget() = default;
    virtual qint32 NumRejestr() const = 0;
    virtual void setNumRejestr(qint32 indrsp) = 0;
};

// ---- list windows and pickers -----------------------------------------------------------------

// The list-window protocol of the list windows ("kar...") and pickers ("daj...").
class ListWindow : public GridRefreshTarget {
public:
    // The registry section of the window's stored filters (dajMGDOK has none).
    virtual QString RegSection() const { missingMember("RegSection"); }
    // The quick filters' description followed by the user filter's (list windows only).
    virtual QString FiltrOpis() const { missingMember("FiltrOpis"); }
    // The master grid and its data source (grid column i shows field i of the query).
    virtual DataGrid *grid() = 0;
    virtual QueryListModel *DataSource() = 0;
    // Rebuilds and re-reads the list. A non-empty query, opisFiltr or nazwaFiltr replaces the
    // kept user filter (query: a condition beginning " And "); useFilter false drops it.
    virtual void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString())
        = 0;
    // Re-reads after a record was saved elsewhere and stands on its key ("Nowy", "Popraw",
    // "popraw", "Usun"); the document lists pass the number as key and the issue date.
    virtual void KarRefreshRow(
        const QString &opcja, const QVariant &key, const QDate &date = QDate())
    {
        Q_UNUSED(opcja);
        Q_UNUSED(key);
        Q_UNUSED(date);
        missingMember("KarRefreshRow");
    }
    // Shows or hides the sums strip (the two document lists).
    virtual void KarSumuj(bool show)
    {
        Q_UNUSED(show);
        missingMember("KarSumuj");
    }
    // "1" stores the layout, "0" resets the sort order first.
    virtual void KarSaveParam(const QString &opcja) = 0;
    // The public click handlers the shared pop-up menu runs by name.
    virtual void cmdNowy_Click() { missingMember("cmdNowy_Click"); }
    virtual void cmdPopraw_Click() { missingMember("cmdPopraw_Click"); }
    virtual void cmdUsun_Click() { missingMember("cmdUsun_Click"); }
};

// The picker protocol (besides the list-window members a picker has).
class PickerWindow : public ListWindow {
public:
    // The opener the picker hands its choice to; it gets the focus back when the picker unloads.
    QWidget *oknoParent() const { return m_oknoParent.data(); }
    void setOknoParent(QWidget *opener) { m_oknoParent = opener; }

    // Stands on the record with that key (nothing for 0 or less).
    virtual void KarSetRow(const QVariant &key)
    {
        Q_UNUSED(key);
        missingMember("KarSetRow");
    }
    // The classification picker: the classification kind to start with.
    virtual void StartIndksp(const QVariant &kind)
    {
        Q_UNUSED(kind);
        missingMember("StartIndksp");
    }
    // Column switches and the register kind of the source-document pickers.
    virtual void UkryjStatus() { missingMember("UkryjStatus"); }
    virtual void UkryjNrFaktury() { missingMember("UkryjNrFaktury"); }
    virtual void UkryjDotyczy() { missingMember("UkryjDotyczy"); }
    virtual void UstawRodzaj(const QString &rodzaj)
    {
        Q_UNUSED(rodzaj);
        missingMember("UstawRodzaj");
    }

private:
    QPointer<QWidget> m_oknoParent;
};

// The callbacks a picker's opener offers. The recordsets live only for the call: an opener copies
// what it needs before it returns. The document callbacks answer whether the document was taken
// (the picker hides only then); mode is "dokument" or "pozycje".
class PickerOpener {
public:
    virtual ~PickerOpener() = default;
    virtual void WpiszSWKON(dao::Recordset &rst)
    {
        Q_UNUSED(rst);
        missingMember("WpiszSWKON");
    }
    virtual void WpiszSWPRO(dao::Recordset &rst)
    {
        Q_UNUSED(rst);
        missingMember("WpiszSWPRO");
    }
    virtual void WpiszSWKLA(dao::Recordset &rst)
    {
        Q_UNUSED(rst);
        missingMember("WpiszSWKLA");
    }
    virtual bool WpiszFADOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &mode)
    {
        Q_UNUSED(rstDok);
        Q_UNUSED(rstPoz);
        Q_UNUSED(mode);
        missingMember("WpiszFADOK");
    }
    virtual bool WpiszZMDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &mode)
    {
        Q_UNUSED(rstDok);
        Q_UNUSED(rstPoz);
        Q_UNUSED(mode);
        missingMember("WpiszZMDOK");
    }
    virtual bool WpiszTRDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &mode)
    {
        Q_UNUSED(rstDok);
        Q_UNUSED(rstPoz);
        Q_UNUSED(mode);
        missingMember("WpiszTRDOK");
    }
    virtual bool WpiszMGDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &mode)
    {
        Q_UNUSED(rstDok);
        Q_UNUSED(rstPoz);
        Q_UNUSED(mode);
        missingMember("WpiszMGDOK");
    }
};

// ---- editors ------------------------------------------------------------------------------------

// The record-editor protocol of the contractor, product and classification editors. The Tag
// ("Nowy" or "Popraw") is the window's Tag; the key box is a named control the opener writes.
class RecordEditor : public BaseChangeTarget {
public:
    // The window the editor reports a save to (KarRefreshRow).
    QWidget *KarParent() const { return m_karParent.data(); }
    void setKarParent(QWidget *opener) { m_karParent = opener; }
    // The objectName of the key box ("txtIndkon").
    virtual QString keyBoxName() const = 0;
    virtual void KarOdczyt(const QString &opcja) = 0;
    virtual bool KarZapisz(const QString &opcja) = 0;

private:
    QPointer<QWidget> m_karParent;
};

// The sales-document editor's interface towards the line editor, the pickers and the list.
class SalesDocumentEditor : public PickerOpener {
public:
    // Positions grid on the row to write (a new row for an empty line number) and answers that
    // row's index plus 1 in row.
    virtual void WstawWiersz(QWidget *grid, const QString &txtPoz, qint32 &row) = 0;
    virtual void SumujWartosc() = 0;
    // Opens a saved document for editing.
    virtual void PoprawFADOK(qint32 indrsp, const QString &numer) = 0;
};

// The line editor's protocol, set by the document editor before it is shown.
class LineEditor {
public:
    virtual ~LineEditor() = default;
    QWidget *DokParent() const { return m_dokParent.data(); }
    void setDokParent(QWidget *editor) { m_dokParent = editor; }
    // Price level, exchange rate, currency code and product of the line.
    virtual void setParPozCen(const QVariant &level) = 0;
    virtual void setParKurs(double rate) = 0;
    virtual void setParWaluta(const QString &currency) = 0;
    virtual void setPozIndpro(qint32 indpro) = 0;
    virtual qint32 pozIndpro() const = 0;
    // What the document editor runs on it: empty it for a new line, read a product's sale
    // prices, compute the line, and validate and hand the line back (the rate-change replay).
    virtual void cmdNowa_Click() { missingMember("cmdNowa_Click"); }
    virtual void OdczytCen(qint32 indpro)
    {
        Q_UNUSED(indpro);
        missingMember("OdczytCen");
    }
    virtual void ObliczWartosc() { missingMember("ObliczWartosc"); }
    virtual void WpiszPozycje() { missingMember("WpiszPozycje"); }

private:
    QPointer<QWidget> m_dokParent;
};

// The dictionary-window protocol: BaseChange, and the program whose entries the window edits
// (the accounting markers); a dictionary window closing with unsaved changes asks first.
class DictionaryWindow : public BaseChangeTarget {
public:
    virtual void UstawProgram(const QString &programCode, const QString &title)
    {
        Q_UNUSED(programCode);
        Q_UNUSED(title);
        missingMember("UstawProgram");
    }
    // Restricts a product-groups window to goods groups (a warehouse program's opening).
    virtual void UstawMagazyn() { missingMember("UstawMagazyn"); }
};

// The report print dialog's protocol (one instance; shown modeless). The reporting core fills it:
// masks and report arguments, the template list and the parameter grid of the set named by
// MasSzab, the set toolbar and the commands; the dialog itself runs the prints.
class KelList;
class KelParam;

class ReportPrintDialog : public PickerOpener {
public:
    QString MasSzabDok; // document template mask
    QString MasSzabRap; // report template mask
    QString MasSzab; // the mask whose templates the list shows now
    QVariant ParRap[8]; // report arguments ParRap1..ParRap8 at [0]..[7]; invalid: missing
    // What the record source of the current run handed back: the company header lines (element
    // 0 unused) and the filter description printed on the report.
    QStringList Naglowki;
    QString OpisFiltra;

    // The template list (value: design name; text: paper, tab, title) and the parameter grid.
    virtual KelList *lstSzablon() = 0;
    virtual KelParam *parParam() = 0;
    // The set toolbar toolRap: buttons 1 (Tag "Dokument"), 2 and 3 (Tag "Raport"), checkable and
    // exclusive; nullptr for another number.
    virtual QAbstractButton *toolRap(int button) = 0;
    // Shows or hides the parameters tab (tab 1 of tabPrint).
    virtual void setParamsTabVisible(bool visible) = 0;
    virtual bool paramsTabVisible() const = 0;
    // Enables cmdDrukuj, cmdExport, cmdPodglad and mnuUstawIdent together.
    virtual void setCommandsEnabled(bool enabled) = 0;
    virtual bool commandsEnabled() const = 0;
    // Switches the template set: "Dokument" or "Raport" (see RepSwitchSet in the reporting core);
    // any other text only empties the list and sets up the buttons.
    virtual void UstawPrintSzablony(const QString &opcja) = 0;

    // One print run: opcja "Drukuj", "Podglad" or "Export"; powtorz is set when the run must
    // be repeated (copy marks).
    virtual bool RepPrint(const QString &opcja, const QString &szablon, bool &powtorz, bool bezLogo,
        int liczbaKopii, bool sortuj, int odStrony, int doStrony)
        = 0;
};

} // namespace vui
